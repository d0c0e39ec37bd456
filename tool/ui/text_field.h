// The one-line text fields of the dialogs that send a configure request: a
// host name or a password travels as UTF-8 bytes in a 128-byte field.
#pragma once

#include "vemo/vemo.h"

class QLineEdit;
class QWidget;

namespace fl {

// A field that takes at most 127 bytes of UTF-8 (refusing a character that
// would not fit keeps a password from being cut short unnoticed); masked
// shows no characters.
QLineEdit* MakeTextField(QWidget* parent, const char* objectName, bool masked);

// Copies the field's text into a 128-byte member and wipes the copy made on the way.
void ReadText(const QLineEdit* field, char (&to)[VEMO_TEXT_FIELD_SIZE]);

}  // namespace fl
