// An oracle for the library's scan answer parser, written from the answer
// rules alone and sharing no code with the library: the text is lowered once
// and searched with std::string_view, numbers are taken digit by digit, and a
// table of keys says what each key fills. The library's parser must match it
// byte for byte (unit tests, the fuzzer, the parse benchmark's ratio); nothing
// ships it.
#pragma once

#include <string>

#include "vemo/vemo.h"

namespace fl::test {

// Same contract as vemo::ParseScanAnswer: record preset to 0xFF, the fields
// of every key found in text filled.
void ReferenceParseScanAnswer(const char* text, ScanResponse& record);

// The offsets at which two records differ ("12 13 200"), empty when they are
// equal: what a test shows when the two parsers disagree.
std::string DifferingBytes(const ScanResponse& a, const ScanResponse& b);

}  // namespace fl::test
