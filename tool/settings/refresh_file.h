// The live view's refresh period, in a file of its own beside settings.dat
// (which older tools read, so it keeps its exact bytes): the text
// "refresh=N\n", N seconds, 0 for off. A missing, unreadable or malformed file,
// or a period outside the choice, means off.
#pragma once

#include <string>
#include <string_view>

namespace fl {

inline constexpr int kMinRefreshSeconds = 1;
inline constexpr int kMaxRefreshSeconds = 3600;

// The file's bytes for a period; one outside the choice is stored as off.
std::string EncodeRefreshPeriod(int seconds);
// The period the bytes hold; 0 (off) unless they are exactly what
// EncodeRefreshPeriod writes for a period in the choice.
int DecodeRefreshPeriod(std::string_view bytes);

// The period in the file at path; 0 when there is none. Reads at most a few
// bytes and opens nothing but a regular file.
int LoadRefreshPeriod(const std::string& path);
// Writes the file at path, creating its folders; the new file replaces the
// old one in one step, so a crash leaves one of them whole.
bool SaveRefreshPeriod(int seconds, const std::string& path);

}  // namespace fl
