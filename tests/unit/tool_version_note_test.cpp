// The built program carries its version record, read from the file as the
// About box reads it from the running executable.
#include <gtest/gtest.h>

#include "app/version_note_reader.h"
#include "project_version.h"

TEST(ToolVersionNote, ProgramFileCarriesTheProjectVersion) {
    const auto texts = fl::ReadVersionNote(FL_TOOL_EXECUTABLE);
    ASSERT_TRUE(texts.has_value()) << FL_TOOL_EXECUTABLE;
    EXPECT_EQ(texts->productVersion, FL_PROJECT_VERSION);
    EXPECT_EQ(texts->fileVersion, FL_PROJECT_VERSION);
}
