// The scan answer parser as it was before it learnt to find the keys in one
// pass: each key is searched for, case-blind, over the whole text. Kept only
// as the oracle that the library's parser must match byte for byte (unit
// tests, the fuzzer, the parse benchmark's old/new ratio); nothing ships it.
#pragma once

#include "vemo/vemo.h"

namespace fl::test {

// Same contract as vemo::ParseScanAnswer: record preset to 0xFF, the fields
// of every key found in text filled.
void ReferenceParseScanAnswer(const char* text, ScanResponse& record);

}  // namespace fl::test
