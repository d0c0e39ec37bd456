#include "platform/library_binding.h"

#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/version_note_reader.h"
#include "vemo/vemo_version.h"
#include "vemo/version_note.h"

namespace {

namespace fs = std::filesystem;

// Owns a fresh folder for one test and deletes it with its contents at the end. It cannot be
// copied, since two owners would delete the same folder.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "fl-binding-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real name only after the call.
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        // The error code overload keeps remove_all from throwing out of a destructor when the
        // deletion fails.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }

    // Writing a name again replaces the earlier content. The stream closes on return, after the
    // path has been made, so the caller can open the finished file at once.
    std::string Write(const std::string& name, const std::vector<char>& bytes) const {
        const fs::path file = path_ / name;
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }

  private:
    fs::path path_;
};

std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Empties the binding whatever a test left behind.
class BindingTest : public testing::Test {
  protected:
    void TearDown() override { fl::UnbindLibrary(binding); }

    fl::LibraryBinding binding;
};

bool IsLoaded(const std::string& path) {
    // RTLD_NOLOAD gives a handle only if the file is already in the process. That handle counts as
    // a reference, so it is closed again below; otherwise the question itself would keep the file
    // loaded.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    ::dlclose(handle);
    return true;
}

// Lists every pointer by hand, so an entry point added to the binding needs a line here and in
// BindingIsAllOrNothing.
void ExpectAllEmpty(const fl::LibraryBinding& binding) {
    EXPECT_EQ(binding.handle, nullptr);
    EXPECT_EQ(binding.getVersion, nullptr);
    EXPECT_EQ(binding.start, nullptr);
    EXPECT_EQ(binding.stop, nullptr);
    EXPECT_EQ(binding.registerCallBack, nullptr);
    EXPECT_EQ(binding.sendModuleScan, nullptr);
    EXPECT_EQ(binding.getResponse, nullptr);
    EXPECT_EQ(binding.sendConfigure, nullptr);
    EXPECT_EQ(binding.setNetworkDevice, nullptr);
    EXPECT_EQ(binding.sendWink, nullptr);
    EXPECT_EQ(binding.registerCallBackWithContext, nullptr);
    EXPECT_EQ(binding.getReceiveBufferSize, nullptr);
}

// ---- the stand-in files -------------------------------------------------

struct StandinCase {
    const char* name;
    const char* path;
    const char* fileVersion;  // nullptr: no readable version
    // Kept apart from binds because the two checks are independent: v3100 has the wrong version
    // yet binds, and no_wink has the right version yet does not.
    bool versionRight;
    bool binds;
    bool reportsReceiveBuffer = false;
};

const StandinCase kStandins[] = {
    {"v2190", FL_STANDIN_PATH_STANDIN_V2190, "2.1.9.0", true, true},
    {"v2050", FL_STANDIN_PATH_STANDIN_V2050, "2.0.5.0", false, true},
    {"v3100", FL_STANDIN_PATH_STANDIN_V3100, "3.1.0.0", false, true},
    {"comma", FL_STANDIN_PATH_STANDIN_COMMA, "2, 1, 1, 1", true, true},
    {"two_parts", FL_STANDIN_PATH_STANDIN_TWO_PARTS, "2.1", false, true},
    {"no_note", FL_STANDIN_PATH_STANDIN_NO_NOTE, nullptr, false, true},
    {"no_wink", FL_STANDIN_PATH_STANDIN_NO_WINK, "2.1.1.1", true, false},
    {"no_getversion", FL_STANDIN_PATH_STANDIN_NO_GETVERSION, "2.1.1.1", true, false},
    {"no_context_callback", FL_STANDIN_PATH_STANDIN_NO_CONTEXT_CALLBACK, "2.1.1.1", true, false},
    {"scripted", FL_STANDIN_PATH_STANDIN_SCRIPTED, "2.1.1.1", true, true, true},
};

class StandinTest : public BindingTest, public testing::WithParamInterface<StandinCase> {};

TEST_P(StandinTest, FileVersionIsReadWithoutLoadingTheFile) {
    const StandinCase& c = GetParam();
    char text[256];
    // Fills the buffer with no zero byte in it, so the string comparison passes only if the call
    // writes its own terminator.
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(fl::ReadLibraryFileVersion(c.path, text), c.fileVersion != nullptr);
    if (c.fileVersion != nullptr) {
        EXPECT_STREQ(text, c.fileVersion);
    }
    // The version must come from reading the file, because loading a library would already run its
    // initialisers.
    EXPECT_FALSE(IsLoaded(c.path));
}

TEST_P(StandinTest, VersionCheckWantsTwoPointOne) {
    const StandinCase& c = GetParam();
    EXPECT_EQ(fl::CheckLibraryVersion(c.path), c.versionRight);
    EXPECT_FALSE(IsLoaded(c.path));
}

TEST_P(StandinTest, BindingIsAllOrNothing) {
    const StandinCase& c = GetParam();
    // With no_wink a single required symbol is missing, and the whole bind must fail. The pointers
    // found before it must be cleared as well, as they would dangle once the file is unloaded.
    ASSERT_EQ(fl::BindLibrary(c.path, binding), c.binds);
    if (c.binds) {
        EXPECT_NE(binding.handle, nullptr);
        EXPECT_NE(binding.getVersion, nullptr);
        EXPECT_NE(binding.start, nullptr);
        EXPECT_NE(binding.stop, nullptr);
        EXPECT_NE(binding.registerCallBack, nullptr);
        EXPECT_NE(binding.sendModuleScan, nullptr);
        EXPECT_NE(binding.getResponse, nullptr);
        EXPECT_NE(binding.sendConfigure, nullptr);
        EXPECT_NE(binding.setNetworkDevice, nullptr);
        EXPECT_NE(binding.sendWink, nullptr);
        EXPECT_NE(binding.registerCallBackWithContext, nullptr);
        // Optional: a library without it binds all the same.
        EXPECT_EQ(binding.getReceiveBufferSize != nullptr, c.reportsReceiveBuffer);
        EXPECT_TRUE(IsLoaded(c.path));
    } else {
        ExpectAllEmpty(binding);
        EXPECT_FALSE(IsLoaded(c.path)) << "a refused file stays loaded";
    }
    // Also run after a refused bind, where there is nothing to release and the call must change
    // nothing.
    fl::UnbindLibrary(binding);
    ExpectAllEmpty(binding);
    EXPECT_FALSE(IsLoaded(c.path));
}

INSTANTIATE_TEST_SUITE_P(Files, StandinTest, testing::ValuesIn(kStandins),
                         [](const testing::TestParamInfo<StandinCase>& param) {
                             // The row's name becomes part of the test name, so it may hold only
                             // letters, digits and underscores and must be unique.
                             return std::string(param.param.name);
                         });

TEST_F(BindingTest, UnbindStopsTheEngineBeforeUnloading) {
    // Our own reference keeps the file loaded after the tool lets go of it.
    void* own = ::dlopen(FL_STANDIN_PATH_STANDIN_SCRIPTED, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(own, nullptr);
    auto isRunning = reinterpret_cast<int32_t (*)()>(::dlsym(own, "Standin_IsRunning"));
    auto callCount = reinterpret_cast<uint32_t (*)(const char*)>(::dlsym(own, "Standin_CallCount"));
    auto reset = reinterpret_cast<void (*)()>(::dlsym(own, "Standin_Reset"));
    ASSERT_TRUE(isRunning && callCount && reset);
    // Clears the counts first, so the numbers checked below come from this test alone.
    reset();

    ASSERT_TRUE(fl::BindLibrary(FL_STANDIN_PATH_STANDIN_SCRIPTED, binding));
    // The loader hands out the same handle for a file it already holds. Without that, the counters
    // read through own would belong to another copy.
    EXPECT_EQ(binding.handle, own) << "the tool and the test share one loaded file";
    binding.start();
    ASSERT_EQ(isRunning(), 1);

    fl::UnbindLibrary(binding);
    EXPECT_EQ(isRunning(), 0);
    // Exactly one stop: the test never calls it, so the call must have come from UnbindLibrary.
    EXPECT_EQ(callCount("VEMO_Stop"), 1u);
    EXPECT_EQ(callCount("DllGetVersion"), 0u) << "the version query is looked up, never called";
    ::dlclose(own);
    // Closing our own reference unloads the file only if UnbindLibrary gave back the tool's
    // reference too.
    EXPECT_FALSE(IsLoaded(FL_STANDIN_PATH_STANDIN_SCRIPTED));
}

TEST_F(BindingTest, NothingHappensWithoutAFile) {
    TempFolder folder;
    const std::string missing = (folder.path() / fl::kLibraryFileName).string();
    char text[256] = "untouched";
    EXPECT_FALSE(fl::ReadLibraryFileVersion(missing, text));
    EXPECT_FALSE(fl::CheckLibraryVersion(missing));
    EXPECT_FALSE(fl::BindLibrary(missing, binding));
    ExpectAllEmpty(binding);
    fl::UnbindLibrary(binding);  // must be harmless when nothing is bound
    ExpectAllEmpty(binding);
}

// ---- damaged and foreign files ------------------------------------------

TEST_F(BindingTest, DamagedOrForeignFilesHaveNoVersion) {
    TempFolder folder;
    const std::vector<char> library = ReadAll(FL_STANDIN_PATH_STANDIN_V2190);
    // Makes sure the cuts below stay inside the file and differ from each other; the 64 bytes of
    // "header only" are exactly one ELF64 header.
    ASSERT_GT(library.size(), 1024u);
    const std::vector<std::pair<std::string, std::vector<char>>> files = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', '\n'}},
        {"header only", std::vector<char>(library.begin(), library.begin() + 64)},
        {"half", std::vector<char>(library.begin(), library.begin() + static_cast<std::ptrdiff_t>(
                                                                          library.size() / 2))},
        {"last byte cut", std::vector<char>(library.begin(), library.end() - 1)},
    };
    for (const auto& [name, bytes] : files) {
        const std::string path = folder.Write(name, bytes);
        char text[256];
        EXPECT_FALSE(fl::ReadLibraryFileVersion(path, text)) << name;
        EXPECT_FALSE(fl::CheckLibraryVersion(path)) << name;
    }
    // The intact copy reads fine, so the cuts above are what made them fail.
    EXPECT_TRUE(fl::CheckLibraryVersion(folder.Write("whole", library)));
    // A folder is not a file.
    EXPECT_FALSE(fl::CheckLibraryVersion(folder.path().string()));
}

// A minimal ELF64 file: header, one SHT_NOTE section holding note, and the
// section header table (a null section, then the note section).
struct TinyElf {
    // The fields are open so that a test can damage one of them before calling Bytes, which writes
    // them as they stand. The offsets and sizes are set only in the constructor, so a note that
    // changes length later no longer matches them.
    Elf64_Ehdr header{};
    std::vector<char> note;
    Elf64_Shdr noteSection{};

    TinyElf(std::vector<char> noteBytes) : note(std::move(noteBytes)) {
        std::memcpy(header.e_ident, ELFMAG, SELFMAG);
        header.e_ident[EI_CLASS] = ELFCLASS64;
        header.e_ident[EI_DATA] = ELFDATA2LSB;
        header.e_ident[EI_VERSION] = EV_CURRENT;
        header.e_type = ET_DYN;
        header.e_machine = EM_X86_64;
        header.e_version = EV_CURRENT;
        header.e_ehsize = sizeof(Elf64_Ehdr);
        header.e_shentsize = sizeof(Elf64_Shdr);
        // Counts the null section at index 0, which ELF reserves, and the note section.
        header.e_shnum = 2;
        // The table follows the note directly, so a note of 28 bytes puts it at 64 + 28 = 92.
        header.e_shoff = sizeof(Elf64_Ehdr) + note.size();
        noteSection.sh_type = SHT_NOTE;
        noteSection.sh_offset = sizeof(Elf64_Ehdr);
        noteSection.sh_size = note.size();
        noteSection.sh_addralign = 4;
    }

    // Sized once and filled in place: g++ 12 at -O3 takes an insert behind
    // the copied header for a write past it (-Warray-bounds).
    std::vector<char> Bytes() const {
        const Elf64_Shdr nullSection{};
        std::vector<char> bytes(sizeof header + note.size() + sizeof nullSection +
                                sizeof noteSection);
        char* at = bytes.data();
        // Captures the write position by reference, so each call continues where the last one
        // ended. The four sizes written add up to the length of the vector.
        const auto put = [&at](const void* from, std::size_t size) {
            std::memcpy(at, from, size);
            at += size;
        };
        // The order must agree with the offsets in the headers: the note right behind the ELF
        // header, then the table with the null section first.
        put(&header, sizeof header);
        put(note.data(), note.size());
        put(&nullSection, sizeof nullSection);
        put(&noteSection, sizeof noteSection);
        return bytes;
    }
};

// Builds one note: a 12-byte header, the owner with its zero, then the text. Owner "GNU" with the
// text "not ours" gives 12 + 4 + 12 = 28 bytes, the last part being 9 bytes padded to 12.
std::vector<char> MakeNote(const std::string& owner, std::uint32_t type, const std::string& text,
                           bool closingZero = true) {
    std::vector<char> name(owner.begin(), owner.end());
    name.push_back('\0');
    std::vector<char> desc(text.begin(), text.end());
    if (closingZero) desc.push_back('\0');
    // Takes the sizes before the padding is added, as ELF notes record the true lengths and the
    // reader rounds them up itself.
    Elf64_Nhdr header{static_cast<Elf64_Word>(name.size()), static_cast<Elf64_Word>(desc.size()),
                      type};
    std::vector<char> bytes(sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    name.resize(VEMO_NOTE_PAD4(name.size()), '\0');
    desc.resize(VEMO_NOTE_PAD4(desc.size()), '\0');
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.insert(bytes.end(), desc.begin(), desc.end());
    return bytes;
}

const std::string kGoodText = "FileVersion=2.1.1.1\nProductVersion=2.1.4.0\n";

TEST(VersionNoteReader, ReadsBothTextsOfAWellFormedNote) {
    TempFolder folder;
    // The reader has to step over this note by its padded sizes to reach ours; stopping at the
    // first note, or stepping by the unpadded 9 bytes, would miss it.
    std::vector<char> notes = MakeNote("GNU", 3, "not ours");  // another owner's note first
    const std::vector<char> ours =
        MakeNote(VEMO_VERSION_NOTE_OWNER, VEMO_VERSION_NOTE_TYPE, kGoodText);
    notes.insert(notes.end(), ours.begin(), ours.end());
    const auto texts = fl::ReadVersionNote(folder.Write("good", TinyElf(notes).Bytes()));
    ASSERT_TRUE(texts.has_value());
    EXPECT_EQ(texts->fileVersion, "2.1.1.1");
    EXPECT_EQ(texts->productVersion, "2.1.4.0");
}

// Each case starts from a file that would be read and changes one thing, so a failure points at
// the one check that is missing.
TEST(VersionNoteReader, RefusesMalformedFilesAndNotes) {
    TempFolder folder;
    const std::vector<char> good =
        MakeNote(VEMO_VERSION_NOTE_OWNER, VEMO_VERSION_NOTE_TYPE, kGoodText);
    struct Case {
        const char* name;
        std::vector<char> bytes;
    };
    std::vector<Case> cases;
    // Stores the finished bytes at once, so the damaged TinyElf may go out of scope right after.
    auto add = [&](const char* name, const TinyElf& elf) { cases.push_back({name, elf.Bytes()}); };

    add("other owner", TinyElf(MakeNote("Ostrem", VEMO_VERSION_NOTE_TYPE, kGoodText)));
    add("owner prefix", TinyElf(MakeNote("Ostre", VEMO_VERSION_NOTE_TYPE, kGoodText)));
    add("other type", TinyElf(MakeNote(VEMO_VERSION_NOTE_OWNER, 1, kGoodText)));
    // The text is 43 characters long, so padding to 44 adds a zero byte, but behind the stated
    // size of 43. That byte must not be taken for the terminator.
    add("no closing zero",
        TinyElf(MakeNote(VEMO_VERSION_NOTE_OWNER, VEMO_VERSION_NOTE_TYPE,
                         "FileVersion=2.1.1.1\nProductVersion=2.1.1.1\n", false)));
    add("no product version", TinyElf(MakeNote(VEMO_VERSION_NOTE_OWNER, VEMO_VERSION_NOTE_TYPE,
                                               "FileVersion=2.1.1.1\n")));
    {
        TinyElf elf(good);
        reinterpret_cast<Elf64_Nhdr*>(elf.note.data())->n_descsz = 0x7FFFFFF0;
        add("descriptor past the section", elf);
    }
    {
        TinyElf elf(good);
        // Rounding this size up to a multiple of 4 in 32 bits wraps to 0, so a bounds check made
        // after such a rounding would let it through.
        reinterpret_cast<Elf64_Nhdr*>(elf.note.data())->n_namesz = 0xFFFFFFFF;
        add("name past the section", elf);
    }
    {
        TinyElf elf(good);
        elf.noteSection.sh_offset = 1u << 30;
        add("section past the file", elf);
    }
    {
        TinyElf elf(good);
        // Offset plus size passes 2^64 and comes out small, so a check that simply adds the two
        // would accept a section far outside the file.
        elf.noteSection.sh_offset = ~std::uint64_t{0} - 8;
        add("section offset wraps", elf);
    }
    {
        TinyElf elf(good);
        elf.noteSection.sh_size = 1u << 30;
        add("section longer than the file", elf);
    }
    {
        TinyElf elf(good);
        // The offset is 2^64 - 17. Adding the two 64-byte entries wraps to 111, which lies inside
        // the file.
        elf.header.e_shoff = ~std::uint64_t{0} - 16;
        add("section table offset wraps", elf);
    }
    {
        TinyElf elf(good);
        // Three entries need 192 bytes, but only 128 follow the table offset.
        elf.header.e_shnum = 3;
        add("section table past the file", elf);
    }
    {
        TinyElf elf(good);
        // An entry takes 64 bytes, so a step of 16 would make the entries overlap.
        elf.header.e_shentsize = 16;
        add("section entries too small", elf);
    }
    {
        TinyElf elf(good);
        elf.header.e_ident[EI_CLASS] = ELFCLASS32;
        add("32-bit class", elf);
    }
    {
        TinyElf elf(good);
        elf.header.e_ident[EI_DATA] = ELFDATA2MSB;
        add("big-endian", elf);
    }
    {
        TinyElf elf(good);
        elf.noteSection.sh_type = SHT_PROGBITS;
        add("not a note section", elf);
    }
    // The same file untouched reads fine, so each change above is what is refused.
    ASSERT_TRUE(fl::ReadVersionNote(folder.Write("control", TinyElf(good).Bytes())).has_value());
    // Each case overwrites the same file, which works because it is read before the next one is
    // written.
    for (const Case& c : cases) {
        EXPECT_FALSE(fl::ReadVersionNote(folder.Write("case", c.bytes)).has_value()) << c.name;
    }
}

TEST_F(BindingTest, LongFileVersionIsCutTo255Characters) {
    TempFolder folder;
    // This makes 6 + 300 = 306 characters. The 256-byte buffer keeps the first 255, which are
    // "2.1.1." and 249 sevens, and its last byte for the terminator.
    const std::string longVersion = "2.1.1." + std::string(300, '7');
    const std::string path = folder.Write(
        "long", TinyElf(MakeNote(VEMO_VERSION_NOTE_OWNER, VEMO_VERSION_NOTE_TYPE,
                                 "FileVersion=" + longVersion + "\nProductVersion=2.1.1.1\n"))
                    .Bytes());
    char text[256];
    std::memset(text, 'x', sizeof text);
    ASSERT_TRUE(fl::ReadLibraryFileVersion(path, text));
    EXPECT_EQ(std::string(text), longVersion.substr(0, 255));
    // The cut loses only the tail, so the leading 2.1 still decides.
    EXPECT_TRUE(fl::CheckLibraryVersion(path));
}

// ---- where the file is looked for --------------------------------------

class CurrentFolder {
  public:
    // Changes the current folder for the whole process, not just for this scope, so tests using it
    // must not run beside others in one process.
    explicit CurrentFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    // Declare the guard after the TempFolder it enters: it is then destroyed first, and the
    // process has left the folder before that is deleted.
    ~CurrentFolder() { fs::current_path(previous_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

  private:
    fs::path previous_;
};

TEST(FindLibraryFile, TakesTheFirstAbsoluteFolderHoldingTheFile) {
    TempFolder empty;
    TempFolder first;
    TempFolder second;
    TempFolder decoy;  // holds a folder of that name, not a file
    // One byte is enough, because the search looks only for a file of that name and does not check
    // that it is a library.
    first.Write(fl::kLibraryFileName, {'x'});
    second.Write(fl::kLibraryFileName, {'x'});
    fs::create_directory(decoy.path() / fl::kLibraryFileName);
    const std::string inFirst = (first.path() / fl::kLibraryFileName).string();
    const std::string inSecond = (second.path() / fl::kLibraryFileName).string();

    EXPECT_EQ(
        fl::FindLibraryFile({empty.path().string(), first.path().string(), second.path().string()}),
        inFirst);
    EXPECT_EQ(fl::FindLibraryFile({decoy.path().string(), second.path().string()}), inSecond);
    // The closing slash must not be doubled in the result, as the paths are compared as text.
    EXPECT_EQ(fl::FindLibraryFile({first.path().string() + "/"}), inFirst);
    EXPECT_EQ(fl::FindLibraryFile({empty.path().string(), decoy.path().string()}), "");
    EXPECT_EQ(fl::FindLibraryFile({}), "");

    // Relative and empty folders name the current directory: never searched.
    const CurrentFolder inside(first.path());
    // The current folder does hold the file here, so searching any of these entries would return a
    // path instead of nothing.
    EXPECT_EQ(fl::FindLibraryFile({"", ".", "./", fl::kLibraryFileName}), "");
    EXPECT_EQ(fl::FindLibraryFile({".", second.path().string()}), inSecond);
}

TEST_F(BindingTest, ResolvedPathNeverPointsIntoTheCurrentFolder) {
    TempFolder current;
    current.Write(fl::kLibraryFileName, ReadAll(FL_STANDIN_PATH_STANDIN_V2190));
    const CurrentFolder inside(current.path());

    const std::string resolved = fl::ResolveLibraryPath();
    // An empty result is allowed, since the library need not be present in any of the searched
    // places. If one is found, it must lie beside the program, in the library folder next to the
    // program's folder, or in the install folder.
    if (!resolved.empty()) {
        EXPECT_EQ(resolved.front(), '/');
        EXPECT_NE(fs::path(resolved).parent_path(), current.path());
        const fs::path beside = fs::path(fl::RunningExecutablePath()).parent_path();
        const fs::path folder = fs::path(resolved).parent_path();
        EXPECT_TRUE(folder == beside || folder == beside.parent_path() / FL_RELATIVE_LIBDIR ||
                    folder == fs::path(FL_INSTALL_LIBDIR))
            << resolved;
    }
}

// The built library lands beside the programs, this test included: it is the
// file found first, and it carries the version the tool wants. (Not loaded
// here: loading it opens the module port.)
TEST_F(BindingTest, BuiltLibraryIsFoundBesideTheProgramWithTheRightVersion) {
    const fs::path beside = fs::path(fl::RunningExecutablePath()).parent_path();
    ASSERT_TRUE(fs::exists(beside / fl::kLibraryFileName)) << "libvemo.so.2 not built beside";
    const std::string resolved = fl::ResolveLibraryPath();
    EXPECT_EQ(resolved, (beside / fl::kLibraryFileName).string());
    char text[256];
    ASSERT_TRUE(fl::ReadLibraryFileVersion(resolved, text));
    EXPECT_STREQ(text, VEMO_VERSION_TEXT);
    EXPECT_TRUE(fl::CheckLibraryVersion(resolved));
    EXPECT_FALSE(IsLoaded(resolved));
}

TEST_F(BindingTest, ChosenPathMustBeAbsoluteAndEmptyMeansTheSearch) {
    EXPECT_EQ(fl::ResolveLibraryPath(FL_STANDIN_PATH_STANDIN_V2190), FL_STANDIN_PATH_STANDIN_V2190);
    // A bare file name is refused outright and does not fall back to the search.
    EXPECT_EQ(fl::ResolveLibraryPath(fl::kLibraryFileName), "");
    EXPECT_EQ(fl::ResolveLibraryPath(""), fl::ResolveLibraryPath());
    // The path chosen in the first call must not be remembered by later ones.
    EXPECT_NE(fl::ResolveLibraryPath(""), FL_STANDIN_PATH_STANDIN_V2190);
}

// A relative path handed straight to the binding would let the loader look in
// the current folder (or the system's folders): refused, with a good file there.
TEST_F(BindingTest, RelativePathsAreRefusedEvenWhereTheyNameAGoodFile) {
    TempFolder current;
    current.Write(fl::kLibraryFileName, ReadAll(FL_STANDIN_PATH_STANDIN_V2190));
    const CurrentFolder inside(current.path());
    // The "./" form matters because the loader treats a name with a slash as a path from the
    // current folder, and a bare name as one to look up in its own search folders.
    for (const std::string& relative :
         {std::string(fl::kLibraryFileName), "./" + std::string(fl::kLibraryFileName)}) {
        char text[256] = "untouched";
        EXPECT_FALSE(fl::ReadLibraryFileVersion(relative, text)) << relative;
        // A refused path must leave the caller's buffer as it was.
        EXPECT_STREQ(text, "untouched") << relative;
        EXPECT_FALSE(fl::CheckLibraryVersion(relative)) << relative;
        EXPECT_FALSE(fl::BindLibrary(relative, binding)) << relative;
        ExpectAllEmpty(binding);
    }
    EXPECT_FALSE(IsLoaded((current.path() / fl::kLibraryFileName).string()));
    // The same file by its absolute path is fine, so the form of the path is what was refused.
    EXPECT_TRUE(fl::CheckLibraryVersion((current.path() / fl::kLibraryFileName).string()));
}

// A file directly under the root gives "/", while an empty result means there is no absolute
// folder at all, so callers can tell the two apart.
TEST(FolderOfAbsolutePath, GivesTheFolderAndNothingForARelativePath) {
    struct Case {
        const char* path;
        const char* folder;
    };
    const Case cases[] = {
        {"/usr/bin/vemo", "/usr/bin"},
        {"/opt/fendal-ladrin/bin/fendal-ladrin", "/opt/fendal-ladrin/bin"},
        {"/vemo", "/"},
        {"", ""},
        {"vemo", ""},
        {"bin/vemo", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fl::FolderOfAbsolutePath(c.path), c.folder) << c.path;
}

TEST(RunningExecutablePath, IsThisTestProgram) {
    const std::string path = fl::RunningExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // Tied to the name the build gives this program; renaming the test program means changing it
    // here.
    EXPECT_EQ(fs::path(path).filename(), "library_binding_test");
    EXPECT_EQ(fl::RunningExecutableFolder(), fs::path(path).parent_path().string());
}

}  // namespace
