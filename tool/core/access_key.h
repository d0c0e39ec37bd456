// A label's access key: the text as shown, with the toolkit's mark ("&")
// before the letter that Alt plus that letter jumps to. The text itself stays
// as it is; an ampersand of its own is doubled so that it is not read as a mark.
#pragma once

#include <string>
#include <string_view>

namespace fl {

// text with the mark before the first occurrence of key (as typed, case
// counted); without a mark when text holds no such letter.
std::string WithAccessKey(std::string_view text, char key);

// What a screen reader calls the field a label stands before: the label's
// text without its closing colon ("IP address:" names "IP address").
std::string LabelName(std::string_view text);

}  // namespace fl
