// The control side of the scripted stand-in library: extra exports a test uses
// to script what the "library" reports and to read back what the tool asked of
// it. Look them up on the handle of the tool's binding (LibraryBinding::handle) with
// StandinControl::Bind, so test and tool share one loaded copy.
#pragma once

#include <dlfcn.h>

#include <cstdint>

#include "vemo/vemo.h"

extern "C" {

// Forgets modules, queued answers, undelivered events, the call log and every
// setting below; leaves the engine running or stopped as it is.
VEMO_API void Standin_Reset(void);
// 1: events are delivered on the calling thread inside the call that raised
// them (while started); 0 (default): on the stand-in's own delivery thread.
VEMO_API void Standin_SetSynchronous(int32_t synchronous);
// A module that answers every later VEMO_SendModuleScan with this record.
VEMO_API void Standin_AddModule(const ScanResponse* answer);
// One answer now, unasked: queued and announced as kind 1 with its MAC.
VEMO_API void Standin_PostAnswer(const ScanResponse* answer);
// One event without a record (kinds 2 to 4, or any other value).
VEMO_API void Standin_PostEvent(int32_t kind, const MacAddress* mac);
// Every later VEMO_SendConfigure is answered with this kind for the request's
// MAC; 0 (default) answers nothing.
VEMO_API void Standin_SetConfigureReply(int32_t kind);
// 1 once every raised event has been delivered, 0 after timeout_ms. Events
// raised while the engine is stopped wait for VEMO_Start.
VEMO_API int32_t Standin_WaitDelivered(int32_t timeout_ms);
// How often the export of this name was called since the last reset.
VEMO_API uint32_t Standin_CallCount(const char* export_name);
// The names of the exports called since the last reset, in order, each
// followed by '\n'. Writes at most size bytes (NUL included); gives the full length.
VEMO_API uint32_t Standin_CallSequence(char* buffer, uint32_t size);
// The index-th VEMO_SetNetworkDevice call: slot, address text (empty when
// NULL was given) and whether an address was given. 0 when there is no such call.
VEMO_API int32_t Standin_GetNetworkDevice(uint32_t index, uint32_t* slot, char* address,
                                          uint32_t address_size, int32_t* address_given);
// The index-th request given to VEMO_SendConfigure; 0 when there is none.
VEMO_API int32_t Standin_GetConfigure(uint32_t index, ConfigureRequest* request);
// The index-th MAC given to VEMO_SendWink; 0 when there is none.
VEMO_API int32_t Standin_GetWink(uint32_t index, MacAddress* mac);
// Answers still waiting for VEMO_GetResponse.
VEMO_API uint32_t Standin_QueuedAnswers(void);
// 1 between VEMO_Start and VEMO_Stop.
VEMO_API int32_t Standin_IsRunning(void);
// The callback last registered by VEMO_RegisterCallBack (NULL when none, or
// when VEMO_RegisterCallBackWithContext replaced it).
VEMO_API ResponseCallback Standin_RegisteredCallback(void);
// The same for VEMO_RegisterCallBackWithContext; *context (when not NULL)
// gets the context registered with it.
VEMO_API ResponseCallbackWithContext Standin_RegisteredContextCallback(void** context);
// What VEMO_GetReceiveBufferSize gives from now on (until a reset: twice
// VEMO_RECEIVE_BUFFER_WANTED, what a process with CAP_NET_ADMIN gets). Those
// calls are not in the call log.
VEMO_API void Standin_SetReceiveBufferSize(int32_t bytes);

}  // extern "C"

// The control exports resolved from one handle of the scripted stand-in.
struct StandinControl {
    decltype(&Standin_Reset) reset = nullptr;
    decltype(&Standin_SetSynchronous) setSynchronous = nullptr;
    decltype(&Standin_AddModule) addModule = nullptr;
    decltype(&Standin_PostAnswer) postAnswer = nullptr;
    decltype(&Standin_PostEvent) postEvent = nullptr;
    decltype(&Standin_SetConfigureReply) setConfigureReply = nullptr;
    decltype(&Standin_WaitDelivered) waitDelivered = nullptr;
    decltype(&Standin_CallCount) callCount = nullptr;
    decltype(&Standin_CallSequence) callSequence = nullptr;
    decltype(&Standin_GetNetworkDevice) getNetworkDevice = nullptr;
    decltype(&Standin_GetConfigure) getConfigure = nullptr;
    decltype(&Standin_GetWink) getWink = nullptr;
    decltype(&Standin_QueuedAnswers) queuedAnswers = nullptr;
    decltype(&Standin_IsRunning) isRunning = nullptr;
    decltype(&Standin_RegisteredCallback) registeredCallback = nullptr;
    decltype(&Standin_RegisteredContextCallback) registeredContextCallback = nullptr;
    decltype(&Standin_SetReceiveBufferSize) setReceiveBufferSize = nullptr;

    // True when handle is a scripted stand-in and every control export was found.
    bool Bind(void* handle) {
        return Find(handle, "Standin_Reset", reset) &&
               Find(handle, "Standin_SetSynchronous", setSynchronous) &&
               Find(handle, "Standin_AddModule", addModule) &&
               Find(handle, "Standin_PostAnswer", postAnswer) &&
               Find(handle, "Standin_PostEvent", postEvent) &&
               Find(handle, "Standin_SetConfigureReply", setConfigureReply) &&
               Find(handle, "Standin_WaitDelivered", waitDelivered) &&
               Find(handle, "Standin_CallCount", callCount) &&
               Find(handle, "Standin_CallSequence", callSequence) &&
               Find(handle, "Standin_GetNetworkDevice", getNetworkDevice) &&
               Find(handle, "Standin_GetConfigure", getConfigure) &&
               Find(handle, "Standin_GetWink", getWink) &&
               Find(handle, "Standin_QueuedAnswers", queuedAnswers) &&
               Find(handle, "Standin_IsRunning", isRunning) &&
               Find(handle, "Standin_RegisteredCallback", registeredCallback) &&
               Find(handle, "Standin_RegisteredContextCallback", registeredContextCallback) &&
               Find(handle, "Standin_SetReceiveBufferSize", setReceiveBufferSize);
    }

  private:
    template <typename Function>
    static bool Find(void* handle, const char* name, Function& entry) {
        void* address = handle != nullptr ? ::dlsym(handle, name) : nullptr;
        static_assert(sizeof(address) == sizeof(entry));
        __builtin_memcpy(&entry, &address, sizeof entry);
        return address != nullptr;
    }
};
