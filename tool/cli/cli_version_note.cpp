// The executable's version record, like every file of the product carries.
#include "project_version.h"
#include "vemo/version_note.h"

VEMO_DEFINE_VERSION_NOTE(kCliVersionNote, FL_PROJECT_VERSION, FL_PROJECT_VERSION);
