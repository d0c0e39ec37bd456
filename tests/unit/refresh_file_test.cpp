/*
 * Checks the one-line text "refresh=N" that holds a refresh period, from the encoder and decoder
 * on plain strings up to whole files on disk. A period from 1 to 3600 survives the round trip, and
 * everything else comes back as 0, which means off. The file tests each work in a scratch folder
 * of their own, where a save has to create folders, replace the old file by a new one and clear
 * out leftovers. Loading has no error result: a missing, damaged or odd file reads as 0.
 */
#include "settings/refresh_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "scratch_folder.h"

namespace {

// A file that cannot be opened gives an empty string, so a comparison with the expected text fails
// instead of the read.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RefreshFile, EncodesThePeriodAndOffAsZero) {
    const struct {
        int seconds;
        const char* bytes;
    } cases[] = {
        {1, "refresh=1\n"}, {10, "refresh=10\n"}, {3600, "refresh=3600\n"},
        {0, "refresh=0\n"}, {-5, "refresh=0\n"},  {3601, "refresh=0\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fl::EncodeRefreshPeriod(c.seconds), c.bytes) << c.seconds;
    }
}

TEST(RefreshFile, DecodesOnlyWhatTheEncoderWritesAndTakesTheRestAsOff) {
    const struct {
        // A std::string and not a char pointer, because the last case holds a zero byte: its 8 + 1
        // + 1 + 1 = 11 bytes are given by length, and a pointer would end the text after
        // "refresh=1".
        std::string bytes;
        int seconds;
    } cases[] = {
        {"refresh=10\n", 10},
        {"refresh=1\n", 1},
        {"refresh=3600\n", 3600},
        {"refresh=0\n", 0},
        {"", 0},
        {"refresh=10", 0},       // cut short
        {"refresh=\n", 0},       // no digits
        {"refresh=3601\n", 0},   // above the choice
        {"refresh=99999\n", 0},  // too many digits
        {"refresh=010\n", 0},    // leading zero
        {"refresh=-1\n", 0},     // sign
        {"refresh= 10\n", 0},    // blank
        {"refresh=10\nx", 0},    // trailing bytes
        {"refresh=1x\n", 0},     // not a number
        {"Refresh=10\n", 0},     // other key
        {std::string("refresh=1\0\n", 11), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fl::DecodeRefreshPeriod(c.bytes), c.seconds) << '"' << c.bytes << '"';
    }
    // Both ends of the range and values of one to four digits must come back unchanged.
    for (const int seconds : {1, 2, 59, 600, 3600}) {
        EXPECT_EQ(fl::DecodeRefreshPeriod(fl::EncodeRefreshPeriod(seconds)), seconds);
    }
}

TEST(RefreshFile, SavesAtomicallyInNewFoldersAndLoadsBack) {
    const fl::test::ScratchFolder scratch("fl-refresh");
    // Stops the test here, since with an empty path the file below would be relative and land in
    // the current directory.
    ASSERT_FALSE(scratch.path().empty());
    const std::filesystem::path file = scratch.path() / "a" / "b" / "refresh.dat";
    // Missing: off.
    EXPECT_EQ(fl::LoadRefreshPeriod(file.string()), 0);
    ASSERT_TRUE(fl::SaveRefreshPeriod(15, file.string()));
    EXPECT_EQ(ReadAll(file), "refresh=15\n");
    EXPECT_EQ(fl::LoadRefreshPeriod(file.string()), 15);

    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    EXPECT_EQ(before.st_mode & 0777, 0600u);
    // Off is stored as a file too. Loading gives 0 for a missing file as well, so only the stat
    // below proves that one exists.
    ASSERT_TRUE(fl::SaveRefreshPeriod(0, file.string()));
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    // A new file took the old one's place instead of the old one being rewritten.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(fl::LoadRefreshPeriod(file.string()), 0);
    // Nothing but the file is left in its folder.
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        EXPECT_EQ(entry.path().filename(), "refresh.dat");
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

// Saves cut short leave ".refresh.dat.XXXXXX" behind; the next save removes
// those of its own file and nobody else's.
TEST(RefreshFile, ASaveRemovesTheTemporaryFilesOfCrashedSavesOfItsFileOnly) {
    const fl::test::ScratchFolder scratch("fl-refresh");
    ASSERT_FALSE(scratch.path().empty());
    const std::filesystem::path& folder = scratch.path();
    // Both suffixes have six letters or digits, the shape of a temporary name; the content plays
    // no part.
    for (const char* name : {".refresh.dat.Ab12Cd", ".refresh.dat.000000"}) {
        std::ofstream(folder / name) << "refresh=5\n";
    }
    // Each name misses the pattern in one point: another file's name, a suffix of five characters,
    // no leading dot.
    const std::set<std::string> others = {".settings.dat.Ab12Cd", ".refresh.dat.Ab12C",
                                          "refresh.dat.Ab12Cd"};
    for (const std::string& name : others) std::ofstream(folder / name) << "keep";
    ASSERT_TRUE(fl::SaveRefreshPeriod(20, (folder / "refresh.dat").string()));
    // Sets, because a directory is listed in no particular order.
    std::set<std::string> expected = others;
    expected.insert("refresh.dat");
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        entries.insert(entry.path().filename().string());
    }
    EXPECT_EQ(entries, expected);
}

TEST(RefreshFile, ACorruptFileOrOneThatIsNoRegularFileIsOff) {
    const fl::test::ScratchFolder scratch("fl-refresh");
    ASSERT_FALSE(scratch.path().empty());
    const std::filesystem::path file = scratch.path() / "refresh.dat";
    // The first line alone would be valid, so a loader that stopped at the line break would return
    // 20 here.
    std::ofstream(file, std::ios::binary) << "refresh=20\n" << std::string(4096, 'x');
    EXPECT_EQ(fl::LoadRefreshPeriod(file.string()), 0);
    std::filesystem::remove(file);
    // A folder, and a FIFO that would block a plain read.
    std::filesystem::create_directory(file);
    EXPECT_EQ(fl::LoadRefreshPeriod(file.string()), 0);
    std::filesystem::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(fl::LoadRefreshPeriod(file.string()), 0);
    EXPECT_EQ(fl::LoadRefreshPeriod(""), 0);
    // A save into a path without a folder or without a name fails.
    EXPECT_FALSE(fl::SaveRefreshPeriod(5, "refresh.dat"));
    // Appending "" leaves a trailing slash, so the path names a folder and no file.
    EXPECT_FALSE(fl::SaveRefreshPeriod(5, (scratch.path() / "").string()));
}

}  // namespace
