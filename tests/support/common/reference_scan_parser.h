// The scan answer parser as it was before it learnt to find the keys in one
// pass: each key is searched for, case-blind, over the whole text. Kept only
// as the oracle that the library's parser must match byte for byte (unit
// tests, the fuzzer, the parse benchmark's old/new ratio); nothing ships it.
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
