#include "platform/library_binding.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/version_note_reader.h"

namespace fl {
namespace {

LibraryBinding g_library;
std::string g_overridePath;

constexpr int kRequiredMajor = 2;
constexpr int kRequiredMinor = 1;

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash == 0 ? 1 : slash);
}

// Like atoi: leading white space and a sign allowed, reading stops at the
// first non-digit; out-of-range values are clamped instead of undefined.
int ReadLeadingNumber(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int>(value);
}

// Splits buffer in place like strtok: runs of separators count as one and
// leading ones are skipped. Gives at most three parts.
std::vector<char*> SplitInPlace(char* buffer, const char* separators) {
    std::vector<char*> parts;
    char* rest = nullptr;
    for (char* part = strtok_r(buffer, separators, &rest); part != nullptr && parts.size() < 3;
         part = strtok_r(nullptr, separators, &rest)) {
        parts.push_back(part);
    }
    return parts;
}

template <typename Function>
bool LookUp(void* handle, const char* name, Function& entry) {
    void* address = ::dlsym(handle, name);
    static_assert(sizeof(address) == sizeof(entry));
    std::memcpy(&entry, &address, sizeof entry);
    return address != nullptr;
}

}  // namespace

LibraryBinding& Library() { return g_library; }

std::string FindLibraryFile(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        // Only absolute folders: a relative one would name the current directory.
        if (folder.empty() || folder.front() != '/') continue;
        std::string candidate = folder;
        if (candidate.back() != '/') candidate += '/';
        candidate += kLibraryFileName;
        if (IsRegularFile(candidate)) return candidate;
    }
    return {};
}

std::string ResolveLibraryPath() {
    if (!g_overridePath.empty()) {
        return g_overridePath.front() == '/' ? g_overridePath : std::string();
    }
    return FindLibraryFile({FolderOf(RunningExecutablePath()), FL_INSTALL_LIBDIR});
}

void OverrideLibraryPath(const std::string& path) { g_overridePath = path; }

bool ReadLibraryFileVersion(char (&text)[256]) {
    const std::string path = ResolveLibraryPath();
    if (path.empty()) return false;
    const auto versions = ReadVersionNote(path);
    if (!versions) return false;
    const std::size_t length = std::min(versions->fileVersion.size(), sizeof text - 1);
    std::memcpy(text, versions->fileVersion.data(), length);
    text[length] = '\0';
    return true;
}

bool ParseVersionNumbers(const char* text, int& major, int& minor, int& build) {
    if (text == nullptr) return false;
    // A working copy: splitting cuts it, and the second split sees only what
    // the first one left of its start, up to the end of the first part.
    std::vector<char> buffer(text, text + std::strlen(text) + 1);
    std::vector<char*> parts = SplitInPlace(buffer.data(), ".");
    if (parts.size() < 3) parts = SplitInPlace(buffer.data(), ",");
    if (parts.size() < 3) return false;
    major = ReadLeadingNumber(parts[0]);
    minor = ReadLeadingNumber(parts[1]);
    build = ReadLeadingNumber(parts[2]);
    return true;
}

bool CheckLibraryVersion() {
    char text[256];
    int major = 0;
    int minor = 0;
    int build = 0;
    return ReadLibraryFileVersion(text) && ParseVersionNumbers(text, major, minor, build) &&
           major == kRequiredMajor && minor == kRequiredMinor;
}

bool BindLibrary() {
    if (g_library.handle != nullptr) return true;
    const std::string path = ResolveLibraryPath();
    if (path.empty()) return false;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return false;

    LibraryBinding bound;
    bound.handle = handle;
    const bool complete = LookUp(handle, "DllGetVersion", bound.getVersion) &&
                          LookUp(handle, "VEMO_Start", bound.start) &&
                          LookUp(handle, "VEMO_Stop", bound.stop) &&
                          LookUp(handle, "VEMO_RegisterCallBack", bound.registerCallBack) &&
                          LookUp(handle, "VEMO_SendModuleScan", bound.sendModuleScan) &&
                          LookUp(handle, "VEMO_GetResponse", bound.getResponse) &&
                          LookUp(handle, "VEMO_SendConfigure", bound.sendConfigure) &&
                          LookUp(handle, "VEMO_SetNetworkDevice", bound.setNetworkDevice) &&
                          LookUp(handle, "VEMO_SendWink", bound.sendWink);
    if (!complete) {
        ::dlclose(handle);
        return false;
    }
    g_library = bound;
    return true;
}

void UnbindLibrary() {
    if (g_library.stop != nullptr) g_library.stop();
    if (g_library.handle != nullptr) ::dlclose(g_library.handle);
    g_library = LibraryBinding{};
}

}  // namespace fl
