// Which characters of a module's text may not be drawn as they came: those a
// terminal acts on, those that turn the text around them (bidirectional
// embeddings, overrides, isolates and marks) and those that draw as nothing
// (zero-width and other format characters). Any of them lets one text pass
// for another: U+202E before reversed digits reads as another module's MAC.
// The terminal writer and the window's display both screen texts here.
#pragma once

#include <string>
#include <string_view>

namespace fl {

// C0 (below U+0020), DEL, C1 (U+0080 to U+009F), line and paragraph
// separators, and every format or invisible character: U+061C, U+200B to
// U+200F, U+202A to U+202E, U+2060 to U+206F (isolates U+2066 to U+2069
// among them), U+FEFF, variation selectors, tags and the like.
bool IsHiddenCharacter(char32_t code);

// The text with each hidden character, and each byte that is not part of
// well-formed UTF-8 (RFC 3629), replaced by replacement. A line end stays
// when keepLineEnds is set.
std::string ReplaceHiddenCharacters(std::string_view text, std::string_view replacement,
                                    bool keepLineEnds = false);

}  // namespace fl
