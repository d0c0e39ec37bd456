// The tool's view of the discovery library: which file it is, the version that
// file records, the nine entry points every window calls through, the
// callback registration with a context that the window needs as well, and the
// optional ones a library may lack.
//
// The library is loaded at run time, never linked, so a wrong or damaged file
// is refused with a message instead of stopping the program at start.
#pragma once

#include <string>
#include <vector>

#include "vemo/vemo.h"

namespace fl {

// The file name the tool looks for; resolved to one absolute path before use.
inline constexpr const char* kLibraryFileName = "libvemo.so.2";

// Every member null until BindLibrary succeeds; then the nine and
// registerCallBackWithContext are set, and an optional entry point is set when
// the library has it. The window that binds it hands it to the widgets that
// call the library.
struct LibraryBinding {
    void* handle = nullptr;
    DllGetVersionFn getVersion = nullptr;  // must exist; only vemo --version calls it
    VEMO_StartFn start = nullptr;
    VEMO_StopFn stop = nullptr;
    VEMO_RegisterCallBackFn registerCallBack = nullptr;
    VEMO_SendModuleScanFn sendModuleScan = nullptr;
    VEMO_GetResponseFn getResponse = nullptr;
    VEMO_SendConfigureFn sendConfigure = nullptr;
    VEMO_SetNetworkDeviceFn setNetworkDevice = nullptr;
    VEMO_SendWinkFn sendWink = nullptr;
    // Required as well: it ships with the nine, and the window has no other way
    // to its callback's context.
    VEMO_RegisterCallBackWithContextFn registerCallBackWithContext = nullptr;
    VEMO_GetReceiveBufferSizeFn getReceiveBufferSize = nullptr;  // optional
};

// The absolute path of libvemo.so.2: chosenPath when one is given (tests choose
// a stand-in library), else the file beside the running executable, else the
// one in the library folder of the install the executable lies in (../lib/...),
// else the one in the folder it was built to be installed into. Never the
// current directory: a relative chosenPath gives an empty path, as does a
// search that finds nothing.
std::string ResolveLibraryPath(const std::string& chosenPath = {});

// The first of folders that holds a regular file libvemo.so.2, as an absolute
// path; relative or empty folders are skipped. Empty when none holds it.
std::string FindLibraryFile(const std::vector<std::string>& folders);

// The FileVersion text recorded in the file at path, read without loading it.
// At most 255 characters, always NUL-terminated. False when path is not
// absolute, the file is missing, is not an ELF file, or carries no version note.
bool ReadLibraryFileVersion(const std::string& path, char (&text)[256]);

// Three numbers from "2.1.1.1" or "2, 1, 1, 1"; false when fewer than three.
bool ParseVersionNumbers(const char* text, int& major, int& minor, int& build);

// True when the version of the file at path reads major 2, minor 1 (build not
// compared). A version that cannot be read counts as wrong.
bool CheckLibraryVersion(const std::string& path);

// Loads the file at path into binding and looks up the nine exports and
// VEMO_RegisterCallBackWithContext: all or nothing; then the optional ones. A relative path is
// refused, since the loader would look for it in the current directory or the system's folders.
// True at once when binding is bound already.
bool BindLibrary(const std::string& path, LibraryBinding& binding);

// Stops the engine when bound, unloads the file, empties the binding.
// Does nothing when not bound.
void UnbindLibrary(LibraryBinding& binding);

}  // namespace fl
