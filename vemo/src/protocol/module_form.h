// Reading a scan answer in the form modules write it, in one pass over the
// text, where the general rule first searches the whole text for its keys
// and then reads each value.
#pragma once

#include "protocol/protocol.h"

namespace vemo {

// The form: items "word = value;" one after the other from the text's start
// to its end, each key's word in lower case, the keys in the order of
// ScanKey (any of them left out), each value in the form value_forms.h
// reads, a text value without "=". For such a text it fills record as
// ParseScanAnswer's general rule would and gives true: no value holds a "=",
// so the text's "=" are those of its items, each key stands once, and the
// word before each "=" is that of its item (an item starts the text or
// follows a ";", and no key's word ends with another's).
//
// For any other text it gives false, and the general rule reads the text
// again: whatever this wrote before it gave up, that reading writes over
// with the same bytes (the items before hold the first place of their keys).
bool ReadModuleForm(const char* text, ScanResponse& record, TextBytesWritten& written);

}  // namespace vemo
