// Scan answers as a module writes them, every item present, carrying the
// sender's clock reading in the host name ("t" and nanoseconds) and a
// sequence number in the last three MAC bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace bench {

inline constexpr std::size_t kAnswerBufferSize = 512;

// Writes the text with its closing zero byte; gives the text length.
std::size_t FormatTimedAnswer(std::uint32_t sequence, std::int64_t sent_ns,
                              char (&out)[kAnswerBufferSize]);

// The clock reading of a host name value written above ("t123..."), as a
// parsed record holds it; nothing for any other value.
std::optional<std::int64_t> SentTimeOfHostName(const char* host_name);

// The same, looked up in a whole answer text, as a bare receiver does it.
std::optional<std::int64_t> SentTimeInAnswer(const char* text);

}  // namespace bench
