// The internal DHCP responder: a socket on port 67 and a worker thread that
// answers one request per poll, every 50 ms, while the responder is enabled.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "dhcp/dhcp_decision.h"
#include "dhcp/dhcp_lease_memory.h"
#include "dhcp/dhcp_message.h"

namespace fl {

class DhcpResponder {
  public:
    DhcpResponder() = default;
    // Stops the worker first: it uses this object until it has ended.
    ~DhcpResponder();
    DhcpResponder(const DhcpResponder&) = delete;
    DhcpResponder& operator=(const DhcpResponder&) = delete;

    // Opens the socket, then enables the responder and starts the worker,
    // whether or not the socket could be opened (without one it answers
    // nothing until it is stopped and started again). Gives whether the socket
    // opened; the caller tells the user when it did not. Does nothing and gives
    // true when the responder is enabled already.
    bool Start();
    // Clears the enabled flag, waits for the worker to end, then closes the
    // socket, so the worker never touches a closed socket.
    void Stop();
    bool IsEnabled() const { return enabled_.load(); }

    // Told of every reply on the worker thread, with the interface the request
    // came in on and whether the send succeeded; for a log. Set before Start.
    using ReplyObserver = std::function<void(const std::array<std::uint8_t, kDhcpReplySize>& reply,
                                             int interfaceIndex, bool sent)>;
    void SetReplyObserver(ReplyObserver observer) { observer_ = std::move(observer); }
    // Told on the worker thread of every module that asked and was given no
    // address, and why. Set before Start.
    using RefusalObserver = std::function<void(const DhcpRefusal& refusal)>;
    void SetRefusalObserver(RefusalObserver observer) { refusalObserver_ = std::move(observer); }
    // Takes requests from this interface only; empty (the default): from every
    // interface. Set before Start.
    void SetInterface(std::string name) { interface_ = std::move(name); }

  private:
    bool Open();
    void Close();
    // Answers at most one waiting request; gives 1 when a reply was sent.
    int Poll();
    void RunWorker();

    ReplyObserver observer_;
    RefusalObserver refusalObserver_;
    std::string interface_;
    // The offers and leases given, used by the worker alone (one worker at a
    // time). Kept across a stop and start: the clients keep their leases.
    DhcpLeaseMemory memory_;
    std::atomic<bool> enabled_{false};
    int socket_ = -1;
    std::thread worker_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;  // cuts the 50 ms pause short when stopping
};

}  // namespace fl
