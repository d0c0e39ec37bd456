/*
 * The version record of a file of this product: an ELF note that the linker
 * keeps in the file, so a program can read a file's versions without loading it.
 *
 * Note owner "Ostrel", type VEMO_VERSION_NOTE_TYPE, in a section named
 * VEMO_VERSION_NOTE_SECTION. Its descriptor is text, closed by a zero byte:
 *   "FileVersion=<text>\nProductVersion=<text>\n"
 */
#ifndef VEMO_VERSION_NOTE_H
#define VEMO_VERSION_NOTE_H

#include <stdint.h>

#define VEMO_VERSION_NOTE_OWNER "Ostrel"
#define VEMO_VERSION_NOTE_TYPE 0x53524556u /* "VERS" */
#define VEMO_VERSION_NOTE_SECTION ".note.ostrel.version"

#define VEMO_NOTE_PAD4(n) (((n) + 3u) & ~3u)
#define VEMO_VERSION_NOTE_TEXT(file_version, product_version) \
    "FileVersion=" file_version "\nProductVersion=" product_version "\n"

/* Defines the note in the file being built. Use once per file, at file scope. */
#define VEMO_DEFINE_VERSION_NOTE(symbol, file_version, product_version)                           \
    __attribute__((used, section(VEMO_VERSION_NOTE_SECTION), aligned(4))) static const struct {   \
        uint32_t namesz;                                                                          \
        uint32_t descsz;                                                                          \
        uint32_t type;                                                                            \
        char name[VEMO_NOTE_PAD4(sizeof(VEMO_VERSION_NOTE_OWNER))];                               \
        char desc[VEMO_NOTE_PAD4(sizeof(VEMO_VERSION_NOTE_TEXT(file_version, product_version)))]; \
    } symbol = {sizeof(VEMO_VERSION_NOTE_OWNER),                                                  \
                sizeof(VEMO_VERSION_NOTE_TEXT(file_version, product_version)),                    \
                VEMO_VERSION_NOTE_TYPE, VEMO_VERSION_NOTE_OWNER,                                  \
                VEMO_VERSION_NOTE_TEXT(file_version, product_version)}

#endif /* VEMO_VERSION_NOTE_H */
