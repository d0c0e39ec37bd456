// Texts the benchmarks' Markdown sections share: numbers, ratios, the
// machine and the date they were measured on, a sysctl value.
#pragma once

#include <string>

namespace bench {

std::string Format(const char* format, double value);

// engine / reference with two decimals; "-" when there is no reference.
std::string Ratio(double engine, double reference);

// CPU model, cores, kernel and build type.
std::string MachineText();

// Now, as "2026-12-22 07:55 UTC".
std::string TodayText();

// The first word of a file such as /proc/sys/net/core/rmem_max; "?" when unreadable.
std::string ReadSysctl(const char* path);

}  // namespace bench
