#include "engine/record_queue.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "engine/compact_record.h"

namespace vemo {

struct RecordQueue::Chunk {
    Chunk* next = nullptr;  // the next chunk of the queue, or of the spares

    static constexpr std::size_t kBytes = kChunkBytes - sizeof(void*);  // all but next

    // A record never lies across two chunks: the room after a position with
    // less than the largest record's left is not used.
    static bool IsFull(std::size_t offset) noexcept {
        return kBytes - offset < kLargestCompactRecord;
    }

    alignas(std::uint64_t) std::byte records[kBytes];
};

static_assert(sizeof(RecordQueue::Chunk) <= RecordQueue::kChunkBytes);

RecordQueue::~RecordQueue() {
    for (Chunk* chunks : {head_.chunk, spare_}) {
        while (chunks != nullptr) {
            Chunk* next = chunks->next;
            UnmapChunk(chunks);
            chunks = next;
        }
    }
}

RecordQueue::Chunk* RecordQueue::MapChunk() noexcept {
    // Twice the size is mapped so that an aligned chunk lies inside it; the
    // rest is handed back at once.
    constexpr std::size_t kMapped = 2 * kChunkBytes;
    void* mapped =
        mmap(nullptr, kMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    auto* const begin = static_cast<std::byte*>(mapped);
    const std::size_t before =
        (kChunkBytes - reinterpret_cast<std::uintptr_t>(mapped) % kChunkBytes) % kChunkBytes;
    std::byte* const memory = begin + before;
    if (before > 0) (void)munmap(begin, before);
    (void)munmap(memory + kChunkBytes, kMapped - kChunkBytes - before);
    // Both are hints: without huge pages the chunk is faulted in page by
    // page, by this call or (on a kernel before 5.14) as records fill it.
    (void)madvise(memory, kChunkBytes, MADV_HUGEPAGE);
    (void)madvise(memory, kChunkBytes, MADV_POPULATE_WRITE);
    return new (memory) Chunk;
}

void RecordQueue::UnmapChunk(Chunk* chunk) noexcept { (void)munmap(chunk, kChunkBytes); }

RecordQueue::Chunk* RecordQueue::NewChunk() noexcept {
    {
        std::lock_guard lock(spare_lock_);
        if (spare_ != nullptr) {
            Chunk* chunk = spare_;
            spare_ = chunk->next;
            --spare_count_;
            chunk->next = nullptr;
            return chunk;
        }
    }
    return MapChunk();
}

void RecordQueue::Recycle(Chunk* chunk) noexcept {
    {
        std::lock_guard lock(spare_lock_);
        if (spare_count_ < kSpareChunks) {
            chunk->next = spare_;
            spare_ = chunk;
            ++spare_count_;
            return;
        }
    }
    UnmapChunk(chunk);
}

std::size_t RecordQueue::SpareCount() noexcept {
    std::lock_guard lock(spare_lock_);
    return spare_count_;
}

bool RecordQueue::Reset() noexcept {
    Chunk* kept = head_.chunk;
    if (kept == nullptr) {
        kept = NewChunk();
        if (kept == nullptr) return false;
    }
    Chunk* rest = kept->next;
    kept->next = nullptr;
    while (rest != nullptr) {
        Chunk* next = rest->next;
        Recycle(rest);
        rest = next;
    }
    head_ = published_ = appended_ = {kept, 0};
    appended_count_ = published_count_ = 0;
    taken_count_.store(0, std::memory_order_relaxed);
    // Mapped now, while no answer waits: the first burst of a run then needs
    // no new chunk before some 40,000 answers (9198 at the least).
    KeepSpareReady();
    return true;
}

void RecordQueue::KeepSpareReady() noexcept {
    // Mapping a chunk takes from 70 us up to 3 ms (memory the system never
    // used): the receive thread meanwhile leaves a stock-sized socket buffer
    // to fill. Mapped twice by a race, the second is handed back by Recycle.
    if (SpareCount() > 0) return;
    if (Chunk* spare = MapChunk()) Recycle(spare);
}

bool RecordQueue::Append(const ScanResponse& record, const KeptLengths& kept) noexcept {
    if (appended_.chunk == nullptr) return false;
    if (appended_count_ - taken_count_.load(std::memory_order_relaxed) >= VEMO_MAX_QUEUED_ANSWERS) {
        return false;
    }
    if (Chunk::IsFull(appended_.offset)) {
        // Linked already when appended records were given up there before.
        Chunk* next = appended_.chunk->next;
        if (next == nullptr) {
            next = NewChunk();
            if (next == nullptr) return false;
            appended_.chunk->next = next;
        }
        appended_ = {next, 0};
    }
    appended_.offset += CompactRecord(record, kept, appended_.chunk->records + appended_.offset);
    ++appended_count_;
    return true;
}

void RecordQueue::Publish() noexcept {
    // A full chunk's position stays at its end until the next record is
    // published, so an empty queue is always head_ == published_.
    if (Chunk::IsFull(published_.offset)) published_ = {published_.chunk->next, 0};
    published_.offset += CompactRecordSize(published_.chunk->records + published_.offset);
    ++published_count_;
}

void RecordQueue::DropUnpublished() noexcept {
    appended_ = published_;
    appended_count_ = published_count_;
}

bool RecordQueue::Take(ScanResponse& out, Chunk*& emptied) noexcept {
    if (head_ == published_) return false;
    if (Chunk::IsFull(head_.offset)) {
        // published_ lies in a later chunk, and so does every appended record.
        emptied = head_.chunk;
        head_ = {head_.chunk->next, 0};
    }
    head_.offset += ExpandRecord(head_.chunk->records + head_.offset, out);
    taken_count_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

}  // namespace vemo
