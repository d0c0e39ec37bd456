// The library file as a loader and the tool see it, read without loading it:
// exactly the nine exports and the extensions, each in its version node, the
// SONAME, and the version note. And a program built against the header,
// which must export nothing of it.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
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

// A symbol the dynamic symbol table defines for others to use.
struct DynamicSymbol {
    std::string name;
    unsigned type;
    unsigned visibility;
    std::string version;  // the version node it is bound to; empty when unversioned
};

// Names of the version definitions by their index, the file's own (base) one left out,
// and each one's parent (the node it inherits), empty for none.
struct VersionNodes {
    std::map<std::uint16_t, std::string> names;
    std::map<std::string, std::string> parents;
};

VersionNodes ReadVersionNodes(const ElfFile& elf) {
    VersionNodes nodes;
    const auto verdef = FindSection(elf, SHT_GNU_verdef);
    if (!verdef) return nodes;
    const auto sections = elf.Sections();
    if (verdef->sh_link >= sections.size()) return nodes;
    const Elf64_Shdr& strings = sections[verdef->sh_link];
    std::uint64_t at = verdef->sh_offset;
    for (std::uint64_t i = 0; i < verdef->sh_info; ++i) {
        Elf64_Verdef definition{};
        if (!elf.Read(at, definition)) return {};
        std::vector<std::string> names;  // its own name, then its parent's
        std::uint64_t auxAt = at + definition.vd_aux;
        for (std::uint16_t a = 0; a < definition.vd_cnt; ++a) {
            Elf64_Verdaux aux{};
            if (!elf.Read(auxAt, aux)) return {};
            names.push_back(elf.String(strings, aux.vda_name));
            auxAt += aux.vda_next;
        }
        if ((definition.vd_flags & VER_FLG_BASE) == 0 && !names.empty()) {
            nodes.names[definition.vd_ndx] = names[0];
            nodes.parents[names[0]] = names.size() > 1 ? names[1] : "";
        }
        if (definition.vd_next == 0) break;
        at += definition.vd_next;
    }
    return nodes;
}

// Every defined symbol of the dynamic symbol table that is not local.
std::vector<DynamicSymbol> DefinedDynamicSymbols(const ElfFile& elf) {
    std::vector<DynamicSymbol> symbols;
    const auto dynsym = FindSection(elf, SHT_DYNSYM);
    if (!dynsym) {
        ADD_FAILURE() << "no dynamic symbol table";
        return symbols;
    }
    const auto sections = elf.Sections();
    if (dynsym->sh_link >= sections.size()) {
        ADD_FAILURE() << "no string table for the dynamic symbols";
        return symbols;
    }
    const Elf64_Shdr& names = sections[dynsym->sh_link];
    const auto versym = FindSection(elf, SHT_GNU_versym);
    const VersionNodes nodes = ReadVersionNodes(elf);
    for (std::uint64_t index = 0; (index + 1) * sizeof(Elf64_Sym) <= dynsym->sh_size; ++index) {
        Elf64_Sym symbol{};
        if (!elf.Read(dynsym->sh_offset + index * sizeof(Elf64_Sym), symbol)) {
            ADD_FAILURE() << "dynamic symbol " << index << " lies past the end of the file";
            return symbols;
        }
        if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_BIND(symbol.st_info) == STB_LOCAL) continue;
        DynamicSymbol defined{names.sh_type == SHT_STRTAB ? elf.String(names, symbol.st_name) : "",
                              ELF64_ST_TYPE(symbol.st_info), ELF64_ST_VISIBILITY(symbol.st_other),
                              ""};
        Elf64_Half version = 0;
        if (versym && elf.Read(versym->sh_offset + index * sizeof(Elf64_Half), version)) {
            const auto node = nodes.names.find(version & 0x7fff);
            if (node != nodes.names.end()) defined.version = node->second;
        }
        symbols.push_back(defined);
    }
    return symbols;
}

class LibraryFile : public ::testing::Test {
  protected:
    // The name the tool loads; the link resolves to the versioned file.
    ElfFile elf_{VEMO_LIBRARY_FILE};

    // A fatal failure here keeps the test body from running, so the tests can rely on a valid
    // header.
    void SetUp() override { ASSERT_TRUE(elf_.Valid()) << VEMO_LIBRARY_FILE; }
};

// The nine functions form the first node; each extension came later, in a
// node of its own that inherits the one before.
TEST_F(LibraryFile, ExportsTheNineFunctionsAndTheExtensionsEachInItsVersionNode) {
    std::map<std::string, std::string> functions;  // name -> version node
    std::set<std::string> nodeSymbols;             // the nodes' own absolute symbols
    for (const DynamicSymbol& symbol : DefinedDynamicSymbols(elf_)) {
        EXPECT_EQ(symbol.visibility, STV_DEFAULT) << symbol.name;
        if (symbol.type == STT_FUNC) {
            functions[symbol.name] = symbol.version;
        } else if (symbol.type == STT_OBJECT && symbol.name == symbol.version) {
            nodeSymbols.insert(symbol.name);
        } else {
            ADD_FAILURE() << "exports " << symbol.name << " of type " << symbol.type;
        }
    }
    const std::map<std::string, std::string> expected = {
        {"VEMO_Start", "VEMO_2.1"},
        {"VEMO_Stop", "VEMO_2.1"},
        {"VEMO_RegisterCallBack", "VEMO_2.1"},
        {"VEMO_SendModuleScan", "VEMO_2.1"},
        {"VEMO_GetResponse", "VEMO_2.1"},
        {"VEMO_SendConfigure", "VEMO_2.1"},
        {"VEMO_SetNetworkDevice", "VEMO_2.1"},
        {"VEMO_SendWink", "VEMO_2.1"},
        {"DllGetVersion", "VEMO_2.1"},
        {"VEMO_GetReceiveBufferSize", "VEMO_2.1.1"},
        {"VEMO_RegisterCallBackWithContext", "VEMO_2.1.2"},
    };
    EXPECT_EQ(functions, expected);
    const std::map<std::string, std::string> parents = {
        {"VEMO_2.1", ""}, {"VEMO_2.1.1", "VEMO_2.1"}, {"VEMO_2.1.2", "VEMO_2.1.1"}};
    EXPECT_EQ(ReadVersionNodes(elf_).parents, parents);
    // The linker may or may not give each node a symbol of its own; none other is allowed.
    for (const std::string& node : nodeSymbols) EXPECT_EQ(parents.count(node), 1u) << node;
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

// A program that includes vemo.h and even defines functions of that name,
// built with hidden visibility, keeps them to itself: the header marks
// declarations for export only in the library's own build.
TEST(HeaderConsumer, ExportsNothingOfTheHeader) {
    const ElfFile consumer(VEMO_HEADER_CONSUMER_FILE);
    ASSERT_TRUE(consumer.Valid()) << VEMO_HEADER_CONSUMER_FILE;
    std::vector<std::string> exported;
    for (const DynamicSymbol& symbol : DefinedDynamicSymbols(consumer)) {
        exported.push_back(symbol.name);
    }
    EXPECT_EQ(exported, std::vector<std::string>{});
}

}  // namespace
