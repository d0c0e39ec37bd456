// The module protocol texts: formatting the three requests and reading answers.
// Plain functions over NUL-terminated texts and fixed buffers; no sockets, no
// allocation, so the receive thread can call them under the engine lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "vemo/vemo.h"

namespace vemo {

// Buffer sizes of the requests, closing zero byte included.
inline constexpr std::size_t kShortRequestBufferSize = 200;  // scan, wink
inline constexpr std::size_t kConfigureItemBufferSize = 100;
inline constexpr std::size_t kConfigureRequestBufferSize = 400;
// At most this many received bytes are read; the buffer holds one more for the zero byte.
inline constexpr std::size_t kMaxDatagramSize = 1500;

// Each writes the text and its closing zero byte into out and gives the text
// length; the datagram on the wire is that length plus 1.
std::size_t FormatScanRequest(char (&out)[kShortRequestBufferSize]);
std::size_t FormatWinkRequest(const MacAddress& mac, char (&out)[kShortRequestBufferSize]);
// Gives nothing (and the request must not be sent) when an item would exceed
// 99 characters or the whole text 399: a text cut short would silently change
// a module's host name or password.
std::optional<std::size_t> FormatConfigureRequest(const ConfigureRequest& request,
                                                  char (&out)[kConfigureRequestBufferSize]);

enum class AnswerKind {
    Ignore,  // our own scan or configure request coming back
    Reconfigured = VEMO_EVENT_RECONFIGURED,
    InvalidPassword = VEMO_EVENT_INVALID_PASSWORD,
    InvalidConfiguration = VEMO_EVENT_INVALID_CONFIGURATION,
    ScanAnswer,
};

struct ClassifiedAnswer {
    AnswerKind kind;
    const char* rest;  // for kinds 2 to 4: the text right after the prefix; else nullptr
};

// Compares the start of text, case-blind, with the five prefixes in order.
ClassifiedAnswer ClassifyAnswer(const char* text);

// Sets every byte of record to 0xFF, as ParseScanAnswer wants it. In 16-byte
// stores: a memset of this size compiles to a string instruction, which took
// longer than reading half an answer.
void PresetRecord(ScanResponse& record);

// The bytes written into each text field, the zero byte included; 0 for a
// field left as it was.
struct TextBytesWritten {
    std::uint8_t fb_type = 0;
    std::uint8_t hn = 0;
    std::uint8_t seed = 0;
};

// Fills the fields of every key found in text; record must be preset to 0xFF.
TextBytesWritten ParseScanAnswer(const char* text, ScanResponse& record);

// Six hexadecimal numbers joined by "-"; numbers that can't be read are 0,
// and a null text gives six zero bytes.
MacAddress ReadMacLenient(const char* text);

}  // namespace vemo
