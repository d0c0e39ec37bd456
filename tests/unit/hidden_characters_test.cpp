// Which characters no module text may show as it came, and how the terminal
// writer and the window show them: no text may pass for another.
#include "core/hidden_characters.h"

#include <gtest/gtest.h>

#include <string>

#include "core/terminal_safe.h"
#include "core/window_text.h"

namespace {

// Many rows come in pairs on either side of an edge, so a range that starts or ends one code point
// off fails: U+007E shows and U+007F is hidden, U+009F is hidden and U+00A0 shows, U+202E is
// hidden and U+202F shows.
TEST(HiddenCharacters, NamesControlsBidiMarksAndInvisibleFormatCharacters) {
    const struct {
        char32_t code;
        bool hidden;
        // Only printed when a row fails, since the character itself may be invisible in the test
        // log.
        const char* name;
    } cases[] = {
        {0x0000, true, "NUL"},
        {0x001B, true, "ESC"},
        {0x0020, false, "space"},
        {0x007E, false, "tilde"},
        {0x007F, true, "DEL"},
        {0x0085, true, "NEL (C1)"},
        {0x009F, true, "last C1"},
        {0x00A0, false, "no-break space"},
        {0x00AD, true, "soft hyphen"},
        {0x00E9, false, "e acute"},
        {0x061C, true, "Arabic letter mark"},
        {0x0627, false, "Arabic letter alef"},
        {0x200A, false, "hair space"},
        {0x200B, true, "zero width space"},
        {0x200D, true, "zero width joiner"},
        {0x200E, true, "left-to-right mark"},
        {0x200F, true, "right-to-left mark"},
        {0x2010, false, "hyphen"},
        {0x2027, false, "hyphenation point"},
        {0x2028, true, "line separator"},
        {0x2029, true, "paragraph separator"},
        {0x202A, true, "left-to-right embedding"},
        {0x202D, true, "left-to-right override"},
        {0x202E, true, "right-to-left override"},
        {0x202F, false, "narrow no-break space"},
        {0x2060, true, "word joiner"},
        {0x2066, true, "left-to-right isolate"},
        {0x2067, true, "right-to-left isolate"},
        {0x2068, true, "first strong isolate"},
        {0x2069, true, "pop directional isolate"},
        {0x2070, false, "superscript zero"},
        {0xFE0F, true, "variation selector 16"},
        {0xFEFF, true, "zero width no-break space"},
        {0xFFFD, false, "replacement character"},
        {0x1F642, false, "smiling face"},
        {0xE0001, true, "language tag"},
        {0xE0100, true, "variation selector 17"},
        {0x10FFFF, false, "last code point"},
    };
    for (const auto& c : cases) EXPECT_EQ(fl::IsHiddenCharacter(c.code), c.hidden) << c.name;
}

// Both writers get the same input. The terminal puts one '?' for each hidden character, the window
// one U+FFFD, which is EF BF BD in UTF-8. The count goes by character, not byte: the three bytes
// of U+202E become a single '?'.
TEST(HiddenCharacters, NoTextShowsAsAnotherOnTheTerminalOrInTheWindow) {
    // U+202E and the digits of 02-1A-2B-3C-4D-5E reversed: drawn as that MAC.
    const std::string spoof =
        "\xE2\x80\xAE"
        "E5-D4-C3-B2-A1-20";
    const struct {
        const char* name;
        // The literals are split because a hex escape takes in every hex digit after it: "\xAE"
        // followed directly by "E5" would be read as one escape too large for a char.
        std::string text;
        std::string terminal;
        std::string window;
    } cases[] = {
        {"right-to-left override before reversed digits", spoof, "?E5-D4-C3-B2-A1-20",
         "\xEF\xBF\xBD"
         "E5-D4-C3-B2-A1-20"},
        {"isolates and marks",
         "a\xE2\x81\xA6"
         "b\xE2\x81\xA9\xE2\x80\x8F"
         "c\xD8\x9C",
         "a?b??c?",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD\xEF\xBF\xBD"
         "c\xEF\xBF\xBD"},
        {"zero width space inside a name",
         "pump\xE2\x80\x8B"
         "7",
         "pump?7",
         "pump\xEF\xBF\xBD"
         "7"},
        {"escape and C1 CSI",
         "\x1B[2J\xC2\x9B"
         "1m",
         "?[2J?1m",
         "\xEF\xBF\xBD[2J\xEF\xBF\xBD"
         "1m"},
        {"ill-formed byte",
         "M\xFC"
         "ller",
         "M?ller",
         "M\xEF\xBF\xBD"
         "ller"},
        {"letters of other scripts stay", "Caf\xC3\xA9 \xD8\xA7", "Caf\xC3\xA9 \xD8\xA7",
         "Caf\xC3\xA9 \xD8\xA7"},
    };
    for (const auto& c : cases) {
        // In the ill-formed row the lone byte FC starts no valid UTF-8 sequence, so it alone is
        // replaced and "ller" behind it survives.
        EXPECT_EQ(fl::TerminalSafe(c.text), c.terminal) << c.name;
        EXPECT_EQ(fl::WindowSafe(c.text), c.window) << c.name;
    }
}

TEST(HiddenCharacters, TextOfManyLinesKeepsOnlyItsLineEnds) {
    // Only the line feed is kept. The carriage return of "\r\n" becomes '?', as do the tab and the
    // escape.
    EXPECT_EQ(fl::TerminalSafeLines("a\x1B[2J\nb\tc\r\n\xE2\x80\xAE"), "a?[2J\nb?c?\n?");
    // The single-line form replaces the line feed too, so a name cannot start a line of its own.
    EXPECT_EQ(fl::TerminalSafe("a\nb"), "a?b");
}

}  // namespace
