/*
 * The record layouts as a C compiler sees them: a program written in C that
 * includes the public header must agree with the library on every byte.
 */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "vemo/vemo.h"

/* The message is built from the arguments, for example "ScanResponse.ip at 144". The closing
   semicolon is left to the caller. */
#define CHECK_OFFSET(type, field, offset) \
    _Static_assert(offsetof(type, field) == (offset), #type "." #field " at " #offset)
/* The null pointer is never followed, because sizeof doesn't evaluate its operand here. */
#define CHECK_SIZE(type, field, size) \
    _Static_assert(sizeof(((type*)0)->field) == (size), #type "." #field " is " #size " bytes")
#define CHECK_FIELD(type, field, offset, size) \
    CHECK_OFFSET(type, field, offset);         \
    CHECK_SIZE(type, field, size)

_Static_assert(sizeof(MacAddress) == 6, "MacAddress is 6 bytes");
/* An alignment of 1 lets mac sit at the odd offset 137 in ScanResponse without padding in front of
   it. */
_Static_assert(_Alignof(MacAddress) == 1, "MacAddress has no alignment of its own");

/* Each offset plus its size gives the next offset, so no hidden padding lies between fields: mac
   at 137 with 6 bytes leads to mac_valid at 143. */
_Static_assert(sizeof(ScanResponse) == 448, "ScanResponse is 448 bytes");
CHECK_FIELD(ScanResponse, protocol_major, 0, 1);
CHECK_FIELD(ScanResponse, protocol_minor, 1, 1);
CHECK_FIELD(ScanResponse, protocol_valid, 2, 1);
CHECK_FIELD(ScanResponse, fb_type, 3, 128);
CHECK_FIELD(ScanResponse, fb_type_valid, 131, 1);
CHECK_FIELD(ScanResponse, version_major, 132, 1);
CHECK_FIELD(ScanResponse, version_minor, 133, 1);
CHECK_FIELD(ScanResponse, version_build, 134, 2);
CHECK_FIELD(ScanResponse, version_valid, 136, 1);
CHECK_FIELD(ScanResponse, mac, 137, 6);
CHECK_FIELD(ScanResponse, mac_valid, 143, 1);
CHECK_FIELD(ScanResponse, ip, 144, 4);
CHECK_FIELD(ScanResponse, ip_valid, 148, 1);
/* ip_valid ends at 149, and these three bytes bring sn to 152, a multiple of 4. The later reserved
   fields before an address do the same. */
CHECK_FIELD(ScanResponse, reserved_149, 149, 3);
CHECK_FIELD(ScanResponse, sn, 152, 4);
CHECK_FIELD(ScanResponse, sn_valid, 156, 1);
CHECK_FIELD(ScanResponse, reserved_157, 157, 3);
CHECK_FIELD(ScanResponse, gw, 160, 4);
CHECK_FIELD(ScanResponse, gw_valid, 164, 1);
CHECK_FIELD(ScanResponse, dhcp, 165, 1);
CHECK_FIELD(ScanResponse, dhcp_valid, 166, 1);
CHECK_FIELD(ScanResponse, pswd, 167, 1);
CHECK_FIELD(ScanResponse, pswd_valid, 168, 1);
CHECK_FIELD(ScanResponse, hn, 169, 128);
CHECK_FIELD(ScanResponse, hn_valid, 297, 1);
CHECK_FIELD(ScanResponse, reserved_298, 298, 2);
CHECK_FIELD(ScanResponse, dns1, 300, 4);
CHECK_FIELD(ScanResponse, dns1_valid, 304, 1);
CHECK_FIELD(ScanResponse, reserved_305, 305, 3);
CHECK_FIELD(ScanResponse, dns2, 308, 4);
CHECK_FIELD(ScanResponse, dns2_valid, 312, 1);
CHECK_FIELD(ScanResponse, seed, 313, 128);
CHECK_FIELD(ScanResponse, seed_valid, 441, 1);
/* Alignment to 4 would need only two bytes here, up to 444. All six are needed to reach the
   asserted 448. */
CHECK_FIELD(ScanResponse, reserved_442, 442, 6);

_Static_assert(sizeof(ConfigureRequest) == 416, "ConfigureRequest is 416 bytes");
CHECK_FIELD(ConfigureRequest, mac, 0, 6);
CHECK_FIELD(ConfigureRequest, password, 6, 128);
CHECK_FIELD(ConfigureRequest, change_password, 134, 1);
CHECK_FIELD(ConfigureRequest, new_password, 135, 128);
/* new_password ends at 263, so one byte is enough to put ip at 264. */
CHECK_FIELD(ConfigureRequest, reserved_263, 263, 1);
CHECK_FIELD(ConfigureRequest, ip, 264, 4);
CHECK_FIELD(ConfigureRequest, sn, 268, 4);
CHECK_FIELD(ConfigureRequest, gw, 272, 4);
CHECK_FIELD(ConfigureRequest, dhcp, 276, 1);
CHECK_FIELD(ConfigureRequest, hn, 277, 128);
/* 277 plus 128 is 405, and three bytes lead to dns1 at 408. The record then ends with dns2 at 416
   and needs no tail. */
CHECK_FIELD(ConfigureRequest, reserved_405, 405, 3);
CHECK_FIELD(ConfigureRequest, dns1, 408, 4);
CHECK_FIELD(ConfigureRequest, dns2, 412, 4);

_Static_assert(sizeof(DllVersionInfo) == 20, "DllVersionInfo is 20 bytes");
CHECK_FIELD(DllVersionInfo, size, 0, 4);
CHECK_FIELD(DllVersionInfo, major, 4, 4);
CHECK_FIELD(DllVersionInfo, minor, 8, 4);
CHECK_FIELD(DllVersionInfo, build, 12, 4);
CHECK_FIELD(DllVersionInfo, platform, 16, 4);

/* Programs already built contain these numbers, so renumbering a kind would change what they
   understand. */
_Static_assert(VEMO_EVENT_SCAN_ANSWER == 1 && VEMO_EVENT_RECONFIGURED == 2 &&
                   VEMO_EVENT_INVALID_PASSWORD == 3 && VEMO_EVENT_INVALID_CONFIGURATION == 4,
               "event kinds 1 to 4");

/* Addresses lie in memory with the last dotted number first: 192.168.0.20 is 20, 0, 168, 192. */
static int AddressBytesAreLittleEndian(void) {
    ScanResponse record;
    static const unsigned char expected[4] = {20, 0, 168, 192};
    /* Filling with 0xFF first means bytes the assignment misses can't match the expected ones by
       chance. */
    memset(&record, 0xFF, sizeof record);
    /* 0xC0 is 192, 0xA8 is 168, 0x00 is 0 and 0x14 is 20. */
    record.ip = 0xC0A80014u;
    /* Reads the raw bytes at 144, the offset asserted for ip above, because comparing the integer
       itself would hide the byte order. */
    return memcmp((const unsigned char*)&record + 144, expected, sizeof expected) == 0;
}

/* A wrong layout already stops the build, which leaves only the byte order to check at run time.
   The exit code 1 reports a failure to whatever runs the program. */
int main(void) {
    if (!AddressBytesAreLittleEndian()) {
        fprintf(stderr, "ScanResponse.ip is not stored little-endian at offset 144\n");
        return 1;
    }
    printf("record layouts checked at compile time; address byte order checked\n");
    return 0;
}
