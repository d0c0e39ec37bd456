// The tool's one way to show a message: a modal box with an OK button.
// Tests install an answerer, so no box blocks them and each shown box is recorded.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace fl {

enum class MessageIcon { Information, Exclamation, Error };

struct ShownMessage {
    std::string caption;
    std::string text;
    MessageIcon icon;
};

// Shows the box modally over parent (or over nothing).
void ShowMessage(QWidget* parent, const char* caption, const char* text, MessageIcon icon);

// Replaces the modal box by a call of answerer (nullptr restores the real box).
// Meant for tests: the answerer sees what would have been shown.
void SetMessageAnswerer(std::function<void(const ShownMessage&)> answerer);

}  // namespace fl
