/*
 * False also when raw wasn't asked for, so callers test that first.
 */
#include "cli/terminal_safe.h"

namespace fl::cli {

bool RawTextsAllowed(bool rawAsked, bool outputIsTerminal) { return rawAsked && !outputIsTerminal; }

}  // namespace fl::cli
