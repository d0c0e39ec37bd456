// Floods the port an open main window listens on and measures how the window
// copes: the largest gap of a 10 ms timer on its thread, the backlog of answers
// announced but not yet taken, the posted events it handled, the rows it ends
// with, what stays queued in the library, and memory.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "fault_probes.h"
#include "platform/library_binding.h"

namespace fl {
class CMainDialog;
}
namespace fl::test {
class Segment;
}

namespace fl::test {

struct ToolFloodResult {
    double flood_ms = 0;
    FloodCounts sent;                   // summed over the senders
    std::uint64_t dropped = 0;          // by the kernel: receive buffer full
    std::uint64_t posted = 0;           // events the library announced
    std::uint64_t handled = 0;          // posted events the window handled
    std::uint64_t largest_backlog = 0;  // answers announced but not yet taken
    double largest_gap_ms = 0;          // between ticks of a 10 ms timer
    double longest_take_ms = 0;         // the window's longest VEMO_GetResponse
    std::uint64_t empty_takes = 0;      // VEMO_GetResponse calls that gave 0
    double drain_ms = 0;                // from the flood's end until nothing was in flight
    bool drained = false;
    std::size_t rows = 0;
    int left_queued = 0;          // records no event took
    std::size_t heap_before = 0;  // live heap, with the empty window open
    std::size_t heap_after = 0;   // after the drain
    std::size_t rows_need = 0;    // a table of the same rows filled without a flood
    std::size_t rss_before = 0;
    std::size_t rss_peak = 0;
    std::size_t rss_after = 0;
};

// The window must be open (OnInitDialog done) on segment's adapter, bound
// through library. senders threads flood from the segment for length, each
// sending mix, then the window may drain for up to drain_limit. Prints the figures.
ToolFloodResult FloodTheWindow(CMainDialog& window, LibraryBinding& library, const Segment& segment,
                               int senders, std::chrono::milliseconds length,
                               std::chrono::milliseconds drain_limit, FloodMix mix = {});

}  // namespace fl::test
