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

constexpr int kRequiredMajor = 2;
constexpr int kRequiredMinor = 1;

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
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

std::string FindLibraryFile(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        // Only absolute folders: a relative one would name the current directory.
        if (!IsAbsolute(folder)) continue;
        std::string candidate = folder;
        if (candidate.back() != '/') candidate += '/';
        candidate += kLibraryFileName;
        if (IsRegularFile(candidate)) return candidate;
    }
    return {};
}

std::string ResolveLibraryPath(const std::string& chosenPath) {
    if (!chosenPath.empty()) return IsAbsolute(chosenPath) ? chosenPath : std::string();
    const std::string executableFolder = RunningExecutableFolder();
    // The executable's path has its links resolved, so the folder above its
    // own is the install's prefix. Without a known executable there is none.
    const std::string installFolder =
        executableFolder.empty() ? std::string()
                                 : FolderOfAbsolutePath(executableFolder) + "/" FL_RELATIVE_LIBDIR;
    return FindLibraryFile({executableFolder, installFolder, FL_INSTALL_LIBDIR});
}

bool ReadLibraryFileVersion(const std::string& path, char (&text)[256]) {
    if (!IsAbsolute(path)) return false;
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

bool CheckLibraryVersion(const std::string& path) {
    char text[256];
    int major = 0;
    int minor = 0;
    int build = 0;
    return ReadLibraryFileVersion(path, text) && ParseVersionNumbers(text, major, minor, build) &&
           major == kRequiredMajor && minor == kRequiredMinor;
}

bool BindLibrary(const std::string& path, LibraryBinding& binding) {
    if (binding.handle != nullptr) return true;
    if (!IsAbsolute(path)) return false;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return false;

    LibraryBinding bound;
    bound.handle = handle;
    const bool complete =
        LookUp(handle, "DllGetVersion", bound.getVersion) &&
        LookUp(handle, "VEMO_Start", bound.start) && LookUp(handle, "VEMO_Stop", bound.stop) &&
        LookUp(handle, "VEMO_RegisterCallBack", bound.registerCallBack) &&
        LookUp(handle, "VEMO_SendModuleScan", bound.sendModuleScan) &&
        LookUp(handle, "VEMO_GetResponse", bound.getResponse) &&
        LookUp(handle, "VEMO_SendConfigure", bound.sendConfigure) &&
        LookUp(handle, "VEMO_SetNetworkDevice", bound.setNetworkDevice) &&
        LookUp(handle, "VEMO_SendWink", bound.sendWink) &&
        LookUp(handle, "VEMO_RegisterCallBackWithContext", bound.registerCallBackWithContext);
    if (!complete) {
        ::dlclose(handle);
        return false;
    }
    (void)LookUp(handle, "VEMO_GetReceiveBufferSize", bound.getReceiveBufferSize);
    binding = bound;
    return true;
}

void UnbindLibrary(LibraryBinding& binding) {
    if (binding.stop != nullptr) binding.stop();
    if (binding.handle != nullptr) ::dlclose(binding.handle);
    binding = LibraryBinding{};
}

}  // namespace fl
