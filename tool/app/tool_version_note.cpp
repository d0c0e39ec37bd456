// The executable's version record; the About box reads it from the running file.
#include "project_version.h"
#include "vemo/version_note.h"

VEMO_DEFINE_VERSION_NOTE(kToolVersionNote, FL_PROJECT_VERSION, FL_PROJECT_VERSION);
