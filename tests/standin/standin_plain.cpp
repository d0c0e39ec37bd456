// A stand-in for the discovery library with its exports doing nothing:
// enough for the tool to check, bind and unbind it. Exports can be left out
// to make a damaged file.
#include "vemo/vemo.h"

// What DllGetVersion fills in, where it is exported.
#ifndef STANDIN_OMIT_DllGetVersion
namespace {
#ifdef STANDIN_REPORTS
constexpr uint32_t kReported[4] = {STANDIN_REPORTS};
#else
constexpr uint32_t kReported[4] = {2, 1, 1, 1};
#endif
}  // namespace
#endif

extern "C" {

VEMO_API int32_t VEMO_Start(void) { return 1; }
VEMO_API int32_t VEMO_Stop(void) { return 1; }
VEMO_API ResponseCallback VEMO_RegisterCallBack(ResponseCallback callback) { return callback; }
#ifndef STANDIN_OMIT_VEMO_RegisterCallBackWithContext
VEMO_API int32_t VEMO_RegisterCallBackWithContext(ResponseCallbackWithContext, void*) { return 1; }
#endif
VEMO_API int32_t VEMO_SendModuleScan(void) { return 1; }
VEMO_API int32_t VEMO_GetResponse(ScanResponse*) { return 0; }
VEMO_API int32_t VEMO_SendConfigure(const ConfigureRequest*) { return 1; }
VEMO_API int32_t VEMO_SetNetworkDevice(uint32_t, const char*) { return 1; }
#ifndef STANDIN_OMIT_VEMO_SendWink
VEMO_API int32_t VEMO_SendWink(const MacAddress*) { return 1; }
#endif
#ifndef STANDIN_OMIT_DllGetVersion
VEMO_API int32_t DllGetVersion(DllVersionInfo* info) {
    if (info != nullptr) {
        info->major = kReported[0];
        info->minor = kReported[1];
        info->build = kReported[2];
        info->platform = kReported[3];
    }
    return 0;
}
#endif

}  // extern "C"
