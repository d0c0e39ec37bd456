#include "engine/library_lifetime.h"

#include <new>

namespace vemo {
namespace {

// A plain pointer set by the load hook: no static object whose construction
// or destruction order against the hooks would matter.
Engine* g_engine = nullptr;

__attribute__((constructor)) void OnLibraryLoaded() noexcept {
    try {
        g_engine = new (std::nothrow) Engine;
    } catch (...) {
        g_engine = nullptr;
    }
    // Callers can scan at once; a port already held only leaves no endpoint.
    if (g_engine != nullptr) {
        try {
            (void)g_engine->SetNetworkDevice(0, nullptr);
        } catch (...) {
        }
    }
}

__attribute__((destructor)) void OnLibraryUnloaded() noexcept {
    delete g_engine;
    g_engine = nullptr;
}

}  // namespace

Engine* LoadedEngine() noexcept { return g_engine; }

}  // namespace vemo
