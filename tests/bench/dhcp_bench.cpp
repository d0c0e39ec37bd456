// The DHCP responder's benchmark: how many requests it answers per second
// beside a bare receive/reply loop on the same kind of socket, how long one
// request waits for its reply, how long a stop takes, and a cabinet of real
// busybox udhcpc clients switched on together. Prints a Markdown section and,
// with --write, puts it into the performance document. Needs root for the
// network namespaces; without it exits 77 (skipped).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_clock.h"
#include "dhcp/dhcp_responder.h"
#include "dhcp_request.h"
#include "performance_doc.h"
#include "process_probes.h"
#include "report_text.h"
#include "statistics.h"
#include "topology.h"

namespace {

using namespace std::chrono_literals;

constexpr int kSkipped = 77;
// Serves twice, as the section's first line and as the key main hands to WriteSection, so the two
// can't drift apart.
constexpr const char* kHeading = "## DHCP responder";
// As the responder asks for: the bare loop gets the same buffer.
constexpr int kReceiveBuffer = 1 << 20;

// The defaults are the full run. main replaces the seven values by position for --quick, so a
// field added or moved here has to be matched there.
struct Settings {
    int capacityRuns = 9;
    int requestsPerFill = 1000;
    int latencyRuns = 3;
    int latencyRequests = 2000;
    int stopRuns = 9;
    int powerUpRuns = 3;
    int clients = 200;
};

// Module i's MAC, of the family: the first 250 end in 1 to 250, each of
// their own address; later ones end alike.
std::array<std::uint8_t, 6> ModuleMac(int i) {
    // Module 0 gives 02:1A:2B:3C:00:01 and module 250 gives 02:1A:2B:3C:01:01: the fifth byte
    // keeps the MACs distinct while the last one repeats.
    return {0x02,
            0x1A,
            0x2B,
            0x3C,
            static_cast<std::uint8_t>(i / 250),
            static_cast<std::uint8_t>(i % 250 + 1)};
}

// More modules than the subnet has addresses: once every address is offered,
// each request looks at all 256 before it takes the oldest offer.
constexpr int kCrowd = 1000;

// The MAC repeats after the given number of modules, but the transaction id is i itself, so a
// reply can be matched to its request. Request 205 of 200 modules comes from module 5 with id 205.
std::vector<std::uint8_t> Discover(int i, int modules) {
    return fl::test::DhcpDiscoverFor(ModuleMac(i % modules), static_cast<std::uint32_t>(i));
}

// Sends, waiting for room in the send buffer for up to a second.
void SendSurely(const fl::test::DhcpClientPort& port, const std::vector<std::uint8_t>& packet) {
    // 10000 pauses of 100 us make up the second. Giving up throws, so a request that never left
    // isn't counted against the replier.
    for (int tries = 0; !port.Send(packet); ++tries) {
        if (tries == 10000) throw std::runtime_error("cannot send a request");
        std::this_thread::sleep_for(100us);
    }
}

// Looks every step whether done; false when limit passed first.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               std::chrono::microseconds step = 200us) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is looked at before the clock, so it is asked at least once, and a success
    // seen after the limit still counts as one.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

// Holds the measured side back until the socket is full, then counts its
// replies and notes when the last one left.
class Gate {
  public:
    // On the replying thread, after each reply.
    void Replied(bool sent) {
        // A failed send isn't counted, so MeasureFill finds it among the unanswered, but it still
        // moves the time and still stops at a closed gate.
        if (sent) sent_.fetch_add(1);
        last_.store(bench::MonotonicNs());
        // Once the gate is open, replies leave here without touching the mutex, which keeps the
        // gate's own cost out of the measured rate as far as possible.
        if (open_.load()) return;
        std::unique_lock lock(mutex_);
        held_ = true;
        changed_.notify_all();
        // Blocks the replying thread itself, so nothing more is taken from the socket and the
        // requests sent meanwhile pile up in its buffer.
        changed_.wait(lock, [this] { return open_.load(); });
    }
    // On the replying thread before its first receive (the bare loop).
    void Hold() {
        // Does the same as Replied at a closed gate but counts nothing, because no request has
        // been answered yet.
        std::unique_lock lock(mutex_);
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_.load(); });
    }
    // Returns at once if the replying side got here first, since held_ stays set. The limit turns
    // a replier that never answers into an error instead of a hang.
    void WaitHeld() {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, 5s, [this] { return held_; })) {
            throw std::runtime_error("waited 5 s for the replying side to take its first request");
        }
    }
    std::int64_t Open() {
        // Read before the release, so the time the replying thread takes to wake up is part of the
        // measured span.
        const std::int64_t now = bench::MonotonicNs();
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex although it is atomic: otherwise it could change between a
            // waiter's check and its sleep, and the notification would be missed.
            open_.store(true);
        }
        changed_.notify_all();
        return now;
    }
    int sent() const { return sent_.load(); }
    std::int64_t last() const { return last_.load(); }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_ and not reset, like open_, so a gate serves for one fill and MeasureFill
    // makes a new one each time.
    bool held_ = false;
    std::atomic<bool> open_{false};
    std::atomic<int> sent_{0};
    std::atomic<std::int64_t> last_{0};
};

// The bare loop: a socket of the responder's kind (0.0.0.0:67, broadcast,
// IP_PKTINFO, the same buffer), a request received and the same 300 bytes
// sent back through its arrival adapter, nothing decided.
class BareReplyLoop {
  public:
    // A null gate means an ungated loop that replies from the start, as the latency runs use it.
    // Otherwise the gate is borrowed and has to outlive this object.
    explicit BareReplyLoop(Gate* gate) : gate_(gate) {
        // Non-blocking, because Run receives until nothing is left and then waits in poll with a
        // limit; a blocking receive would keep it from seeing stop_.
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int on = 1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(67);
        if (fd_ < 0 || setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
            setsockopt(fd_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
            setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer) != 0 ||
            bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error(std::string("bare loop socket: ") + std::strerror(errno));
        }
        // Started after the socket is bound, since Run works on fd_ right away.
        thread_ = std::thread([this] { Run(); });
    }
    ~BareReplyLoop() {
        stop_.store(true);
        // A thread still waiting in Hold doesn't look at stop_, and the join below would wait for
        // good. Opening a gate that is already open changes nothing.
        if (gate_ != nullptr) gate_->Open();
        thread_.join();
        // Closed after the join, so the thread can't use a descriptor that is gone or has been
        // given to another socket.
        close(fd_);
    }
    BareReplyLoop(const BareReplyLoop&) = delete;
    BareReplyLoop& operator=(const BareReplyLoop&) = delete;

  private:
    void Run() {
        // Held before the first receive, so a whole fill waits in the socket when the clock
        // starts. The responder is stopped one reply later, in its observer.
        if (gate_ != nullptr) gate_->Hold();
        std::array<std::uint8_t, 2048> datagram{};
        std::array<std::uint8_t, 300> reply{};
        alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(in_pktinfo))> control{};
        alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(in_pktinfo))> sendControl{};
        while (!stop_.load()) {
            iovec in{datagram.data(), datagram.size()};
            // Built anew for each receive, because recvmsg overwrites msg_controllen with the
            // length it filled in; a reused header could offer too little room for the next packet
            // information.
            msghdr header{};
            header.msg_iov = &in;
            header.msg_iovlen = 1;
            header.msg_control = control.data();
            header.msg_controllen = control.size();
            const ssize_t got = recvmsg(fd_, &header, 0);
            // Mostly this means an empty socket. The wait ends after 20 ms even without a request,
            // which bounds how long the destructor waits for the thread.
            if (got < 0) {
                pollfd watched{fd_, POLLIN, 0};
                (void)poll(&watched, 1, 20);
                continue;
            }
            in_pktinfo route{};
            // The packet information carries the index of the interface the request came in on.
            // Without such a message route stays zero, and the kernel's routing picks the way out.
            for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c)) {
                if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                    std::memcpy(&route, CMSG_DATA(c), sizeof route);
                }
            }
            // Cleared first, so a request shorter than 300 bytes leaves no rest of an earlier one
            // in the reply; the min below cuts a longer one to 300.
            reply.fill(0);
            std::memcpy(reply.data(), datagram.data(),
                        std::min(reply.size(), static_cast<std::size_t>(got)));
            // The first byte of a DHCP message is its op, and 2 marks a reply. The transaction id
            // comes along with the copied bytes, and MeasureLatency recognises its answer by it.
            reply[0] = 2;
            sockaddr_in destination{};
            destination.sin_family = AF_INET;
            destination.sin_port = htons(68);
            destination.sin_addr.s_addr = htonl(INADDR_BROADCAST);
            iovec out{reply.data(), reply.size()};
            msghdr sendHeader{};
            sendHeader.msg_name = &destination;
            sendHeader.msg_namelen = sizeof destination;
            sendHeader.msg_iov = &out;
            sendHeader.msg_iovlen = 1;
            sendHeader.msg_control = sendControl.data();
            sendHeader.msg_controllen = sendControl.size();
            cmsghdr* c = CMSG_FIRSTHDR(&sendHeader);
            c->cmsg_level = IPPROTO_IP;
            c->cmsg_type = IP_PKTINFO;
            c->cmsg_len = CMSG_LEN(sizeof route);
            // The interface index stays as received and sends the broadcast back out of the
            // arrival adapter. The address cleared here is the request's destination, which has no
            // use on the way out.
            route.ipi_addr = {};
            std::memcpy(CMSG_DATA(c), &route, sizeof route);
            const bool sent = sendmsg(fd_, &sendHeader, 0) == static_cast<ssize_t>(reply.size());
            if (gate_ != nullptr) gate_->Replied(sent);
        }
    }

    // Not owned; null when the loop runs ungated.
    Gate* gate_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The responder with a gate on its replies, started and stopped with it.
class GatedResponder {
  public:
    explicit GatedResponder(Gate& gate) : gate_(gate) {
        // Set before Start, so the very first reply already stops at the gate. The observer
        // captures the gate by reference, which therefore has to outlive the worker.
        responder_.SetReplyObserver([&gate](const auto&, int, bool sent) { gate.Replied(sent); });
        if (!responder_.Start()) throw std::runtime_error("the responder can't open port 67");
    }
    // A worker still held at the gate (a fill that failed) could not end.
    ~GatedResponder() {
        gate_.Open();
        responder_.Stop();
    }
    GatedResponder(const GatedResponder&) = delete;
    GatedResponder& operator=(const GatedResponder&) = delete;

  private:
    Gate& gate_;
    fl::DhcpResponder responder_;
};

// The rates hold one entry per fill, while drops and unanswered add up over the fills of one
// replier.
struct Capacity {
    std::vector<double> perSecond;
    std::uint64_t drops = 0;
    int unanswered = 0;
};

// One fill: the replying side takes a first request and is held there while
// requestsPerFill more wait in its socket; then the clock runs from its
// release to its last reply.
template <typename Side>
void MeasureFill(const Settings& settings, int modules, const fl::test::DhcpClientPort& port,
                 bool gateFirst, Capacity& result) {
    // Declared before side and so destroyed after it: the replying thread may be using the gate
    // until side's destructor has ended.
    Gate gate;
    const std::uint64_t dropsBefore = fl::test::UdpReceiveBufferErrors();
    Side side(gate);
    // The responder reaches its gate after a reply, so it needs one request to get there. The bare
    // loop holds before it receives, and a request sent here would only join the queue.
    if (gateFirst) SendSurely(port, Discover(0, modules));
    gate.WaitHeld();
    // The request that led the responder to the gate was answered before the clock started. With
    // 1000 requests per fill, 1001 replies are expected and 1000 of them count for the rate.
    const int first = gateFirst ? 1 : 0;
    for (int i = 0; i < settings.requestsPerFill; ++i) {
        SendSurely(port, Discover(first + i, modules));
    }
    std::this_thread::sleep_for(100ms);  // the last requests reach the socket
    const std::int64_t start = gate.Open();
    const int expected = first + settings.requestsPerFill;
    // The result isn't looked at: after 20 s the fill is taken as it stands, and the missing
    // replies go into unanswered.
    WaitUntil([&] { return gate.sent() >= expected; }, 20s);
    const std::int64_t end = gate.last();
    result.unanswered += expected - gate.sent();
    // The counter goes on across fills, so this fill's drops are the difference between two
    // readings.
    result.drops += fl::test::UdpReceiveBufferErrors() - dropsBefore;
    // Times are in nanoseconds: 1000 replies in 5,000,000 ns give 1000 * 1e9 / 5,000,000 = 200,000
    // per second.
    result.perSecond.push_back((gate.sent() - first) * 1e9 / static_cast<double>(end - start));
    // A fill counts replies at the gate and doesn't read them from the port, so they are thrown
    // away here before the next measurement uses it.
    port.Discard();
}

// Lets MeasureFill build either side from a Gate reference, while BareReplyLoop keeps its pointer,
// for which null means no gate.
class GatedBareLoop : public BareReplyLoop {
  public:
    explicit GatedBareLoop(Gate& gate) : BareReplyLoop(&gate) {}
};

// The vectors get one figure per run, in microseconds; lost adds up over the runs.
struct Latency {
    std::vector<double> p50;
    std::vector<double> p99;
    std::vector<double> max;
    int lost = 0;
};

// One request at a time: from its send to its reply's arrival.
void MeasureLatency(const Settings& settings, const fl::test::DhcpClientPort& port,
                    Latency& result) {
    port.Discard();
    std::vector<double> samples;
    for (int i = 0; i < settings.latencyRequests; ++i) {
        // The clock starts before the request is built, so building it, and any wait for room in
        // the send buffer, counts for both repliers alike.
        const std::int64_t sent = bench::MonotonicNs();
        SendSurely(port, Discover(i, settings.clients));
        bool answered = false;
        // Datagrams that don't parse or carry another id are passed over, such as a late reply to
        // a request already given up. A full second without a datagram ends the wait.
        while (!answered) {
            const auto datagram = port.Receive(1s);
            if (!datagram) break;
            const auto reply = fl::test::ReadDhcpReply(*datagram);
            answered = reply && reply->xid == static_cast<std::uint32_t>(i);
        }
        if (!answered) {
            // A lost request leaves no sample, so the percentiles describe the answered ones. The
            // loss shows in this count, and one is enough to miss the responder's latency goal.
            ++result.lost;
            continue;
        }
        samples.push_back(static_cast<double>(bench::MonotonicNs() - sent) / 1000.0);
    }
    result.p50.push_back(bench::Median(samples));
    result.p99.push_back(bench::Percentile(samples, 0.99));
    result.max.push_back(bench::Percentile(samples, 1.0));
}

struct StopTimes {
    std::vector<double> idle;
    std::vector<double> flooded;
};

// Gives milliseconds, the unit of the 50 ms goal. The responder has to be running; its destructor
// comes later and isn't part of the time.
double TimedStop(fl::DhcpResponder& responder) {
    const std::int64_t start = bench::MonotonicNs();
    responder.Stop();
    return static_cast<double>(bench::MonotonicNs() - start) / 1e6;
}

void MeasureStops(const Settings& settings, const fl::test::DhcpClientPort& port,
                  StopTimes& result) {
    // The two cases stand in blocks of their own, so that one responder is gone and port 67 is
    // free before the next one starts.
    for (int run = 0; run < settings.stopRuns; ++run) {
        {
            fl::DhcpResponder responder;
            if (!responder.Start()) throw std::runtime_error("the responder can't open port 67");
            // One answered request shows that the worker is serving; the 50 ms after it let the
            // worker go back to waiting, so the stop has to wake it.
            SendSurely(port, Discover(run, settings.clients));
            if (!port.Receive(3s)) throw std::runtime_error("waited 3 s for an OFFER");
            std::this_thread::sleep_for(50ms);
            result.idle.push_back(TimedStop(responder));
        }
        {
            fl::DhcpResponder responder;
            if (!responder.Start()) throw std::runtime_error("the responder can't open port 67");
            std::atomic<bool> flooding{true};
            std::thread flood([&] {
                // The flood ends by itself after 10 s, so a join can't wait for it without end.
                const auto deadline = std::chrono::steady_clock::now() + 10s;
                int i = 0;
                // The result of a send is dropped on purpose: when the buffer is full the loop
                // goes straight on with the next request, to keep the pressure up.
                while (flooding.load() && std::chrono::steady_clock::now() < deadline) {
                    (void)port.Send(Discover(i++, settings.clients));
                }
            });
            int answered = 0;
            // Each look empties the port and counts what it finds. 2000 replies show that the
            // worker is in the middle of the flood and not still starting.
            const bool busy = WaitUntil(
                [&] {
                    while (port.Receive(0ms)) ++answered;
                    return answered >= 2000;
                },
                5s);
            if (!busy) {
                // The thread has to be joined before the throw, because destroying a std::thread
                // that is still joinable ends the whole process.
                flooding.store(false);
                flood.join();
                throw std::runtime_error("waited 5 s for 2000 replies to the flood");
            }
            // The flood goes on during the timed stop and is told to end afterwards; the other way
            // round this would measure a nearly idle stop.
            result.flooded.push_back(TimedStop(responder));
            flooding.store(false);
            flood.join();
            port.Discard();
        }
    }
}

// The vectors run in parallel, one entry per run in each, and FormatSection reads them by the same
// index. The topology is built once for the runs together, hence a single number.
struct PowerUp {
    std::vector<double> lastBoundSeconds;  // from the first client's start
    std::vector<double> startSpreadSeconds;
    std::vector<int> bound;
    std::vector<int> retried;  // clients that sent more than one DISCOVER
    std::vector<int> distinctAddresses;
    double topologySeconds = 0;
};

// Counts matches that don't overlap, as the search goes on behind each one: "aa" is found twice in
// "aaaa". The searched text must not be empty, or the position would stand still.
int CountOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + what.size())) {
        ++count;
    }
    return count;
}

void MeasurePowerUp(const Settings& settings, fl::test::Topology& topo, const std::string& script,
                    PowerUp& result) {
    // Building the segments is timed apart from the runs, which share them, so it doesn't add to
    // the time the clients take to bind.
    const std::int64_t built = bench::MonotonicNs();
    std::vector<fl::test::Segment*> cabinet;
    for (int i = 0; i < settings.clients; ++i) {
        // Formatted, not glued: GCC 12 at -O3 warns (-Wrestrict) of a text put
        // before a std::to_string result.
        char name[16];
        char subnet[16];
        std::snprintf(name, sizeof name, "p%d", i);
        // Client 0 gets 10.100.0, client 249 gets 10.100.249 and client 250 gets 10.101.0.
        // Starting at 100 keeps these subnets apart from the 10.80.0 segment that main adds.
        std::snprintf(subnet, sizeof subnet, "10.%d.%d", 100 + i / 250, i % 250);
        fl::test::Segment& segment = topo.AddSegment(name, subnet);
        const auto mac = ModuleMac(i);
        // Twelve hex digits, five colons and the closing null make 18.
        char text[18];
        std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2],
                      mac[3], mac[4], mac[5]);
        segment.PrepareDhcpClient(text);
        // Plain pointers to segments that topo owns, used again in each run, so topo has to keep
        // them in place while more are added.
        cabinet.push_back(&segment);
    }
    result.topologySeconds = static_cast<double>(bench::MonotonicNs() - built) / 1e9;

    for (int run = 0; run < settings.powerUpRuns; ++run) {
        fl::DhcpResponder responder;
        if (!responder.Start()) throw std::runtime_error("the responder can't open port 67");
        // udhcpc's own retry times (3 tries, 3 s apart), as a module's client would.
        const std::int64_t start = bench::MonotonicNs();
        std::vector<fl::test::ChildProcess*> clients;
        // With -f, -q and -n a client stays in the foreground and ends once it has a lease or has
        // used up its tries, so it leaves nothing running in the background.
        for (fl::test::Segment* segment : cabinet) {
            clients.push_back(
                &segment->Spawn({"/usr/bin/busybox", "udhcpc", "-i", "eth0", "-f", "-q", "-n", "-t",
                                 "3", "-T", "3", "-A", "1", "-s", script}));
        }
        // Taken after the last spawn. It tells how far apart the clients started, and this time is
        // contained in the last-bound figure, which counts from the same start.
        result.startSpreadSeconds.push_back(static_cast<double>(bench::MonotonicNs() - start) /
                                            1e9);
        std::vector<std::optional<std::int64_t>> boundAt(clients.size());
        std::set<std::string> addresses;
        // The result isn't needed: a client without a lease after 30 s keeps an empty entry in
        // boundAt and is missing from the bound count.
        WaitUntil(
            [&] {
                bool all = true;
                for (std::size_t i = 0; i < clients.size(); ++i) {
                    // A client once seen bound isn't looked at again, so its first time stands and
                    // the later looks get shorter.
                    if (boundAt[i]) continue;
                    const std::string output = clients[i]->Output();
                    const std::size_t at = output.find("bound ");
                    if (at == std::string::npos) {
                        all = false;
                        continue;
                    }
                    // This is when the look noticed the line, which lags behind the lease by up to
                    // one pass over the clients plus the 2 ms step.
                    boundAt[i] = bench::MonotonicNs();
                    // The whole line goes in, "bound" and the address. Two clients with the same
                    // address make one entry, so a set smaller than the bound count reveals a
                    // double lease.
                    addresses.insert(output.substr(at, output.find('\n', at) - at));
                }
                return all;
            },
            30s, 2ms);
        int bound = 0;
        int retried = 0;
        // Begins at the start time, so a run in which no client was bound reports 0 seconds; the
        // bound count beside it tells the difference.
        std::int64_t last = start;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            if (boundAt[i]) {
                ++bound;
                last = std::max(last, *boundAt[i]);
            }
            // udhcpc logs this line for each DISCOVER it sends, so a second one means that the
            // first brought no lease in time.
            if (CountOf(clients[i]->ErrorText(), "broadcasting discover") > 1) ++retried;
        }
        result.bound.push_back(bound);
        result.retried.push_back(retried);
        result.lastBoundSeconds.push_back(static_cast<double>(last - start) / 1e9);
        result.distinctAddresses.push_back(static_cast<int>(addresses.size()));
        // Comes after the last use of the clients' output, which the loops above read through
        // pointers. It also clears the segments for the next run's clients.
        for (fl::test::Segment* segment : cabinet) segment->StopAll();
    }
}

std::string Us(double value) { return bench::Format("%.1f us", value); }

struct Report {
    Settings settings;
    Capacity responder;
    Capacity crowded;  // more modules than addresses
    Capacity bare;
    Latency responderLatency;
    Latency bareLatency;
    StopTimes stops;
    PowerUp powerUp;
    std::string rmemMax;
};

// Turns the raw figures into the Markdown section and judges the goals on the way: allMet is an
// output, and main makes the exit code from it.
std::string FormatSection(const Report& r, bool& allMet) {
    const Settings& s = r.settings;
    const double responderRate = bench::Median(r.responder.perSecond);
    const double bareRate = bench::Median(r.bare.perSecond);
    const double p50 = bench::Median(r.responderLatency.p50);
    // Starts at the full number and takes the worst run, so one unbound client in one run misses
    // the goal.
    int fewestBound = s.clients;
    for (const int bound : r.powerUp.bound) fewestBound = std::min(fewestBound, bound);
    // The stop goal is judged by the slowest stop of both kinds, unlike the rate and latency
    // goals, which go by medians.
    const double stopMax =
        std::max(bench::Percentile(r.stops.idle, 1.0), bench::Percentile(r.stops.flooded, 1.0));
    // With the bare loop at 100,000 per second the responder needs 50,000. The crowded row, the
    // drops and the unanswered requests are reported but don't decide this goal.
    const bool rateMet = responderRate >= 0.5 * bareRate;
    // The median is in microseconds, so 1000.0 is the goal's 1 ms.
    const bool latencyMet = p50 < 1000.0 && r.responderLatency.lost == 0;
    const bool powerUpMet = fewestBound == s.clients;
    const bool stopMet = stopMax < 50.0;
    allMet = rateMet && latencyMet && powerUpMet && stopMet;
    const auto yes = [](bool met) { return met ? "yes" : "no"; };

    std::string out =
        std::string(kHeading) + "\n\nMeasured " + bench::TodayText() + " on " +
        bench::MachineText() + "; `net.core.rmem_max` " + r.rmemMax +
        ". Rerun as root: `scripts/bench` (or `ctest --test-dir build -L bench -R "
        "dhcp_bench`, which writes `build/bench/performance.md`; `build/bin/dhcp_bench "
        "--write PATH` puts this section into PATH, `--quick` tries the benchmark "
        "itself).\n\n";
    out +=
        "The responder's worker waits with `poll` on its socket and an eventfd that `Stop` "
        "writes, and answers every waiting request before it waits again, reading the enabled "
        "flag before each one.\n\n"
        "Set-up: a network namespace of the benchmark's own is the host, where the responder "
        "(`DhcpResponder`, in the benchmark's process) or the bare loop holds port 67; veth pairs "
        "join it to segment namespaces. Requests are DISCOVERs from a cabinet of " +
        std::to_string(s.clients) +
        " modules of the family (the same MACs again and again, as clients retry), broadcast "
        "from a socket on port 68 in one segment, which also takes the replies. The bare loop is a "
        "socket of the responder's kind (0.0.0.0:67, broadcast, `IP_PKTINFO`, the same 1 MiB "
        "receive buffer asked for) on a thread that receives each request with `recvmsg` and sends "
        "300 bytes back to 255.255.255.255:68 through its arrival adapter, deciding nothing. "
        "Medians over the runs given.\n\n";
    out += "### Goals\n\n| goal | measured | met |\n|---|---|---|\n";
    out += "| requests answered per second at least 0.5 of the bare loop's | " +
           bench::Format("%.0f", responderRate) + " vs " + bench::Format("%.0f", bareRate) + ": " +
           bench::Ratio(responderRate, bareRate) + " | " + yes(rateMet) + " |\n";
    out += "| one request's reply, p50 under 1 ms | " + Us(p50) + " (p99 " +
           Us(bench::Median(r.responderLatency.p99)) + ") | " + yes(latencyMet) + " |\n";
    out += "| " + std::to_string(s.clients) +
           " udhcpc clients switched on together are all bound | " +
           "fewest bound in a run: " + std::to_string(fewestBound) + "; the last bound after " +
           bench::Format("%.2f s", bench::Median(r.powerUp.lastBoundSeconds)) + " | " +
           yes(powerUpMet) + " |\n";
    out +=
        "| a stop, idle or flooded, under 50 ms | "
        "slowest " +
        bench::Format("%.2f ms", stopMax) + " | " + yes(stopMet) + " |\n";

    out +=
        "\n### Requests answered per second\n\nThe replying side takes a first request and "
        "is held there (the responder in its reply observer, the bare loop before its first "
        "receive) while " +
        std::to_string(s.requestsPerFill) +
        " more are queued in its socket; the clock runs from its release to its last reply "
        "sent. Fills: " +
        std::to_string(s.capacityRuns) +
        " each, taking turns. The crowded row is the responder asked by " + std::to_string(kCrowd) +
        " modules, more than the subnet has addresses: once all are offered, each request "
        "looks at every address before it is given the oldest offer (the decision's slowest "
        "path). Buffer drops: `Udp: RcvbufErrors` of the host namespace while filling, all "
        "runs.\n\n";
    out +=
        "| replier | answered/s (median) | lowest | highest | per request | ratio | unanswered "
        "| buffer drops |\n|---|---|---|---|---|---|---|---|\n";
    // The first element spells out the pair type and the other two take it from there. Pointers
    // spare a copy of each replier's figures.
    for (const auto& [name, c] :
         {std::pair<const char*, const Capacity*>{"responder", &r.responder},
          {"responder, crowded", &r.crowded},
          {"bare loop", &r.bare}}) {
        // The per-request column is this rate turned round: 200,000 per second gives 1e6 / 200,000
        // = 5.00 us.
        const double rate = bench::Median(c->perSecond);
        // The std::string is needed because name is a plain character pointer, and two of those
        // can't be joined with a plus.
        out += std::string("| ") + name + " | " + bench::Format("%.0f", rate) + " | " +
               bench::Format("%.0f", bench::Percentile(c->perSecond, 0.0)) + " | " +
               bench::Format("%.0f", bench::Percentile(c->perSecond, 1.0)) + " | " +
               bench::Format("%.2f us", 1e6 / rate) + " | " + bench::Ratio(rate, bareRate) + " | " +
               std::to_string(c->unanswered) + " | " + std::to_string(c->drops) + " |\n";
    }

    out +=
        "\n### One request's reply time\n\nOne DISCOVER at a time from the segment; the time "
        "from its send to its reply's arrival there. " +
        std::to_string(s.latencyRequests) +
        " requests per run; runs: " + std::to_string(s.latencyRuns) +
        "; the table gives the median of each run's figure.\n\n"
        "| replier | p50 | p99 | max | unanswered |\n|---|---|---|---|---|\n";
    for (const auto& [name, l] :
         {std::pair<const char*, const Latency*>{"responder", &r.responderLatency},
          {"bare loop", &r.bareLatency}}) {
        out += std::string("| ") + name + " | " + Us(bench::Median(l->p50)) + " | " +
               Us(bench::Median(l->p99)) + " | " + Us(bench::Median(l->max)) + " | " +
               std::to_string(l->lost) + " |\n";
    }

    out += "\n### Stop\n\n`Stop` timed, runs: " + std::to_string(s.stopRuns) +
           " each: idle (the worker waiting for requests) and while the segment floods the "
           "responder with requests as fast as it can send them (after 2000 replies).\n\n"
           "| while | median | slowest |\n|---|---|---|\n";
    out += "| idle | " + bench::Format("%.3f ms", bench::Median(r.stops.idle)) + " | " +
           bench::Format("%.3f ms", bench::Percentile(r.stops.idle, 1.0)) + " |\n";
    out += "| flooded | " + bench::Format("%.3f ms", bench::Median(r.stops.flooded)) + " | " +
           bench::Format("%.3f ms", bench::Percentile(r.stops.flooded, 1.0)) + " |\n";

    out +=
        "\n### A cabinet switched on\n\n" + std::to_string(s.clients) +
        " segments, each a namespace with one busybox `udhcpc` (`-t 3 -T 3`: three "
        "DISCOVERs 3 s apart, its default) on a MAC of the family; all are started one after "
        "the other as fast as the benchmark can, then the clock runs until the last has "
        "bound (its script reports the lease). Building the segments took " +
        bench::Format("%.1f s", r.powerUp.topologySeconds) +
        ". Runs: " + std::to_string(s.powerUpRuns) +
        ", each with a fresh responder.\n\n"
        "| run | bound | distinct addresses | clients started within | last bound after | clients "
        "that sent a DISCOVER again |\n|---|---|---|---|---|---|\n";
    // The number of rows comes from bound; the other four vectors were filled in the same pass and
    // have the same length.
    for (std::size_t run = 0; run < r.powerUp.bound.size(); ++run) {
        out += "| " + std::to_string(run + 1) + " | " + std::to_string(r.powerUp.bound[run]) +
               " of " + std::to_string(s.clients) + " | " +
               std::to_string(r.powerUp.distinctAddresses[run]) + " | " +
               bench::Format("%.2f s", r.powerUp.startSpreadSeconds[run]) + " | " +
               bench::Format("%.2f s", r.powerUp.lastBoundSeconds[run]) + " | " +
               std::to_string(r.powerUp.retried[run]) + " |\n";
    }
    return out;
}

// udhcpc calls the script with the event as its first argument and the lease in the environment.
// The line printed on bound is what MeasurePowerUp searches for, so the two texts belong together.
void WriteScript(const std::string& path) {
    // The stream is a temporary that closes at the end of the statement, so the script is complete
    // before a client runs it.
    std::ofstream(path) << "#!/bin/sh\ncase \"$1\" in bound) echo \"bound $ip\" ;; esac\nexit 0\n";
    // The clients execute the file, hence the execute bit. The call also fails when the file
    // couldn't be created, which covers that case too.
    if (chmod(path.c_str(), 0700) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    std::string writePath;
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A --write at the end without a path falls through to the usage text and exit code 2.
        if (arg == "--write" && i + 1 < argc) {
            writePath = argv[++i];
        } else if (arg == "--quick") {
            // In the order of the fields: one fill of 200 requests, one latency run of 200, one
            // stop of each kind, and one power-up with 20 clients.
            settings = {1, 200, 1, 200, 1, 1, 20};
        } else {
            std::printf(
                "usage: dhcp_bench [--write PATH] [--quick]\n"
                "  --write PATH  put the section into the Markdown file PATH (other sections "
                "kept)\n"
                "  --quick       one short run of everything, to try the benchmark itself\n");
            return 2;
        }
    }
    try {
        std::string why;
        auto topo = fl::test::Topology::Create(why);
        // Ends with a code of its own, so a test runner can tell a machine without the needed
        // rights from a missed goal.
        if (!topo) {
            std::printf("dhcp_bench: skipped: %s\n", why.c_str());
            return kSkipped;
        }
        Report report;
        report.settings = settings;
        report.rmemMax = bench::ReadSysctl("/proc/sys/net/core/rmem_max");
        fl::test::Segment& segment = topo->AddSegment("c", "10.80.0");
        // Used as the sending and receiving end by the fills, the latency runs and the stops, one
        // after the other, which is why they discard what is left in it.
        const fl::test::DhcpClientPort port(segment);

        // The three take turns within a run, so a slow spell of the machine touches all of them
        // and not just one. Each gives port 67 back before the next binds it.
        for (int run = 0; run < settings.capacityRuns; ++run) {
            MeasureFill<GatedResponder>(settings, settings.clients, port, true, report.responder);
            MeasureFill<GatedResponder>(settings, kCrowd, port, true, report.crowded);
            MeasureFill<GatedBareLoop>(settings, settings.clients, port, false, report.bare);
        }
        for (int run = 0; run < settings.latencyRuns; ++run) {
            {
                fl::DhcpResponder responder;
                if (!responder.Start())
                    throw std::runtime_error("the responder can't open port 67");
                MeasureLatency(settings, port, report.responderLatency);
            }
            {
                // Without a gate the loop replies at once, which a single request and its reply
                // need.
                const BareReplyLoop bare(nullptr);
                MeasureLatency(settings, port, report.bareLatency);
            }
        }
        MeasureStops(settings, port, report.stops);

        // An array and not a pointer to a literal, because mkdtemp writes the folder's real name
        // over the X characters.
        char folder[] = "/tmp/dhcp_bench_XXXXXX";
        if (mkdtemp(folder) == nullptr) throw std::runtime_error("cannot make a scratch folder");
        const std::string script = std::string(folder) + "/udhcpc.script";
        WriteScript(script);
        MeasurePowerUp(settings, *topo, script, report.powerUp);
        // The script goes first, since rmdir removes nothing but an empty folder.
        std::remove(script.c_str());
        rmdir(folder);

        bool allMet = false;
        const std::string section = FormatSection(report, allMet);
        std::printf("%s", section.c_str());
        // Written whether or not the goals were met, so a missed goal shows up in the document
        // too.
        if (!writePath.empty()) bench::WriteSection(writePath, kHeading, section);
        // A missed goal gives 1, the same code as an error; the error message on stderr tells the
        // two apart.
        return allMet ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "dhcp_bench: %s\n", error.what());
        return 1;
    }
}
