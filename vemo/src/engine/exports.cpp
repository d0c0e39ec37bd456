// The C exports. Each forwards to the loaded engine and turns every
// failure, an exception included, into the documented result: nothing thrown
// may cross into a caller that may not even be C++.
#include <cstdint>

#include "engine/library_lifetime.h"
#include "vemo/vemo.h"
#include "vemo/vemo_version.h"

namespace {

template <typename Operation>
std::int32_t Guarded(Operation operation) noexcept {
    vemo::Engine* engine = vemo::LoadedEngine();
    if (engine == nullptr) return 0;
    try {
        return operation(*engine) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace

extern "C" {

VEMO_API int32_t VEMO_Start(void) {
    return Guarded([](vemo::Engine& engine) { return engine.Start(); });
}

VEMO_API int32_t VEMO_Stop(void) {
    (void)Guarded([](vemo::Engine& engine) {
        engine.Stop();
        return true;
    });
    return 1;
}

VEMO_API ResponseCallback VEMO_RegisterCallBack(ResponseCallback callback) {
    vemo::Engine* engine = vemo::LoadedEngine();
    if (engine != nullptr) engine->RegisterCallback(callback);
    return callback;
}

VEMO_API int32_t VEMO_RegisterCallBackWithContext(ResponseCallbackWithContext callback,
                                                  void* context) {
    vemo::Engine* engine = vemo::LoadedEngine();
    if (engine == nullptr) return 0;
    engine->RegisterCallback(callback, context);
    return 1;
}

VEMO_API int32_t VEMO_SendModuleScan(void) {
    return Guarded([](vemo::Engine& engine) { return engine.SendModuleScan(); });
}

VEMO_API int32_t VEMO_GetResponse(ScanResponse* response) {
    if (response == nullptr) return 0;
    return Guarded([response](vemo::Engine& engine) { return engine.TakeResponse(*response); });
}

VEMO_API int32_t VEMO_SendConfigure(const ConfigureRequest* request) {
    if (request == nullptr) return 0;
    return Guarded([request](vemo::Engine& engine) { return engine.SendConfigure(*request); });
}

VEMO_API int32_t VEMO_SetNetworkDevice(uint32_t slot, const char* address) {
    return Guarded(
        [slot, address](vemo::Engine& engine) { return engine.SetNetworkDevice(slot, address); });
}

VEMO_API int32_t VEMO_SendWink(const MacAddress* mac) {
    if (mac == nullptr) return 0;
    return Guarded([mac](vemo::Engine& engine) { return engine.SendWink(*mac); });
}

VEMO_API int32_t VEMO_GetReceiveBufferSize(void) {
    vemo::Engine* engine = vemo::LoadedEngine();
    if (engine == nullptr) return 0;
    try {
        return engine->SmallestReceiveBuffer();
    } catch (...) {
        return 0;
    }
}

// The size field belongs to the caller and is neither read nor written.
VEMO_API int32_t DllGetVersion(DllVersionInfo* info) {
    constexpr uint32_t kPlatformIdentifier = 1;
    if (info != nullptr) {
        info->major = VEMO_VERSION_MAJOR;
        info->minor = VEMO_VERSION_MINOR;
        info->build = VEMO_VERSION_PATCH;
        info->platform = kPlatformIdentifier;
    }
    return 0;
}

}  // extern "C"
