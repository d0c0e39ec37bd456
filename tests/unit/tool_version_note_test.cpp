// The built program carries its version record, read from the file as the
// About box reads it from the running executable.
#include <gtest/gtest.h>

#include "platform/version_note_reader.h"
#include "vemo/vemo_version.h"

TEST(ToolVersionNote, ProgramFileCarriesTheProjectVersion) {
    const auto texts = fl::ReadVersionNote(FL_TOOL_EXECUTABLE);
    ASSERT_TRUE(texts.has_value()) << FL_TOOL_EXECUTABLE;
    EXPECT_EQ(texts->productVersion, VEMO_VERSION_TEXT);
    EXPECT_EQ(texts->fileVersion, VEMO_VERSION_TEXT);
}
