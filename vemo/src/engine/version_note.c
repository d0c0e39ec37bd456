/* The library file's version record, read by the tool without loading the file. */
#include "vemo/version_note.h"

#include "vemo/vemo_version.h"

VEMO_DEFINE_VERSION_NOTE(vemo_version_note, VEMO_VERSION_TEXT, VEMO_VERSION_TEXT);
