// The library file as a loader and the tool see it, read without loading it:
// exactly the nine exports and the receive-buffer query, the SONAME, and the version note.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "vemo/version_note.h"

namespace {

// A bounds-checked view of a 64-bit ELF file; every read past the end is a
// test failure, not a crash.
class ElfFile {
  public:
    // A file that can't be opened leaves bytes_ empty; Valid() then returns false because its
    // first Read() fails.
    explicit ElfFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The check of e_shentsize matters to Sections(), which steps through the header table by
    // sizeof(Elf64_Shdr).
    bool Valid() const {
        Elf64_Ehdr header{};
        return Read(0, header) && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
               header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_shentsize == sizeof(Elf64_Shdr);
    }

    // All or nothing: if one section header lies past the end of the file, the result is empty
    // rather than a shortened list, so indexes into it always match the file's own section
    // numbers.
    std::vector<Elf64_Shdr> Sections() const {
        Elf64_Ehdr header{};
        std::vector<Elf64_Shdr> sections;
        if (!Read(0, header)) return sections;
        for (std::uint16_t i = 0; i < header.e_shnum; ++i) {
            Elf64_Shdr section{};
            if (!Read(header.e_shoff + i * sizeof(Elf64_Shdr), section)) return {};
            sections.push_back(section);
        }
        return sections;
    }

    // Section names sit in a string table of their own: e_shstrndx is the index of that table's
    // section and sh_name the offset of the text within it. An index outside the list gives an
    // empty name.
    std::string SectionName(const Elf64_Shdr& section) const {
        Elf64_Ehdr header{};
        const auto sections = Sections();
        if (!Read(0, header) || header.e_shstrndx >= sections.size()) return {};
        return String(sections[header.e_shstrndx], section.sh_name);
    }

    // The zero-ended text at offset within a string table section.
    std::string String(const Elf64_Shdr& table, std::uint64_t offset) const {
        std::string text;
        // Stops at the zero byte, the end of the table or the end of the file, whichever comes
        // first, so a text without a closing zero can't run into the next section.
        for (std::uint64_t at = table.sh_offset + offset;
             at < bytes_.size() && offset < table.sh_size && bytes_[at] != '\0'; ++at, ++offset) {
            text.push_back(bytes_[at]);
        }
        return text;
    }

    template <typename T>
    bool Read(std::uint64_t offset, T& out) const {
        // Compares by subtraction because offset + sizeof(T) could wrap around for a huge offset
        // taken from the file. With 100 bytes and offset 60, 40 remain, so a 64-byte header is
        // refused and out stays as it was.
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return false;
        // Copying avoids reading a struct through a pointer that may not be aligned for it.
        std::memcpy(&out, bytes_.data() + offset, sizeof(T));
        return true;
    }

    const std::vector<char>& Bytes() const { return bytes_; }

  private:
    std::vector<char> bytes_;
};

// Returns the first section of the type; an empty name matches whatever the section is called.
std::optional<Elf64_Shdr> FindSection(const ElfFile& elf, std::uint32_t type,
                                      const std::string& name = {}) {
    for (const Elf64_Shdr& section : elf.Sections()) {
        if (section.sh_type == type && (name.empty() || elf.SectionName(section) == name)) {
            return section;
        }
    }
    return std::nullopt;
}

class LibraryFile : public ::testing::Test {
  protected:
    // The name the tool loads; the link resolves to the versioned file.
    ElfFile elf_{VEMO_LIBRARY_FILE};

    // A fatal failure here keeps the test body from running, so the tests can rely on a valid
    // header.
    void SetUp() override { ASSERT_TRUE(elf_.Valid()) << VEMO_LIBRARY_FILE; }
};

TEST_F(LibraryFile, ExportsExactlyTheNineFunctions) {
    const auto dynsym = FindSection(elf_, SHT_DYNSYM);
    ASSERT_TRUE(dynsym);
    const auto sections = elf_.Sections();
    // For a symbol table, sh_link is the index of the section with its names, so it must be in
    // range before it is used.
    ASSERT_LT(dynsym->sh_link, sections.size());
    const Elf64_Shdr& names = sections[dynsym->sh_link];

    std::set<std::string> defined;
    for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= dynsym->sh_size; at += sizeof(Elf64_Sym)) {
        Elf64_Sym symbol{};
        ASSERT_TRUE(elf_.Read(dynsym->sh_offset + at, symbol));
        // Undefined symbols are the library's imports, and local ones can't be linked against from
        // outside. The empty entry that opens every symbol table is undefined too and drops out
        // here.
        if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_BIND(symbol.st_info) == STB_LOCAL) continue;
        const std::string name =
            names.sh_type == SHT_STRTAB ? elf_.String(names, symbol.st_name) : "";
        EXPECT_EQ(ELF64_ST_TYPE(symbol.st_info), STT_FUNC) << name;
        EXPECT_EQ(ELF64_ST_VISIBILITY(symbol.st_other), STV_DEFAULT) << name;
        defined.insert(name);
    }
    const std::set<std::string> expected = {"VEMO_Start",
                                            "VEMO_Stop",
                                            "VEMO_RegisterCallBack",
                                            "VEMO_SendModuleScan",
                                            "VEMO_GetResponse",
                                            "VEMO_SendConfigure",
                                            "VEMO_SetNetworkDevice",
                                            "VEMO_SendWink",
                                            "DllGetVersion",
                                            "VEMO_GetReceiveBufferSize"};
    // Comparing whole sets catches an export too many as well as one that is missing.
    EXPECT_EQ(defined, expected);
}

TEST_F(LibraryFile, NamesItselfLibvemoSo2) {
    const auto dynamic = FindSection(elf_, SHT_DYNAMIC);
    ASSERT_TRUE(dynamic);
    const auto sections = elf_.Sections();
    ASSERT_LT(dynamic->sh_link, sections.size());
    std::vector<std::string> sonames;
    for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic->sh_size;
         at += sizeof(Elf64_Dyn)) {
        Elf64_Dyn entry{};
        ASSERT_TRUE(elf_.Read(dynamic->sh_offset + at, entry));
        // DT_NULL ends the dynamic array; the section may hold unused entries after it.
        if (entry.d_tag == DT_NULL) break;
        if (entry.d_tag == DT_SONAME) {
            sonames.push_back(elf_.String(sections[dynamic->sh_link], entry.d_un.d_val));
        }
    }
    // Gathered in a list so that a missing SONAME and a repeated one both fail.
    EXPECT_EQ(sonames, std::vector<std::string>{"libvemo.so.2"});
}

TEST_F(LibraryFile, CarriesFileAndProductVersion2111) {
    const auto section = FindSection(elf_, SHT_NOTE, VEMO_VERSION_NOTE_SECTION);
    ASSERT_TRUE(section) << "no section " << VEMO_VERSION_NOTE_SECTION;

    std::vector<std::string> descriptors;
    std::uint64_t at = section->sh_offset;
    const std::uint64_t end = section->sh_offset + section->sh_size;
    // A note is a header of three 32-bit words, 12 bytes, then the name and the descriptor, each
    // padded to a multiple of 4. A name size of 5 therefore moves the descriptor to 8 bytes after
    // name_at.
    while (at + 12 <= end) {
        std::uint32_t sizes[3] = {};  // name size, descriptor size, type
        ASSERT_TRUE(elf_.Read(at, sizes));
        const std::uint64_t name_at = at + 12;
        const std::uint64_t desc_at = name_at + VEMO_NOTE_PAD4(sizes[0]);
        const std::uint64_t next = desc_at + VEMO_NOTE_PAD4(sizes[1]);
        // The strings below are copied straight from Bytes() without the check in Read(), so the
        // note has to end within its section first.
        ASSERT_LE(next, end);
        const std::string owner(elf_.Bytes().data() + name_at, sizes[0]);
        // The name size stored in a note counts the closing zero, hence sizeof and an explicit
        // length instead of a plain text comparison.
        if (owner == std::string(VEMO_VERSION_NOTE_OWNER, sizeof VEMO_VERSION_NOTE_OWNER) &&
            sizes[2] == VEMO_VERSION_NOTE_TYPE) {
            descriptors.emplace_back(elf_.Bytes().data() + desc_at, sizes[1]);
        }
        at = next;
    }
    ASSERT_EQ(descriptors.size(), 1u);
    // The length is given because the text ends in a zero byte that belongs to the descriptor: 20
    // + 23 characters for the two lines, plus 1, make 44.
    EXPECT_EQ(descriptors[0], std::string("FileVersion=2.1.1.1\nProductVersion=2.1.1.1\n\0", 44));
}

}  // namespace
