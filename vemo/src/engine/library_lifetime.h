// The one engine of the loaded library, created when the library is loaded
// and destroyed when it is unloaded.
#pragma once

#include "engine/engine.h"

namespace vemo {

// nullptr only when the engine could not be created at load.
Engine* LoadedEngine() noexcept;

}  // namespace vemo
