#include "core/access_key.h"

#include <gtest/gtest.h>

namespace {

TEST(AccessKey, MarksTheFirstOccurrenceOfItsLetterAndLeavesTheTextAsItReads) {
    const struct {
        const char* text;
        char key;
        const char* marked;
    } cases[] = {
        {"IP address:", 'I', "&IP address:"},
        {"Secondary DNS:", 'y', "Secondar&y DNS:"},
        {"Default gateway:", 'g', "Default &gateway:"},  // the first g, case counted
        {"Password:", 'w', "Pass&word:"},
        {"Salt & pepper", 'p', "Salt && &pepper"},  // its own ampersand doubled
        {"MAC:", 'z', "MAC:"},                      // no such letter: no mark
        {"", 'a', ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fl::WithAccessKey(c.text, c.key), c.marked) << c.text;
    }
}

TEST(AccessKey, ALabelNamesItsFieldWithoutTheColon) {
    EXPECT_EQ(fl::LabelName("IP address:"), "IP address");
    EXPECT_EQ(fl::LabelName("Password (for modules that have one):"),
              "Password (for modules that have one)");
    EXPECT_EQ(fl::LabelName("Network Interface Controller"), "Network Interface Controller");
    EXPECT_EQ(fl::LabelName(""), "");
}

}  // namespace
