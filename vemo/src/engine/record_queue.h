// The answer queue: scan-answer records in fixed 448-byte slots of large
// chunks, instead of a heap node per answer. The receive thread parses each
// answer straight into the slot after the last claimed one, outside the
// engine lock, and publishes it under the lock right before its event; a
// caller takes the oldest published record under the lock. A chunk emptied
// by the takers is kept for reuse, up to kSpareChunks of them; more are
// handed back to the system. The queue itself has no bound.
//
// Who calls what: Claim and Unclaim the receive thread alone; Publish the
// receive thread under the lock; Take callers under the lock; Recycle and
// KeepSpareReady anyone without the lock; Reset and the destructor with no
// receive thread running, under the lock.
#pragma once

#include <cstddef>
#include <mutex>

#include "vemo/vemo.h"

namespace vemo {

class RecordQueue {
  public:
    struct Chunk;

    // A chunk's size: one huge page, 4681 records, mapped and faulted in at
    // once. 20,000 answers fill some 9 MB of fresh memory: a page fault for
    // each 4 KiB of it cost more per answer than parsing the answer (a drain
    // of 20,000 on one core took 25 ms so, 29 ms with 4 KiB pages faulted
    // in by one call, 40 ms with a heap node per answer).
    static constexpr std::size_t kChunkBytes = 2 << 20;
    // Emptied chunks kept for the next burst (and one mapped ahead at
    // Reset); more go back to the system.
    static constexpr std::size_t kSpareChunks = 1;

    RecordQueue() noexcept = default;
    ~RecordQueue();
    RecordQueue(const RecordQueue&) = delete;
    RecordQueue& operator=(const RecordQueue&) = delete;

    // Drops every record, claimed ones included, and makes sure one chunk is
    // ready, and a spare where memory allows; false without the first.
    bool Reset() noexcept;

    // The free slot after the last claimed one, for the next answer;
    // nullptr when no memory can be had for a new chunk (or before Reset).
    ScanResponse* Claim() noexcept;
    // The oldest claimed slot becomes the newest record that Take can give.
    void Publish() noexcept;
    // Claimed slots not yet published are given up.
    void Unclaim() noexcept;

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
        std::size_t index = 0;  // slots before it in the chunk are behind the position
        bool operator==(const Position&) const = default;
    };

    std::size_t SpareCount() noexcept;
    static Chunk* MapChunk() noexcept;
    static void UnmapChunk(Chunk* chunk) noexcept;
    Chunk* NewChunk() noexcept;

    Position head_;       // the oldest record
    Position published_;  // after the newest record Take may give
    Position claimed_;    // after the last claimed slot; the receive thread's alone

    std::mutex
        spare_lock_;  // guards spare_ and spare_count_; taken with or without the engine lock
    Chunk* spare_ = nullptr;
    std::size_t spare_count_ = 0;
};

}  // namespace vemo
