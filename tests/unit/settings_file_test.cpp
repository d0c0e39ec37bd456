/*
 * Checks how the chosen network adapter is kept in a small file: three magic bytes, one more byte,
 * then the adapter's address as text. Loading looks that address up in the current adapter list
 * and sets the index from it, so the index itself is never stored. Saving goes through a temporary
 * file in the same folder that takes the old file's place, and it also clears away temporary files
 * left by earlier saves. Most tests share a fixture with a fresh folder; the last one checks where
 * the file lies for given environment variables.
 */
#include "settings/settings_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "settings/settings_path.h"

namespace {

using namespace std::string_literals;

// A settings file's bytes: magic, the byte after it, then the text.
std::string Kzt(const std::string& text, char fourth = '\0') { return "KZT"s + fourth + text; }

// Gives each test an empty folder and the path of a settings file in it. The tests put a file, a
// directory or a FIFO at that path, or leave it missing.
class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "settings_file_XXXXXX";
        // mkdtemp writes the final name over the six X characters, so it needs the string's own
        // writable buffer, and pattern holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = folder_ + "/settings.dat";
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a failed cleanup shows up as a test
        // failure with the folder's name.
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
        EXPECT_FALSE(error) << folder_ << ": " << error.message();
    }

    // The flag and the index keep their defaults, off and 0; tests that depend on other values set
    // them. Entries from 2 on stay unfilled.
    static fl::AdapterSettings TwoAdapters() {
        fl::AdapterSettings settings;
        settings.adapters[0] = {"eth0", "10.0.0.5"};
        settings.adapters[1] = {"eth1", "192.168.0.10"};
        settings.adapterCount = 2;
        return settings;
    }
    void Write(const std::string& bytes) const {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before a test loads it.
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string Read() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The names come in whatever order readdir gives, so tests that compare several of them sort
    // first.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        DIR* dir = opendir(folder_.c_str());
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
        return names;
    }

    std::string folder_;
    std::string path_;
};

struct LoadCase {
    const char* name;
    std::string content;  // nothing written when empty
    // True once the magic fits and at least one byte follows the first four, even if the address
    // is then found in no adapter.
    bool result;
    bool useSpecificAdapter;
    std::int32_t adapterIndex;  // starts at 7 in each case
};

TEST_F(SettingsFileTest, LoadReadsTheStoredAddressByteForByte) {
    const std::vector<LoadCase> cases = {
        {"missing file", "", false, false, 7},
        {"four bytes read like a missing file", Kzt(""), false, false, 7},
        {"wrong magic", "KZX\0"s + "192.168.0.10", false, false, 7},
        {"lower-case magic", "kzt\0"s + "192.168.0.10", false, false, 7},
        {"stored address of the second adapter", Kzt("192.168.0.10"), true, true, 1},
        {"byte 3 is not examined", Kzt("192.168.0.10", 0x01), true, true, 1},
        {"bytes after a zero are ignored", Kzt("192.168.0.10\0"s + "10.0.0.5"), true, true, 1},
        {"empty text broadcasts from every adapter", Kzt("\0"s), true, false, 7},
        {"unknown address keeps the index", Kzt("172.16.1.1"), true, true, 7},
        {"a prefix of an address is no match", Kzt("192.168.0.1"), true, true, 7},
        {"a longer text is no match", Kzt("10.0.0.55"), true, true, 7},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the previous case, so that a case without content really meets a
        // missing file.
        unlink(path_.c_str());
        if (!c.content.empty()) Write(c.content);
        fl::AdapterSettings settings = TwoAdapters();
        settings.useSpecificAdapter = true;  // cleared first, whatever the file holds
        // Neither listed adapter has index 7, so a 7 afterwards means that loading did not touch
        // it.
        settings.adapterIndex = 7;
        EXPECT_EQ(fl::LoadSettings(settings, path_), c.result);
        EXPECT_EQ(settings.useSpecificAdapter, c.useSpecificAdapter);
        EXPECT_EQ(settings.adapterIndex, c.adapterIndex);
    }
}

TEST_F(SettingsFileTest, LoadPicksTheFirstOfTwoAdaptersWithTheSameAddress) {
    Write(Kzt("192.168.0.10"));
    fl::AdapterSettings settings = TwoAdapters();
    settings.adapters[2] = {"eth2", "192.168.0.10"};
    settings.adapters[3] = {"eth3", "192.168.0.10"};
    settings.adapterCount = 4;
    // Starts on an entry that matches as well; loading must still move to index 1, the first
    // match, and not keep a choice that already fits.
    settings.adapterIndex = 3;
    EXPECT_TRUE(fl::LoadSettings(settings, path_));
    EXPECT_EQ(settings.adapterIndex, 1);
}

TEST_F(SettingsFileTest, LoadSearchesOnlyTheListedAdapters) {
    Write(Kzt("192.168.0.10"));
    fl::AdapterSettings settings = TwoAdapters();
    // Finding entry 1 regardless would set the index to 1. The expected result is that of an
    // unknown address: true, the flag on and the index still 0.
    settings.adapterCount = 1;  // entry 1 holds a text but is not listed
    EXPECT_TRUE(fl::LoadSettings(settings, path_));
    EXPECT_TRUE(settings.useSpecificAdapter);
    EXPECT_EQ(settings.adapterIndex, 0);
}

TEST_F(SettingsFileTest, LoadOfAHugeFileReadsOnlyItsStart) {
    std::string huge = Kzt("192.168.0.10\0"s);
    // The address fills bytes 4 to 15 and the zero at byte 16 ends it, so the 8 MiB of filler
    // behind it must not matter.
    huge.resize(8 << 20, 'x');
    Write(huge);
    fl::AdapterSettings settings = TwoAdapters();
    EXPECT_TRUE(fl::LoadSettings(settings, path_));
    EXPECT_EQ(settings.adapterIndex, 1);

    // Without a zero byte the text is longer than any address.
    std::string endless = Kzt("192.168.0.10");
    // The text now goes on as "192.168.0.1000...". Cutting it to the length of an address and
    // comparing the rest would wrongly find the second adapter.
    endless.resize(8 << 20, '0');
    Write(endless);
    // The load above left 1 here. Without the reset, an untouched index and a wrong match would
    // look the same.
    settings.adapterIndex = 0;
    EXPECT_TRUE(fl::LoadSettings(settings, path_));
    EXPECT_TRUE(settings.useSpecificAdapter);
    EXPECT_EQ(settings.adapterIndex, 0);
}

TEST_F(SettingsFileTest, LoadRefusesWhatIsNotARegularFile) {
    ASSERT_EQ(mkdir(path_.c_str(), 0700), 0);
    fl::AdapterSettings settings = TwoAdapters();
    EXPECT_FALSE(fl::LoadSettings(settings, path_));
    // The name has to be free again before mkfifo can use it.
    ASSERT_EQ(rmdir(path_.c_str()), 0);

    // A FIFO without a writer would block a plain open or read for ever.
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    EXPECT_FALSE(fl::LoadSettings(settings, path_));
    EXPECT_FALSE(settings.useSpecificAdapter);
    EXPECT_FALSE(fl::LoadSettings(settings, ""));
}

TEST_F(SettingsFileTest, SaveWritesMagicZeroAndTheChosenAddressOnly) {
    fl::AdapterSettings settings = TwoAdapters();
    // The flag is still off, so this index must leave no trace in the file.
    settings.adapterIndex = 1;
    ASSERT_TRUE(fl::SaveSettings(settings, path_));
    EXPECT_EQ(Read(), Kzt("")) << "box cleared: 4 bytes, index not written";

    settings.useSpecificAdapter = true;
    ASSERT_TRUE(fl::SaveSettings(settings, path_));
    EXPECT_EQ(Read(), Kzt("192.168.0.10"));
    // 4 bytes of header and 12 of address, with no zero byte at the end.
    EXPECT_EQ(Read().size(), 16u);

    // An index past the list names the unfilled entry, whose text is empty.
    settings.adapterIndex = 5;
    ASSERT_TRUE(fl::SaveSettings(settings, path_));
    // The same four bytes as with the flag off, which a later load reports as no settings.
    EXPECT_EQ(Read(), Kzt(""));
}

TEST_F(SettingsFileTest, SaveThenLoadGivesTheChoiceBack) {
    fl::AdapterSettings saved = TwoAdapters();
    saved.useSpecificAdapter = true;
    saved.adapterIndex = 1;
    ASSERT_TRUE(fl::SaveSettings(saved, path_));
    // Starts with the flag off and index 0, so the values checked below can only come from the
    // file.
    fl::AdapterSettings loaded = TwoAdapters();
    EXPECT_TRUE(fl::LoadSettings(loaded, path_));
    EXPECT_TRUE(loaded.useSpecificAdapter);
    EXPECT_EQ(loaded.adapterIndex, 1);
}

TEST_F(SettingsFileTest, SaveCreatesMissingFolders) {
    // None of the three folders exists yet, and one name contains a blank.
    const std::string nested = folder_ + "/config/Ostrel/Tessary Ladrin/settings.dat";
    fl::AdapterSettings settings = TwoAdapters();
    ASSERT_TRUE(fl::SaveSettings(settings, nested));
    struct stat info {};
    ASSERT_EQ(stat((folder_ + "/config/Ostrel").c_str(), &info), 0);
    // Folders made on the way are open to their owner only; the mask drops the file type bits.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(SettingsFileTest, SaveReplacesTheOldFileInOneStep) {
    Write(Kzt("10.0.0.5"));
    // A second name for the old file: writing in place would change it too.
    const std::string oldName = folder_ + "/old";
    // Both names now share one file. A rename over path_ moves only that name to the new file, and
    // the old bytes stay readable through the other.
    ASSERT_EQ(link(path_.c_str(), oldName.c_str()), 0);

    fl::AdapterSettings settings = TwoAdapters();
    settings.useSpecificAdapter = true;
    settings.adapterIndex = 1;
    ASSERT_TRUE(fl::SaveSettings(settings, path_));
    EXPECT_EQ(Read(), Kzt("192.168.0.10"));
    std::ifstream old(oldName, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), Kzt("10.0.0.5"));
    EXPECT_EQ(FolderEntries().size(), 2u) << "no temporary file left behind";
}

TEST_F(SettingsFileTest, SaveOverADirectoryFailsAndLeavesNothingBehind) {
    // A file cannot be renamed over a directory, so the save fails at its last step, when its
    // temporary file may already exist and has to go again.
    ASSERT_EQ(mkdir(path_.c_str(), 0700), 0);
    fl::AdapterSettings settings = TwoAdapters();
    EXPECT_FALSE(fl::SaveSettings(settings, path_));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"settings.dat"});
    EXPECT_FALSE(fl::SaveSettings(settings, ""));
    EXPECT_FALSE(fl::SaveSettings(settings, folder_ + "/"));
}

TEST_F(SettingsFileTest, SaveRemovesTheTemporaryFilesThatCrashedSavesLeft) {
    // These fit the pattern a save cleans up: a dot, the file's name, a dot and exactly six
    // letters or digits.
    const std::vector<std::string> leftovers = {".settings.dat.Ab12Cd", ".settings.dat.ZZZZZZ",
                                                ".settings.dat.000000"};
    // Names of other files, which stay.
    const std::vector<std::string> others = {".settings.dat.bak",    "settings.dat.Ab12Cd",
                                             ".settings.dat.Ab12C",  ".settings.dat.Ab12Cde",
                                             ".settings.dat.Ab-2Cd", "notes.txt"};
    for (const std::string& name : leftovers) std::ofstream(folder_ + "/" + name) << "KZT";
    for (const std::string& name : others) std::ofstream(folder_ + "/" + name) << "keep";
    // The name does fit the pattern, so only its being a directory keeps it.
    const std::string folderLike = ".settings.dat.Dir123";  // not a file
    ASSERT_EQ(mkdir((folder_ + "/" + folderLike).c_str(), 0700), 0);

    fl::AdapterSettings settings = TwoAdapters();
    ASSERT_TRUE(fl::SaveSettings(settings, path_));
    std::vector<std::string> expected = others;
    expected.push_back(folderLike);
    expected.push_back("settings.dat");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> entries = FolderEntries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(Read(), Kzt(""));
}

TEST_F(SettingsFileTest, ASaveWaitingForAnotherInTheFolderLeavesItsTemporaryFileAlone) {
    // Another save holds the folder while it writes its temporary file.
    const int dir = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    // A flock lock belongs to the open file it was taken through, so this one also holds off a
    // save in the same process that opens the folder for itself.
    ASSERT_EQ(flock(dir, LOCK_EX), 0);
    const std::string inFlight = ".settings.dat.InFlgt";
    std::ofstream(folder_ + "/" + inFlight) << "KZT";

    fl::AdapterSettings settings = TwoAdapters();
    // The lock stays held during the whole call, so a save that waited for it without limit would
    // hang here. It has to go on and succeed, but without cleaning up, as the temporary file may
    // still be in use.
    ASSERT_TRUE(fl::SaveSettings(settings, path_));
    EXPECT_EQ(Read(), Kzt(""));
    std::vector<std::string> entries = FolderEntries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{inFlight, "settings.dat"}));

    // That save ended without renaming it: the next save removes it.
    close(dir);
    ASSERT_TRUE(fl::SaveSettings(settings, path_));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"settings.dat"});
}

TEST(SettingsPath, LiesInTheUsersConfigurationFolder) {
    const char* const suffix = "/Ostrel/Tessary Ladrin/settings.dat";
    // The fallback folder is built from HOME, so it is set to a known value and the results do not
    // depend on who runs the test.
    ASSERT_EQ(setenv("HOME", "/home/field", 1), 0);
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1), 0);
    EXPECT_EQ(fl::SettingsFilePath(), "/tmp/cfg"s + suffix);
    // A relative or empty folder is no configuration folder.
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", "cfg", 1), 0);
    EXPECT_EQ(fl::SettingsFilePath(), "/home/field/.config"s + suffix);
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", "", 1), 0);
    EXPECT_EQ(fl::SettingsFilePath(), "/home/field/.config"s + suffix);
    // Unset and empty are different states of a variable, so both are tried; each leads to .config
    // under HOME.
    ASSERT_EQ(unsetenv("XDG_CONFIG_HOME"), 0);
    EXPECT_EQ(fl::SettingsFilePath(), "/home/field/.config"s + suffix);
}

}  // namespace
