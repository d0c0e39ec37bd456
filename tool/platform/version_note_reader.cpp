#include "platform/version_note_reader.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "vemo/version_note.h"

namespace fl {
namespace {

// A version note is a few dozen bytes; a note section far larger than this is
// not one of ours and is not worth reading.
constexpr std::uint64_t kMaxNoteSectionSize = 64 * 1024;

class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool IsOpenRegularFile() {
        struct stat info {};
        if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return false;
        size_ = static_cast<std::uint64_t>(info.st_size);
        return true;
    }

    bool Contains(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }

    // Reads exactly length bytes at offset, or fails when any of them lies
    // outside the file.
    bool ReadAt(std::uint64_t offset, void* buffer, std::uint64_t length) const {
        if (!Contains(offset, length)) return false;
        auto* out = static_cast<char*>(buffer);
        while (length > 0) {
            const ssize_t got = ::pread(fd_, out, length, static_cast<off_t>(offset));
            if (got <= 0) return false;
            out += got;
            offset += static_cast<std::uint64_t>(got);
            length -= static_cast<std::uint64_t>(got);
        }
        return true;
    }

  private:
    int fd_;
    std::uint64_t size_ = 0;
};

bool IsLittleEndianElf64(const Elf64_Ehdr& header) {
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_ident[EI_DATA] == ELFDATA2LSB &&
           header.e_shentsize >= sizeof(Elf64_Shdr);
}

// The text after "key=" up to the end of its line, when the line is present.
std::optional<std::string> ValueOf(std::string_view text, std::string_view key) {
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        if (line.size() > key.size() && line.substr(0, key.size()) == key &&
            line[key.size()] == '=') {
            return std::string(line.substr(key.size() + 1));
        }
        lineStart = lineEnd + 1;
    }
    return std::nullopt;
}

std::optional<VersionTexts> ParseNoteText(std::string_view descriptor) {
    // The text ends at its zero byte; a descriptor without one is not trusted.
    const std::size_t end = descriptor.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view text = descriptor.substr(0, end);
    auto fileVersion = ValueOf(text, "FileVersion");
    auto productVersion = ValueOf(text, "ProductVersion");
    if (!fileVersion || !productVersion) return std::nullopt;
    return VersionTexts{std::move(*fileVersion), std::move(*productVersion)};
}

// Computed in 64 bits, so a size near 2^32 can't wrap to a small one.
std::uint64_t PaddedToFour(std::uint32_t size) {
    return (std::uint64_t{size} + 3) & ~std::uint64_t{3};
}

// Walks the notes of one SHT_NOTE section's bytes for ours.
std::optional<VersionTexts> FindVersionNote(const std::vector<char>& section) {
    constexpr std::string_view kOwner(VEMO_VERSION_NOTE_OWNER, sizeof(VEMO_VERSION_NOTE_OWNER));
    std::size_t at = 0;
    while (section.size() - at >= sizeof(Elf64_Nhdr)) {
        Elf64_Nhdr note;
        std::memcpy(&note, section.data() + at, sizeof note);
        at += sizeof note;
        const std::uint64_t nameSpace = PaddedToFour(note.n_namesz);
        const std::uint64_t descSpace = PaddedToFour(note.n_descsz);
        if (nameSpace > section.size() - at) return std::nullopt;
        const std::string_view name(section.data() + at, note.n_namesz);
        at += nameSpace;
        if (descSpace > section.size() - at) return std::nullopt;
        const std::string_view descriptor(section.data() + at, note.n_descsz);
        at += descSpace;
        if (note.n_type == VEMO_VERSION_NOTE_TYPE && name == kOwner) {
            return ParseNoteText(descriptor);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<VersionTexts> ReadVersionNote(const std::string& path) {
    ReadOnlyFile file(path);
    if (!file.IsOpenRegularFile()) return std::nullopt;

    Elf64_Ehdr header;
    if (!file.ReadAt(0, &header, sizeof header) || !IsLittleEndianElf64(header)) {
        return std::nullopt;
    }
    // The whole section header table must lie in the file: a cut-off file is
    // refused as a whole, even when the note itself survived.
    const std::uint64_t tableSize = std::uint64_t{header.e_shnum} * header.e_shentsize;
    if (!file.Contains(header.e_shoff, tableSize)) return std::nullopt;
    for (std::uint64_t index = 0; index < header.e_shnum; ++index) {
        Elf64_Shdr sectionHeader;
        if (!file.ReadAt(header.e_shoff + index * header.e_shentsize, &sectionHeader,
                         sizeof sectionHeader)) {
            return std::nullopt;
        }
        if (sectionHeader.sh_type != SHT_NOTE || sectionHeader.sh_size > kMaxNoteSectionSize) {
            continue;
        }
        std::vector<char> section(sectionHeader.sh_size);
        if (!file.ReadAt(sectionHeader.sh_offset, section.data(), section.size())) continue;
        if (auto texts = FindVersionNote(section)) return texts;
    }
    return std::nullopt;
}

std::string RunningExecutablePath() {
    std::array<char, 4096> buffer{};
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return {};
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string FolderOfAbsolutePath(const std::string& path) {
    if (path.empty() || path.front() != '/') return {};
    const std::size_t slash = path.rfind('/');
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string RunningExecutableFolder() { return FolderOfAbsolutePath(RunningExecutablePath()); }

}  // namespace fl
