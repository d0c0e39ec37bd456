#include "spoofer.h"

#include <chrono>
#include <stdexcept>

#include "topology.h"
#include "udp_socket.h"

namespace fl::test {

Spoofer::Spoofer(const Segment& segment, std::vector<std::string> texts) {
    worker_ = std::thread([this, &segment, texts = std::move(texts)] {
        segment.RunInside([&] {
            const UdpSocket socket(0, Segment::kInterface);
            while (!stop_.load()) {
                for (const std::string& text : texts) socket.SendBroadcast(text + '\0');
                sent_ += texts.size();
                // Paced, so the receiver's buffer keeps up and each one arrives.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sent_.load() == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            stop_.store(true);
            worker_.join();
            throw std::runtime_error("the spoofer sent nothing within 10 s");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

Spoofer::~Spoofer() {
    stop_.store(true);
    worker_.join();
}

}  // namespace fl::test
