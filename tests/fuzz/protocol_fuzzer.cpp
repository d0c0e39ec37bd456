// Feeds arbitrary datagrams to the answer parsers and arbitrary records to the
// configure formatter, and checks what they promise about their output. Every
// scan answer record must also equal, byte for byte, the one of the reference
// parser that searches each key over the whole text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "protocol/protocol.h"
#include "reference_scan_parser.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool SameMac(const MacAddress& a, const MacAddress& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// A text field that was read holds at most 127 characters, no ";", and its zero byte.
void CheckTextField(const char (&field)[VEMO_TEXT_FIELD_SIZE], std::uint8_t valid) {
    if (valid == 0) {
        for (char c : field) Require(static_cast<unsigned char>(c) == 0xFF);
        return;
    }
    const void* end = std::memchr(field, '\0', sizeof field);
    Require(end != nullptr);
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(end) - field);
    Require(std::memchr(field, ';', length) == nullptr);
}

// Heap records so that a write past either's end is caught.
std::unique_ptr<ScanResponse> PresetRecord() {
    std::unique_ptr<ScanResponse> record(new ScanResponse);
    std::memset(record.get(), 0xFF, sizeof(ScanResponse));
    return record;
}

void RequireSameAsReference(const ScanResponse& record, const char* text) {
    const std::unique_ptr<ScanResponse> reference = PresetRecord();
    fl::test::ReferenceParseScanAnswer(text, *reference);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    const auto* expected = reinterpret_cast<const std::uint8_t*>(reference.get());
    for (std::size_t offset = 0; offset < sizeof(ScanResponse); ++offset) {
        if (bytes[offset] != expected[offset]) {
            std::fprintf(stderr, "record byte %zu is 0x%02X, the reference parser gives 0x%02X\n",
                         offset, bytes[offset], expected[offset]);
            std::abort();
        }
    }
}

void CheckScanAnswer(const char* text) {
    const std::unique_ptr<ScanResponse> record = PresetRecord();
    vemo::ParseScanAnswer(text, *record);
    RequireSameAsReference(*record, text);
    const ScanResponse& r = *record;
    for (std::uint8_t flag : {r.protocol_valid, r.fb_type_valid, r.version_valid, r.mac_valid,
                              r.ip_valid, r.sn_valid, r.gw_valid, r.dhcp_valid, r.pswd_valid,
                              r.hn_valid, r.dns1_valid, r.dns2_valid, r.seed_valid}) {
        Require(flag <= 1);
    }
    CheckTextField(r.fb_type, r.fb_type_valid);
    CheckTextField(r.hn, r.hn_valid);
    CheckTextField(r.seed, r.seed_valid);
    if (r.dhcp_valid == 1) Require(r.dhcp <= 1);
    if (r.pswd_valid == 1) Require(r.pswd <= 1);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
    for (std::size_t offset : {149u, 150u, 151u, 157u, 158u, 159u, 298u, 299u, 305u, 306u, 307u,
                               442u, 443u, 444u, 445u, 446u, 447u}) {
        Require(bytes[offset] == 0xFF);
    }
}

void CheckConfigureRequest(const std::uint8_t* data, std::size_t size) {
    // Heap record of exactly its size: text fields may lack their zero byte
    // and must not be read past.
    const std::unique_ptr<ConfigureRequest> request(new ConfigureRequest);
    std::memset(request.get(), 0, sizeof(ConfigureRequest));
    std::memcpy(request.get(), data,
                size < sizeof(ConfigureRequest) ? size : sizeof(ConfigureRequest));

    char out[vemo::kConfigureRequestBufferSize];
    const std::optional<std::size_t> length = vemo::FormatConfigureRequest(*request, out);
    if (!length) {
        Require(out[0] == '\0');
        return;
    }
    Require(*length <= vemo::kConfigureRequestBufferSize - 1);
    Require(std::strlen(out) == *length);
    Require(out[*length - 1] == ';');
    Require(std::strstr(out, "HN = ") != nullptr);
    // Our own request coming back is ignored, and its header names the module.
    Require(vemo::ClassifyAnswer(out).kind == vemo::AnswerKind::Ignore);
    Require(SameMac(vemo::ReadMacLenient(out + std::strlen("Configure: ")), request->mac));

    char wink[vemo::kShortRequestBufferSize];
    Require(vemo::FormatWinkRequest(request->mac, wink) == 27);
    Require(SameMac(vemo::ReadMacLenient(wink + std::strlen("To: ")), request->mac));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The receive side reads at most this many bytes and closes them with a zero byte.
    if (size > vemo::kMaxDatagramSize) return 0;
    const std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';

    const vemo::ClassifiedAnswer answer = vemo::ClassifyAnswer(text.get());
    switch (answer.kind) {
        case vemo::AnswerKind::Reconfigured:
        case vemo::AnswerKind::InvalidPassword:
        case vemo::AnswerKind::InvalidConfiguration:
            Require(answer.rest != nullptr && answer.rest > text.get() &&
                    answer.rest <= text.get() + std::strlen(text.get()));
            vemo::ReadMacLenient(answer.rest);
            break;
        case vemo::AnswerKind::Ignore:
        case vemo::AnswerKind::ScanAnswer:
            Require(answer.rest == nullptr);
            break;
    }
    CheckScanAnswer(text.get());
    vemo::ReadMacLenient(text.get());
    CheckConfigureRequest(data, size);
    return 0;
}
