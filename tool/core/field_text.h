// The text in one of a record's fixed text fields.
#pragma once

#include <cstring>
#include <string_view>

#include "vemo/vemo.h"

namespace fl {

// Up to the first zero byte, and never past the field's last text byte: a
// field filled to its end without a zero still gives at most 127 characters.
inline std::string_view FieldText(const char (&field)[VEMO_TEXT_FIELD_SIZE]) {
    return std::string_view(field, strnlen(field, VEMO_TEXT_FIELD_SIZE - 1));
}

}  // namespace fl
