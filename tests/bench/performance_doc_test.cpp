/*
 * Checks how a benchmark's section gets into the shared performance document, first as pure text
 * over a table of documents, then through real files. The table cases compare the whole resulting
 * document, so a lost blank line or a changed neighbour section fails just like a wrong
 * replacement. The file tests use the same heading and section text in a temporary folder of their
 * own.
 */
#include "performance_doc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace bench {
namespace {

constexpr const char* kHeading = "## Discovery library";
// Starts with the heading line and ends with one newline, so the expected texts below get their
// single blank line from one more "\n".
const std::string kNew = "## Discovery library\n\nnew figures\n";

struct SectionCase {
    const char* name;
    std::string document;
    std::string expected;
};

class WithSectionTest : public ::testing::TestWithParam<SectionCase> {};

TEST_P(WithSectionTest, ReplacesOnlyItsOwnSection) {
    EXPECT_EQ(WithSection(GetParam().document, kHeading, kNew), GetParam().expected);
}

// "### Burst" goes with the old section, since only "# " and "## " lines end one. Inside a code
// fence "# rerun" ends nothing; otherwise "# rerun", the closing fence and "old" would stay behind
// as leftovers.
INSTANTIATE_TEST_SUITE_P(
    Documents, WithSectionTest,
    ::testing::Values(
        SectionCase{"Empty", "", kNew},
        SectionCase{"OnlyTitle", "# Performance\n", "# Performance\n\n" + kNew},
        SectionCase{"TitleWithoutNewline", "# Performance", "# Performance\n\n" + kNew},
        SectionCase{"OtherSectionKeptBeforeAppend", "# P\n\n## Module table\n\nrows\n",
                    "# P\n\n## Module table\n\nrows\n\n" + kNew},
        SectionCase{"OwnSectionLast", "# P\n\n## Discovery library\n\nold\nfigures\n",
                    "# P\n\n" + kNew},
        SectionCase{"OwnSectionFirstOtherKept",
                    "# P\n\n## Discovery library\n\nold\n\n### Burst\n\nold rows\n\n"
                    "## Module table\n\nrows\n",
                    "# P\n\n" + kNew + "\n## Module table\n\nrows\n"},
        SectionCase{"ShellCommentInOtherSectionsFence",
                    "## Discovery library\nold\n## Module table\n```\n# rerun\n```\n",
                    kNew + "\n## Module table\n```\n# rerun\n```\n"},
        SectionCase{"ShellCommentInOwnFenceIsNoHeading",
                    "## Discovery library\n```\n# rerun\n```\nold\n## Module table\nrows\n",
                    kNew + "\n## Module table\nrows\n"},
        SectionCase{"SimilarHeadingIsAnotherSection", "## Discovery library notes\nkeep\n",
                    "## Discovery library notes\nkeep\n\n" + kNew},
        SectionCase{"CrLfHeadingFound",
                    "## Discovery library\r\nold\r\n## Module table\r\nrows\r\n",
                    kNew + "\n## Module table\r\nrows\r\n"}),
    [](const ::testing::TestParamInfo<SectionCase>& param_info) {
        // Becomes part of the test's name, so each case name must be unique and made of letters
        // and digits.
        return std::string(param_info.param.name);
    });

// A file that can't be opened reads as empty, so it shows up as a failed comparison.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(WriteSectionTest, CreatesTheFileThenRewritesOnlyItsSection) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("performance_doc_test." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "performance.md").string();

    WriteSection(path, kHeading, "## Discovery library\n\nfirst\n");
    EXPECT_EQ(ReadAll(path), "# Performance\n\n## Discovery library\n\nfirst\n");

    {  // another benchmark adds its section meanwhile
        // Appending keeps the first section; the end of the block closes the stream, so the rows
        // are on disk before the next WriteSection reads them.
        std::ofstream out(path, std::ios::app);
        out << "\n## Module table\n\nrows\n";
    }
    WriteSection(path, kHeading, kNew);
    EXPECT_EQ(ReadAll(path), "# Performance\n\n" + kNew + "\n## Module table\n\nrows\n");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1);
    std::filesystem::remove_all(dir);
}

TEST(WriteSectionTest, UnwritableFolderThrows) {
    // A missing folder fails for root as well, which a write-protected one would not.
    EXPECT_THROW(WriteSection("/nonexistent-folder/performance.md", kHeading, kNew),
                 std::runtime_error);
}

}  // namespace
}  // namespace bench
