/*
 * One prctl call clears the flag; its result 0 means success.
 */
#include "platform/undumpable.h"

#include <sys/prctl.h>

namespace fl {

bool MakeProcessUndumpable() { return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0; }

}  // namespace fl
