// The tool's one way to show a message: a modal box with an OK button.
// A window given an answerer calls it instead, so no box blocks a test and
// each box is recorded.
#pragma once

#include <functional>
#include <string>

class QString;
class QWidget;

namespace fl {

enum class MessageIcon { Information, Exclamation, Error };

struct ShownMessage {
    std::string caption;
    std::string text;
    MessageIcon icon;
};

// Takes a message in place of its box and sees what would have been shown.
using MessageAnswerer = std::function<void(const ShownMessage&)>;

// Shows the box modally over parent (or over nothing); when answerer is set,
// calls it instead and shows nothing.
void ShowMessage(const MessageAnswerer& answerer, QWidget* parent, const QString& caption,
                 const QString& text, MessageIcon icon);

}  // namespace fl
