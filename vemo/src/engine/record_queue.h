// The answer queue: scan-answer records kept compact (compact_record.h), one
// after the other in large chunks, instead of a heap node per answer. The
// receive thread parses each answer into a record of its own and appends it
// compact after the last appended one, outside the engine lock, and
// publishes it under the lock right before its event; a caller takes the
// oldest published record under the lock, expanded back to its 448 bytes. A
// chunk emptied by the takers is kept for reuse, up to kSpareChunks of them;
// more are handed back to the system. The queue holds at most
// VEMO_MAX_QUEUED_ANSWERS records not yet taken, so a taker that falls behind
// a flood costs a bounded amount of memory.
//
// Who calls what: Append and DropUnpublished the receive thread alone; Publish the
// receive thread under the lock; Take callers under the lock; Recycle and
// KeepSpareReady anyone without the lock; Reset and the destructor with no
// receive thread running, under the lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

#include "engine/compact_record.h"
#include "vemo/vemo.h"

namespace vemo {

class RecordQueue {
  public:
    struct Chunk;

    // A chunk's size: one huge page, mapped and faulted in at once. It holds
    // 4599 records of the largest size (no text field ending in 0xFF bytes)
    // and some 20,000 of real answers (about 100 bytes each). Fresh memory
    // is what a burst costs most: a page fault for each 4 KiB of it cost more
    // per answer than parsing the answer, and on a virtual machine whose host
    // backs memory on first touch a fresh chunk took some 1.5 ms to fault
    // in; so records are kept compact, and 20,000 answers fit in two chunks.
    static constexpr std::size_t kChunkBytes = 2 << 20;
    // Emptied chunks kept for the next burst (and one mapped ahead at
    // Reset); more go back to the system.
    static constexpr std::size_t kSpareChunks = 1;

    RecordQueue() noexcept = default;
    ~RecordQueue();
    RecordQueue(const RecordQueue&) = delete;
    RecordQueue& operator=(const RecordQueue&) = delete;

    // Drops every record, unpublished ones included, and makes sure one chunk
    // is ready, and a spare where memory allows; false without the first.
    bool Reset() noexcept;

    // Copies record compact after the last appended one; false when the
    // queue holds VEMO_MAX_QUEUED_ANSWERS records not yet taken, when no
    // memory can be had for a new chunk, or before Reset. kept: as
    // KeptLengthsOf(record) gives them, which a parser knows without a search.
    bool Append(const ScanResponse& record, const KeptLengths& kept) noexcept;
    // The oldest appended record not yet published becomes the newest one
    // that Take can give.
    void Publish() noexcept;
    // Appended records not yet published are given up.
    void DropUnpublished() noexcept;

    // Copies the oldest published record to out and removes it; false when
    // there is none. emptied: set to a chunk it finished, which the caller
    // hands to Recycle once it released the lock.
    bool Take(ScanResponse& out, Chunk*& emptied) noexcept;
    void Recycle(Chunk* chunk) noexcept;
    // Maps a spare chunk when none is kept; by a taker without the lock, so
    // that the receive thread rarely stops to map one during a burst.
    void KeepSpareReady() noexcept;

  private:
    struct Position {
        Chunk* chunk = nullptr;
        std::size_t offset = 0;  // bytes of the chunk's records before it
        bool operator==(const Position&) const = default;
    };

    std::size_t SpareCount() noexcept;
    static Chunk* MapChunk() noexcept;
    static void UnmapChunk(Chunk* chunk) noexcept;
    Chunk* NewChunk() noexcept;

    // Records appended since Reset, and published; the receive thread's alone.
    std::size_t appended_count_ = 0;
    std::size_t published_count_ = 0;
    // Records taken since Reset: written by takers under the engine lock,
    // read by the receive thread outside it.
    std::atomic<std::size_t> taken_count_{0};

    Position head_;       // the oldest record
    Position published_;  // after the newest record Take may give
    Position appended_;   // after the last appended record; the receive thread's alone

    std::mutex
        spare_lock_;  // guards spare_ and spare_count_; taken with or without the engine lock
    Chunk* spare_ = nullptr;
    std::size_t spare_count_ = 0;
};

}  // namespace vemo
