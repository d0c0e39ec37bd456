/* The library file's version record, read by the tool without loading the file. */
#include "vemo/version_note.h"

#include "project_version.h"

VEMO_DEFINE_VERSION_NOTE(vemo_version_note, FL_PROJECT_VERSION, FL_PROJECT_VERSION);
