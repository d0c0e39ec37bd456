// The executable's version record; the About box reads it from the running file.
#include "vemo/vemo_version.h"
#include "vemo/version_note.h"

VEMO_DEFINE_VERSION_NOTE(kToolVersionNote, VEMO_VERSION_TEXT, VEMO_VERSION_TEXT);
