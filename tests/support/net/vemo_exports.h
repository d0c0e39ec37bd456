// The discovery library loaded by absolute path with dlopen and its
// exports resolved, as a program that loads it at run time does. Loading runs
// the library's load hook (slot 0 on any address) in the namespace of the
// calling thread, so load it after entering the namespace it should work in;
// the destructor unloads it again.
#pragma once

#include <string>

#include "vemo/vemo.h"

namespace fl::test {

// libvemo.so.2 of this build.
std::string VemoLibraryPath();

// Whether the library at path is loaded in this process now, by anyone.
bool VemoLibraryResident(const std::string& path = VemoLibraryPath());

// A record's MAC as the simulator writes it: "02-1A-2B-3C-00-01".
std::string MacText(const MacAddress& mac);

class VemoExports {
  public:
    explicit VemoExports(const std::string& path = VemoLibraryPath());
    ~VemoExports();
    VemoExports(const VemoExports&) = delete;
    VemoExports& operator=(const VemoExports&) = delete;

    // Empty when the library was loaded and all its exports were found.
    const std::string& error() const { return error_; }

    // Unloads at once, without the VEMO_Stop and callback reset the destructor
    // does first: what a program that forgot to stop the engine does. The
    // exports are gone with it: only destroy the object afterwards.
    void UnloadWithoutStop();

    VEMO_StartFn Start = nullptr;
    VEMO_StopFn Stop = nullptr;
    VEMO_RegisterCallBackFn RegisterCallBack = nullptr;
    VEMO_SendModuleScanFn SendModuleScan = nullptr;
    VEMO_GetResponseFn GetResponse = nullptr;
    VEMO_SendConfigureFn SendConfigure = nullptr;
    VEMO_SetNetworkDeviceFn SetNetworkDevice = nullptr;
    VEMO_SendWinkFn SendWink = nullptr;
    DllGetVersionFn GetVersion = nullptr;
    VEMO_GetReceiveBufferSizeFn GetReceiveBufferSize = nullptr;
    VEMO_RegisterCallBackWithContextFn RegisterCallBackWithContext = nullptr;

  private:
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace fl::test
