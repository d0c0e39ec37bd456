// The executable's version record, like every file of the product carries.
#include "vemo/vemo_version.h"
#include "vemo/version_note.h"

VEMO_DEFINE_VERSION_NOTE(kCliVersionNote, VEMO_VERSION_TEXT, VEMO_VERSION_TEXT);
