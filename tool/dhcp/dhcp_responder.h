// The internal DHCP responder: a socket on port 67 and a worker thread that,
// while the responder is enabled, waits until requests arrive and answers
// every waiting one before it waits again.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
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

    // Opens the socket, then enables the responder and, when the socket
    // opened, starts the worker (without one it answers nothing until it is
    // stopped and started again). Gives whether the socket opened; the caller
    // tells the user when it did not. Does nothing and gives true when the
    // responder is enabled already.
    bool Start();
    // Clears the enabled flag, wakes the worker and waits for it to end, then
    // closes the socket, so the worker never touches a closed socket. The
    // worker ends after the request it is answering, even while more wait.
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
    // Takes one waiting datagram and answers it when it asks for an answer;
    // gives false when none was waiting.
    bool AnswerOne();
    void RunWorker();

    ReplyObserver observer_;
    RefusalObserver refusalObserver_;
    std::string interface_;
    // The offers and leases given, used by the worker alone (one worker at a
    // time). Kept across a stop and start: the clients keep their leases.
    DhcpLeaseMemory memory_;
    std::atomic<bool> enabled_{false};
    int socket_ = -1;
    int wake_ = -1;  // an eventfd that Stop writes to end the worker's wait
    std::thread worker_;
};

}  // namespace fl
