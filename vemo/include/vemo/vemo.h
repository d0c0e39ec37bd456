/*
 * vemo: discovery of the network modules on the local Ethernet segments.
 *
 * Plain C interface, readable by C99, C11 and C++ compilers. Records cross this
 * boundary as fixed-size structures whose byte layout is part of the contract;
 * every size and offset is checked below. Every export returns 1 for success
 * and 0 for failure unless its comment says otherwise. Nothing throws.
 *
 * One engine serves the whole process: every caller of every thread shares its
 * endpoints, its answer queue and its one callback. Each function may be called
 * from any thread, also from inside the callback unless its comment says
 * otherwise. The engine lock (recursive) guards the endpoints and the queue; a
 * function that needs it waits at most 1000 ms for it and, when it can't have
 * it by then, changes nothing and gives 0. The callback runs with that lock
 * held, so a caller's thread that needs the lock waits until the callback
 * returns: a callback must never wait for such a thread.
 */
#ifndef VEMO_VEMO_H
#define VEMO_VEMO_H

#include <stddef.h>
#include <stdint.h>

/* Marks the exports while the library itself (or a stand-in for it) is built;
   everyone else gets plain declarations and exports nothing of this header. */
#if defined(VEMO_BUILDING_LIBRARY)
#if defined(_WIN32)
#define VEMO_API __declspec(dllexport)
#else
#define VEMO_API __attribute__((visibility("default")))
#endif
#else
#define VEMO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* UDP port of the module protocol, on both sides. */
#define VEMO_PORT 3250
/* Number of endpoint slots of the engine. */
#define VEMO_MAX_ENDPOINTS 64
/* Size of every text field in the records, closing zero byte included. */
#define VEMO_TEXT_FIELD_SIZE 128
/*
 * The smallest receive buffer per socket, in bytes as the kernel reports it
 * (VEMO_GetReceiveBufferSize), that holds the answers of some 6500 modules
 * arriving at once. The library asks for it; without CAP_NET_ADMIN the kernel
 * caps the request at net.core.rmem_max, and grants it only where that limit
 * is at least 4194304 (stock Debian: 212992, which grants 425984 bytes, some
 * 330 answers).
 */
#define VEMO_RECEIVE_BUFFER_WANTED 8388608
/*
 * The most scan answers the library keeps queued for VEMO_GetResponse. An
 * answer that arrives while this many wait is dropped and raises no event,
 * so that each event of kind 1 still has its record: a caller that falls
 * behind a flood loses answers instead of the memory filling up.
 */
#define VEMO_MAX_QUEUED_ANSWERS 65536
/* An address field of this value in a ConfigureRequest is not sent. */
#define VEMO_ADDRESS_NOT_SENT 0xFFFFFFFFu

/* Six bytes, the first byte the one written first in text (02-1A-... has 0x02 first). */
typedef struct MacAddress {
    uint8_t bytes[6];
} MacAddress;

typedef enum ModuleEventKind {
    VEMO_EVENT_SCAN_ANSWER = 1,
    VEMO_EVENT_RECONFIGURED = 2,
    VEMO_EVENT_INVALID_PASSWORD = 3,
    VEMO_EVENT_INVALID_CONFIGURATION = 4
} ModuleEventKind;

/*
 * Called on the library's receive thread with the engine lock held, once per
 * event (kind is a ModuleEventKind), in the order the datagrams arrived. The
 * MAC bytes are valid only during the call. Return promptly.
 */
typedef void (*ResponseCallback)(int32_t kind, const MacAddress* mac);
/* The same, also given the context it was registered with. */
typedef void (*ResponseCallbackWithContext)(int32_t kind, const MacAddress* mac, void* context);

/*
 * One parsed scan answer. Before parsing every byte is 0xFF; a field whose key
 * was absent keeps that value and its flag is 0. Addresses are 32-bit values
 * with the first dotted number in the most significant byte, stored
 * little-endian. Text fields that were read end with a zero byte.
 */
/* The offsets line up as a table of the layout. */
/* clang-format off */
typedef struct ScanResponse {
    uint8_t protocol_major;                 /*   0 */
    uint8_t protocol_minor;                 /*   1 */
    uint8_t protocol_valid;                 /*   2 */
    char fb_type[VEMO_TEXT_FIELD_SIZE];     /*   3 */
    uint8_t fb_type_valid;                  /* 131 */
    uint8_t version_major;                  /* 132 */
    uint8_t version_minor;                  /* 133 */
    uint16_t version_build;                 /* 134 */
    uint8_t version_valid;                  /* 136 */
    MacAddress mac;                         /* 137 */
    uint8_t mac_valid;                      /* 143 */
    uint32_t ip;                            /* 144 */
    uint8_t ip_valid;                       /* 148 */
    uint8_t reserved_149[3];
    uint32_t sn;                            /* 152 */
    uint8_t sn_valid;                       /* 156 */
    uint8_t reserved_157[3];
    uint32_t gw;                            /* 160 */
    uint8_t gw_valid;                       /* 164 */
    uint8_t dhcp;                           /* 165: 0 off, 1 on */
    uint8_t dhcp_valid;                     /* 166 */
    uint8_t pswd;                           /* 167: 1 when a password is set */
    uint8_t pswd_valid;                     /* 168 */
    char hn[VEMO_TEXT_FIELD_SIZE];          /* 169 */
    uint8_t hn_valid;                       /* 297 */
    uint8_t reserved_298[2];
    uint32_t dns1;                          /* 300 */
    uint8_t dns1_valid;                     /* 304 */
    uint8_t reserved_305[3];
    uint32_t dns2;                          /* 308 */
    uint8_t dns2_valid;                     /* 312 */
    char seed[VEMO_TEXT_FIELD_SIZE];        /* 313 */
    uint8_t seed_valid;                     /* 441 */
    uint8_t reserved_442[6];
} ScanResponse;

/*
 * A configure request, filled by the caller and only read by the library.
 * An address of VEMO_ADDRESS_NOT_SENT and a dhcp value other than 0 and 1 are
 * left out of the request. Text fields end with a zero byte within their 128 bytes.
 */
typedef struct ConfigureRequest {
    MacAddress mac;                              /*   0 */
    char password[VEMO_TEXT_FIELD_SIZE];         /*   6: not sent when empty */
    uint8_t change_password;                     /* 134: 1 sends new_password */
    char new_password[VEMO_TEXT_FIELD_SIZE];     /* 135 */
    uint8_t reserved_263;
    uint32_t ip;                                 /* 264 */
    uint32_t sn;                                 /* 268 */
    uint32_t gw;                                 /* 272 */
    uint8_t dhcp;                                /* 276: 0 off, 1 on */
    char hn[VEMO_TEXT_FIELD_SIZE];               /* 277: always sent */
    uint8_t reserved_405[3];
    uint32_t dns1;                               /* 408 */
    uint32_t dns2;                               /* 412 */
} ConfigureRequest;

/* The record filled by DllGetVersion. */
typedef struct DllVersionInfo {
    uint32_t size; /* neither read nor written by the library */
    uint32_t major;
    uint32_t minor;
    uint32_t build;
    uint32_t platform;
} DllVersionInfo;
/* clang-format on */

#ifdef __cplusplus
#define VEMO_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define VEMO_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#else
/* C99 has no static assertion of its own (only some C libraries lend one):
   an array of negative size stops the build. */
#define VEMO_STATIC_ASSERT_NAME(line) VEMO_STATIC_ASSERT_NAME2(line)
#define VEMO_STATIC_ASSERT_NAME2(line) vemo_static_assert_##line
#define VEMO_STATIC_ASSERT(cond, msg) \
    typedef char VEMO_STATIC_ASSERT_NAME(__LINE__)[(cond) ? 1 : -1]
#endif

VEMO_STATIC_ASSERT(sizeof(MacAddress) == 6, "MacAddress is 6 bytes");
VEMO_STATIC_ASSERT(sizeof(ScanResponse) == 448, "ScanResponse is 448 bytes");
VEMO_STATIC_ASSERT(offsetof(ScanResponse, fb_type) == 3, "fb_type at 3");
VEMO_STATIC_ASSERT(offsetof(ScanResponse, version_build) == 134, "version_build at 134");
VEMO_STATIC_ASSERT(offsetof(ScanResponse, mac) == 137, "mac at 137");
VEMO_STATIC_ASSERT(offsetof(ScanResponse, ip) == 144, "ip at 144");
VEMO_STATIC_ASSERT(offsetof(ScanResponse, sn) == 152, "sn at 152");
VEMO_STATIC_ASSERT(offsetof(ScanResponse, gw) == 160, "gw at 160");
VEMO_STATIC_ASSERT(offsetof(ScanResponse, hn) == 169, "hn at 169");
VEMO_STATIC_ASSERT(offsetof(ScanResponse, dns1) == 300, "dns1 at 300");
VEMO_STATIC_ASSERT(offsetof(ScanResponse, dns2) == 308, "dns2 at 308");
VEMO_STATIC_ASSERT(offsetof(ScanResponse, seed) == 313, "seed at 313");
VEMO_STATIC_ASSERT(offsetof(ScanResponse, seed_valid) == 441, "seed_valid at 441");
VEMO_STATIC_ASSERT(sizeof(ConfigureRequest) == 416, "ConfigureRequest is 416 bytes");
VEMO_STATIC_ASSERT(offsetof(ConfigureRequest, password) == 6, "password at 6");
VEMO_STATIC_ASSERT(offsetof(ConfigureRequest, change_password) == 134, "change_password at 134");
VEMO_STATIC_ASSERT(offsetof(ConfigureRequest, new_password) == 135, "new_password at 135");
VEMO_STATIC_ASSERT(offsetof(ConfigureRequest, ip) == 264, "ip at 264");
VEMO_STATIC_ASSERT(offsetof(ConfigureRequest, dhcp) == 276, "dhcp at 276");
VEMO_STATIC_ASSERT(offsetof(ConfigureRequest, hn) == 277, "hn at 277");
VEMO_STATIC_ASSERT(offsetof(ConfigureRequest, dns1) == 408, "dns1 at 408");
VEMO_STATIC_ASSERT(offsetof(ConfigureRequest, dns2) == 412, "dns2 at 412");
VEMO_STATIC_ASSERT(sizeof(DllVersionInfo) == 20, "DllVersionInfo is five 32-bit fields");

/*
 * VEMO_Start: starts the receive thread. 1 when started; 0 when the engine
 * runs already, the engine lock could not be had, or its threads or waiter
 * can't be created, and then nothing runs. A start discards the answers still
 * queued from an earlier run. Inside the callback: 0, nothing changes.
 */
VEMO_API int32_t VEMO_Start(void);
/*
 * VEMO_Stop: ends the receive thread and waits until it has ended, so no
 * callback runs once it returns. Queued answers stay for VEMO_GetResponse.
 * Always 1, also when the engine doesn't run. Inside the callback it only asks
 * the thread to end and returns at once: the thread ends after the callback,
 * without delivering the rest of its batch. Call it before unloading the
 * library.
 */
VEMO_API int32_t VEMO_Stop(void);
/*
 * VEMO_RegisterCallBack: stores the callback, replacing the one registered
 * before by either function; NULL removes it. Gives back the value it was
 * given. Never waits for the engine lock: from inside the callback too it
 * takes effect from the next event. A delivery already under way on the receive thread may still
 * finish with the callback it had; once VEMO_Stop has returned none runs.
 */
VEMO_API ResponseCallback VEMO_RegisterCallBack(ResponseCallback callback);
/*
 * VEMO_SendModuleScan: broadcasts a scan request from every open endpoint in
 * slot order. 1 when it went out from every one (also when there is none);
 * 0 when a send failed (the others still sent) or the engine lock could not be
 * had (nothing sent).
 */
VEMO_API int32_t VEMO_SendModuleScan(void);
/*
 * VEMO_GetResponse: 1 when the oldest queued answer was copied to *response
 * and removed; 0 when none is queued, response is NULL or the engine lock could
 * not be had, and then *response and the queue are left as they were. Take one
 * record for each event of kind VEMO_EVENT_SCAN_ANSWER: inside the callback
 * the event's own record is queued already.
 */
VEMO_API int32_t VEMO_GetResponse(ScanResponse* response);
/*
 * VEMO_SendConfigure: broadcasts the request from the open endpoints in slot
 * order, stopping at the first failed send. 1 once it has been handed to the
 * endpoints, a failed send included; 0 when request is NULL, a text of it is
 * too long for the request, or the engine lock could not be had: then nothing
 * is sent.
 */
VEMO_API int32_t VEMO_SendConfigure(const ConfigureRequest* request);
/*
 * VEMO_SetNetworkDevice: opens the endpoint at slot on the local IPv4 address
 * (dotted text), or on any address when NULL, closing the endpoint at slot and
 * every one behind it first. 1 when it was opened. 0 with nothing changed when
 * slot is 64 or more, beyond the open endpoints (slots are filled from 0
 * without gaps) or the engine lock could not be had; 0 with the endpoints from
 * slot on closed and the ones before it kept when the endpoint can't be opened.
 */
VEMO_API int32_t VEMO_SetNetworkDevice(uint32_t slot, const char* address);
/*
 * VEMO_SendWink: broadcasts a wink for the module mac from the open endpoints,
 * like VEMO_SendConfigure. 1 once handed to the endpoints, a failed send
 * included; 0 when mac is NULL or the engine lock could not be had, and then
 * nothing is sent.
 */
VEMO_API int32_t VEMO_SendWink(const MacAddress* mac);
/*
 * DllGetVersion: sets major, minor, build and platform to 2, 1, 1, 1 and gives
 * 0. The size field is neither read nor written; a NULL info is left alone.
 * Takes no lock.
 */
VEMO_API int32_t DllGetVersion(DllVersionInfo* info);

/*
 * Extensions: not among the nine functions a caller must find. A program that
 * loads the library at run time looks each one up and decides what a library
 * without it means.
 */

/*
 * VEMO_GetReceiveBufferSize: the smallest receive buffer the kernel granted
 * to the sockets of the open endpoints, in bytes as it reports them; 0 when no
 * endpoint is open or the engine lock could not be had. Changes nothing. Below
 * VEMO_RECEIVE_BUFFER_WANTED a large segment's answers arriving at once may be
 * dropped by the kernel before the library can read them. A library without
 * it works all the same.
 */
VEMO_API int32_t VEMO_GetReceiveBufferSize(void);
/*
 * VEMO_RegisterCallBackWithContext: stores the callback and the context it is
 * called with, replacing the callback registered before by either function;
 * a NULL callback removes it (and the context is not kept). So there is one
 * callback at a time: VEMO_RegisterCallBack replaces this one in turn, and
 * VEMO_RegisterCallBack(NULL) removes it. The library only hands context back,
 * never reads it. 1 when stored; 0 when the library has no engine (it could
 * not be created at load), and then nothing changes. Otherwise as
 * VEMO_RegisterCallBack: no wait for the engine lock, allowed inside the
 * callback, and a delivery under way may still finish with the callback and
 * context it had, so keep the context alive until VEMO_Stop has returned.
 */
VEMO_API int32_t VEMO_RegisterCallBackWithContext(ResponseCallbackWithContext callback,
                                                  void* context);

/* The signatures as a program that loads the library resolves them. */
typedef int32_t (*VEMO_StartFn)(void);
typedef int32_t (*VEMO_StopFn)(void);
typedef ResponseCallback (*VEMO_RegisterCallBackFn)(ResponseCallback);
typedef int32_t (*VEMO_SendModuleScanFn)(void);
typedef int32_t (*VEMO_GetResponseFn)(ScanResponse*);
typedef int32_t (*VEMO_SendConfigureFn)(const ConfigureRequest*);
typedef int32_t (*VEMO_SetNetworkDeviceFn)(uint32_t, const char*);
typedef int32_t (*VEMO_SendWinkFn)(const MacAddress*);
typedef int32_t (*DllGetVersionFn)(DllVersionInfo*);
typedef int32_t (*VEMO_GetReceiveBufferSizeFn)(void);
typedef int32_t (*VEMO_RegisterCallBackWithContextFn)(ResponseCallbackWithContext, void*);

#ifdef __cplusplus
}
#endif

#endif /* VEMO_VEMO_H */
