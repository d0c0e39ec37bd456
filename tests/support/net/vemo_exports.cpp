#include "vemo_exports.h"

#include <dlfcn.h>

#include <cstdio>

namespace fl::test {
namespace {

// Keeps only the first missing name in error; a missing export leaves its pointer null and the
// others are still looked up.
template <typename Function>
void Resolve(void* handle, const char* name, Function& target, std::string& error) {
    target = reinterpret_cast<Function>(dlsym(handle, name));
    if (target == nullptr && error.empty()) error = std::string("missing export ") + name;
}

}  // namespace

std::string VemoLibraryPath() { return FL_VEMO_LIBRARY_PATH; }

std::string MacText(const MacAddress& mac) {
    // Six pairs of digits, five dashes and the closing zero: 12 + 5 + 1 = 18.
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", mac.bytes[0], mac.bytes[1],
                  mac.bytes[2], mac.bytes[3], mac.bytes[4], mac.bytes[5]);
    return text;
}

bool VemoLibraryResident(const std::string& path) {
    // RTLD_NOLOAD returns a handle only if the library is already loaded. That handle counts as a
    // reference, so it must be closed again or the query itself would keep the library resident.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

VemoExports::VemoExports(const std::string& path) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        error_ = reason ? reason : "dlopen failed";
        return;
    }
    Resolve(handle_, "VEMO_Start", Start, error_);
    Resolve(handle_, "VEMO_Stop", Stop, error_);
    Resolve(handle_, "VEMO_RegisterCallBack", RegisterCallBack, error_);
    Resolve(handle_, "VEMO_SendModuleScan", SendModuleScan, error_);
    Resolve(handle_, "VEMO_GetResponse", GetResponse, error_);
    Resolve(handle_, "VEMO_SendConfigure", SendConfigure, error_);
    Resolve(handle_, "VEMO_SetNetworkDevice", SetNetworkDevice, error_);
    Resolve(handle_, "VEMO_SendWink", SendWink, error_);
    Resolve(handle_, "DllGetVersion", GetVersion, error_);
    Resolve(handle_, "VEMO_GetReceiveBufferSize", GetReceiveBufferSize, error_);
    Resolve(handle_, "VEMO_RegisterCallBackWithContext", RegisterCallBackWithContext, error_);
}

VemoExports::~VemoExports() {
    if (handle_ == nullptr) return;
    if (Stop != nullptr) Stop();
    if (RegisterCallBack != nullptr) RegisterCallBack(nullptr);  // removes either form
    UnloadWithoutStop();
}

void VemoExports::UnloadWithoutStop() {
    if (handle_ == nullptr) return;
    dlclose(handle_);
    // Marks the library as released, so that the destructor does not close the handle a second
    // time.
    handle_ = nullptr;
}

}  // namespace fl::test
