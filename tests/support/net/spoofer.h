// Sends the same datagrams from inside a segment over and over, as a host on
// that segment could: made-up answers that name modules nobody asked.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace fl::test {

class Segment;

class Spoofer {
  public:
    // Broadcasts each of texts (a closing zero byte added) to port 3250 from
    // the segment's interface, round after round, until destroyed. Returns
    // once the first round went out; throws when none did within 10 s.
    Spoofer(const Segment& segment, std::vector<std::string> texts);
    ~Spoofer();
    Spoofer(const Spoofer&) = delete;
    Spoofer& operator=(const Spoofer&) = delete;

    // Datagrams sent so far.
    [[nodiscard]] std::uint64_t Sent() const { return sent_.load(); }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> sent_{0};
    std::thread worker_;
};

}  // namespace fl::test
