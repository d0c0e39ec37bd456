/*
 * Someone else's program reading the public header alone. Compiled as C99,
 * C11 and C++ with every warning an error, and built into a module whose
 * dynamic symbol table must hold nothing of the header.
 *
 * It defines its own stand-ins for the exports, as a caller's test double
 * would: declared by the header, they must still stay inside the module. The
 * table below checks that every export is declared with the signature a
 * program that loads the library resolves it by.
 */
#include "vemo/vemo.h"

int32_t VEMO_Start(void) { return 1; }
int32_t VEMO_Stop(void) { return 1; }
ResponseCallback VEMO_RegisterCallBack(ResponseCallback callback) { return callback; }
int32_t VEMO_SendModuleScan(void) { return 1; }
int32_t VEMO_GetResponse(ScanResponse* response) { return response != NULL && response->mac_valid; }
int32_t VEMO_SendConfigure(const ConfigureRequest* request) { return request != NULL; }
int32_t VEMO_SetNetworkDevice(uint32_t slot, const char* address) {
    return slot < VEMO_MAX_ENDPOINTS && address != NULL;
}
int32_t VEMO_SendWink(const MacAddress* mac) { return mac != NULL; }
int32_t DllGetVersion(DllVersionInfo* info) {
    if (info != NULL) info->major = 2;
    return 0;
}
int32_t VEMO_GetReceiveBufferSize(void) { return VEMO_RECEIVE_BUFFER_WANTED; }
int32_t VEMO_RegisterCallBackWithContext(ResponseCallbackWithContext callback, void* context) {
    return callback != NULL || context == NULL;
}

struct HeaderConsumerEntryPoints {
    VEMO_StartFn start;
    VEMO_StopFn stop;
    VEMO_RegisterCallBackFn registerCallBack;
    VEMO_SendModuleScanFn sendModuleScan;
    VEMO_GetResponseFn getResponse;
    VEMO_SendConfigureFn sendConfigure;
    VEMO_SetNetworkDeviceFn setNetworkDevice;
    VEMO_SendWinkFn sendWink;
    DllGetVersionFn getVersion;
    VEMO_GetReceiveBufferSizeFn getReceiveBufferSize;
    VEMO_RegisterCallBackWithContextFn registerCallBackWithContext;
};

/* Not static, so no compiler warns of it as unused. */
struct HeaderConsumerEntryPoints header_consumer_entry_points = {VEMO_Start,
                                                                 VEMO_Stop,
                                                                 VEMO_RegisterCallBack,
                                                                 VEMO_SendModuleScan,
                                                                 VEMO_GetResponse,
                                                                 VEMO_SendConfigure,
                                                                 VEMO_SetNetworkDevice,
                                                                 VEMO_SendWink,
                                                                 DllGetVersion,
                                                                 VEMO_GetReceiveBufferSize,
                                                                 VEMO_RegisterCallBackWithContext};
