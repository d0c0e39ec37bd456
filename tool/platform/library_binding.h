// The tool's view of the discovery library: which file it is, the version that
// file records, and the nine entry points every window calls through.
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

// Every member null until BindLibrary succeeds; all set, or all null.
struct LibraryBinding {
    void* handle = nullptr;
    DllGetVersionFn getVersion = nullptr;  // must exist; never called
    VEMO_StartFn start = nullptr;
    VEMO_StopFn stop = nullptr;
    VEMO_RegisterCallBackFn registerCallBack = nullptr;
    VEMO_SendModuleScanFn sendModuleScan = nullptr;
    VEMO_GetResponseFn getResponse = nullptr;
    VEMO_SendConfigureFn sendConfigure = nullptr;
    VEMO_SetNetworkDeviceFn setNetworkDevice = nullptr;
    VEMO_SendWinkFn sendWink = nullptr;
};

// The program's one binding.
LibraryBinding& Library();

// The absolute path of libvemo.so.2: beside the running executable, else in the
// install's library folder. Never the current directory. Empty when not found.
std::string ResolveLibraryPath();

// The first of folders that holds a regular file libvemo.so.2, as an absolute
// path; relative or empty folders are skipped. Empty when none holds it.
std::string FindLibraryFile(const std::vector<std::string>& folders);

// Makes ResolveLibraryPath give path instead of searching (tests point the tool
// at a stand-in library this way). An empty path restores the search.
void OverrideLibraryPath(const std::string& path);

// The FileVersion text recorded in the resolved file, read without loading it.
// At most 255 characters, always NUL-terminated. False when the file is
// missing, is not an ELF file, or carries no version note.
bool ReadLibraryFileVersion(char (&text)[256]);

// Three numbers from "2.1.1.1" or "2, 1, 1, 1"; false when fewer than three.
bool ParseVersionNumbers(const char* text, int& major, int& minor, int& build);

// True when the file's version reads major 2, minor 1 (build not compared).
// A version that cannot be read counts as wrong.
bool CheckLibraryVersion();

// Loads the resolved file and looks up the nine exports: all or nothing.
bool BindLibrary();

// Stops the engine when bound, unloads the file, empties the binding.
// Does nothing when not bound.
void UnbindLibrary();

}  // namespace fl
