/*
 * Runs one worker thread inside the segment's namespace that broadcasts the given texts in rounds
 * until the destructor sets stop_ and joins it. The constructor waits on sent_, the counter the
 * worker raises.
 */
#include "spoofer.h"

#include <chrono>

#include "topology.h"
#include "udp_socket.h"

namespace fl::test {

Spoofer::Spoofer(const Segment& segment, std::vector<std::string> texts) {
    // The worker owns texts but only refers to segment, which must outlive this object.
    worker_ = std::thread([this, &segment, texts = std::move(texts)] {
        segment.RunInside([&] {
            const UdpSocket socket(0, Segment::kInterface);
            while (!stop_.load()) {
                for (const std::string& text : texts) socket.SendBroadcast(text + '\0');
                // Added after a whole round, so a count above zero means every text was sent once.
                sent_ += texts.size();
                // Paced, so the receiver's buffer keeps up and each one arrives.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    });
    while (sent_.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

Spoofer::~Spoofer() {
    stop_.store(true);
    worker_.join();
}

}  // namespace fl::test
