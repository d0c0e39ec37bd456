#include "engine_fixture.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "private_netns.h"

namespace fl::test {
namespace {

// Guards both g_events and g_hook. They are global because the callback is a plain function
// without a context argument.
std::mutex g_events_mutex;
std::condition_variable g_events_changed;
std::vector<Event> g_events;
std::function<void(const Event&)> g_hook;

// Both arguments are in network byte order: inet_ntop wants the address that way, and only the
// port is converted for printing.
std::string Endpoint(std::uint32_t address, std::uint16_t port) {
    in_addr value{address};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &value, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(port));
}

sockaddr_in Loopback3250() {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(VEMO_PORT);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return to;
}

}  // namespace

Mac ToMac(const MacAddress& mac) {
    Mac out{};
    std::memcpy(out.data(), mac.bytes, out.size());
    return out;
}

MacAddress ToMacAddress(const Mac& mac) {
    MacAddress out{};
    std::memcpy(out.bytes, mac.data(), mac.size());
    return out;
}

void EventLog::Callback(std::int32_t kind, const MacAddress* mac) {
    // A null mac is recorded as six 0xEE bytes, so that a test can tell it from a pointer to
    // kNoMac.
    const Event event{kind, mac != nullptr ? ToMac(*mac) : Mac{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}};
    std::function<void(const Event&)> hook;
    {
        std::lock_guard lock(g_events_mutex);
        g_events.push_back(event);
        // The hook is copied under the lock but run after its release, so it may call EventLog
        // itself without a deadlock. A copy already taken still runs after SetHook has replaced
        // the original.
        hook = g_hook;
    }
    g_events_changed.notify_all();
    if (hook) hook(event);
}

void EventLog::Clear() {
    std::lock_guard lock(g_events_mutex);
    // Only the events go; a hook that is set stays set.
    g_events.clear();
}

void EventLog::SetHook(std::function<void(const Event&)> hook) {
    std::lock_guard lock(g_events_mutex);
    g_hook = std::move(hook);
}

std::vector<Event> EventLog::WaitFor(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(g_events_mutex);
    // The condition is tested before waiting, so a count of 0 or one already reached returns at
    // once. After a timeout the result holds fewer than count events, which the caller sees from
    // its size.
    g_events_changed.wait_for(lock, limit, [count] { return g_events.size() >= count; });
    return g_events;
}

AnswerSender::AnswerSender() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}

AnswerSender::~AnswerSender() {
    if (fd_ >= 0) ::close(fd_);
}

void AnswerSender::Send(std::string_view bytes) const {
    const sockaddr_in to = Loopback3250();
    const ssize_t sent = ::sendto(fd_, bytes.data(), bytes.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // A socket that could not be made also shows up here, as a failed send. The assertion leaves
    // only Send, so the caller runs on.
    ASSERT_EQ(sent, static_cast<ssize_t>(bytes.size())) << std::strerror(errno);
}

BroadcastCapture::BroadcastCapture(const char* device_name)
    // Only an all-protocols tap sees packets leaving; arriving copies are skipped below.
    : fd_(::socket(AF_PACKET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, htons(ETH_P_ALL))) {
    if (fd_ < 0) return;
    sockaddr_ll device{};
    device.sll_family = AF_PACKET;
    device.sll_protocol = htons(ETH_P_ALL);
    // Index 0 binds the capture to every interface.
    device.sll_ifindex = device_name != nullptr ? static_cast<int>(if_nametoindex(device_name)) : 0;
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&device), sizeof device) != 0) {
        ::close(fd_);
        // Makes Ready() false and keeps the destructor from closing the descriptor a second time.
        fd_ = -1;
    }
}

BroadcastCapture::~BroadcastCapture() {
    if (fd_ >= 0) ::close(fd_);
}

std::vector<SentDatagram> BroadcastCapture::Take() const {
    std::vector<SentDatagram> sent;
    // SOCK_DGRAM strips the link header, so the buffer starts with the IP header. An IPv4 packet
    // has at most 65535 bytes and fits whole.
    char packet[70000];
    for (;;) {
        sockaddr_ll from{};
        socklen_t from_size = sizeof from;
        const ssize_t size = ::recvfrom(fd_, packet, sizeof packet, 0,
                                        reinterpret_cast<sockaddr*>(&from), &from_size);
        if (size < 0) {
            // A packet may still sit in a device queue under load: wait until the
            // devices have been quiet for a while before calling the capture complete.
            pollfd ready{fd_, POLLIN, 0};
            // Each packet that arrives starts the 100 ms anew, so a call normally lasts at least
            // that long, even with nothing captured.
            if (::poll(&ready, 1, 100) > 0) continue;
            break;
        }
        // lo and a veth pair show every packet leaving and arriving: keep one.
        if (from.sll_pkttype != PACKET_OUTGOING || from.sll_protocol != htons(ETH_P_IP)) continue;
        ip ip_header{};
        if (static_cast<std::size_t>(size) < sizeof ip_header) continue;
        std::memcpy(&ip_header, packet, sizeof ip_header);
        // ip_hl counts 32-bit words: 5 means a header of 20 bytes, so the packet needs at least 28
        // to hold the UDP header too.
        const std::size_t udp_at = static_cast<std::size_t>(ip_header.ip_hl) * 4;
        if (ip_header.ip_p != IPPROTO_UDP || static_cast<std::size_t>(size) < udp_at + 8) continue;
        udphdr udp{};
        std::memcpy(&udp, packet + udp_at, sizeof udp);
        if (ntohs(udp.uh_dport) != VEMO_PORT) continue;
        char device[IF_NAMESIZE] = {};
        if (if_indextoname(static_cast<unsigned>(from.sll_ifindex), device) == nullptr)
            device[0] = 0;
        // uh_ulen includes the 8 bytes of the UDP header: a value of 13 gives a payload of 5
        // bytes.
        sent.push_back({device, Endpoint(ip_header.ip_src.s_addr, udp.uh_sport),
                        Endpoint(ip_header.ip_dst.s_addr, udp.uh_dport),
                        std::string(packet + udp_at + 8, ntohs(udp.uh_ulen) - 8u)});
    }
    return sent;
}

namespace {

std::string ScanAnswer(const Mac& mac, std::string_view host_name, std::string_view type,
                       std::string_view seed) {
    // Six pairs of digits, five dashes and the closing zero make 18.
    char mac_text[18];
    std::snprintf(mac_text, sizeof mac_text, "%02x-%02x-%02x-%02x-%02x-%02x", mac[0], mac[1],
                  mac[2], mac[3], mac[4], mac[5]);
    return "protocol version = 1.2;fb type = " + std::string(type) +
           ";module version = 2.05.3;mac = " + mac_text +
           ";ip = 192.168.0.20;sn = 255.255.255.0;gw = 192.168.0.1;dhcp = off;pswd = on;hn = " +
           std::string(host_name) +
           ";dns1 = 192.168.0.1;dns2 = 0.0.0.0;seed = " + std::string(seed) + ";";
}

}  // namespace

std::string ScanAnswer(const Mac& mac, std::string_view host_name) {
    return ScanAnswer(mac, host_name, "TYPE-A", "5eed");
}

bool PortFree(const char* device) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (device != nullptr) {
        (void)setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, device,
                         static_cast<socklen_t>(std::strlen(device) + 1));
    }
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(VEMO_PORT);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) == 0;
    ::close(fd);
    // The probe's own socket is closed by now, so asking does not keep the port taken.
    return bound;
}

EngineTest::EngineTest() {
    // Once per process, on the main thread, before any socket exists.
    static const std::string not_isolated = fl::test::EnterPrivateNetworkNamespace();
    notIsolated_ = not_isolated;
}

void EngineTest::SetUp() {
    if (!notIsolated_.empty()) GTEST_SKIP() << "engine tests skipped: " << notIsolated_;
    ASSERT_FALSE(fl::test::VemoLibraryResident()) << "an earlier test left the library loaded";
    EventLog::Clear();
    EventLog::SetHook(nullptr);
    modules_ = std::make_unique<AnswerSender>();
    library_ = std::make_unique<fl::test::VemoExports>();
    ASSERT_EQ(library_->error(), "");
    library_->RegisterCallBack(&EventLog::Callback);
}

void EngineTest::TearDown() {
    if (library_) {
        // The receive thread runs the callback and through it the hook, so the library is stopped
        // before the hook is cleared and the code unloaded.
        library_->Stop();
        EventLog::SetHook(nullptr);
        library_.reset();
        // A fresh load per test gives every test a fresh engine.
        EXPECT_FALSE(fl::test::VemoLibraryResident()) << "the library could not be unloaded";
    }
    modules_.reset();
}

Mac NumberedMac(std::size_t i) {
    Mac mac = kMacB;
    // Number 258 gives the last bytes 01 02. Number 11 equals kMacB itself, and from 65536 on the
    // addresses repeat.
    mac[4] = static_cast<std::uint8_t>(i >> 8);
    mac[5] = static_cast<std::uint8_t>(i);
    return mac;
}

bool EngineTest::SendNumberedAnswers(std::size_t count, const std::string& host_name) const {
    constexpr std::size_t kStep = 500;
    const std::string long_type(127, 't');
    const std::string long_seed(127, 's');
    // A count of 0 returns at once and gives the events already logged, which the waits below must
    // add to their target.
    const std::size_t announced_before = EventLog::WaitFor(0).size();
    for (std::size_t sent = 0; sent < count;) {
        // A count of 1200 is sent in steps ending at 500, 1000 and 1200.
        const std::size_t step_end = std::min(count, sent + kStep);
        for (; sent < step_end; ++sent) {
            modules_->Send(ScanAnswer(NumberedMac(sent), host_name + std::to_string(sent),
                                      long_type, long_seed));
        }
        // With 40 events logged earlier, the first full step waits for 540. Events of any kind
        // count, so nothing else should be causing events meanwhile.
        if (EventLog::WaitFor(announced_before + sent).size() < announced_before + sent) {
            return false;
        }
    }
    return true;
}

std::vector<ScanResponse> EngineTest::TakeAll() const {
    std::vector<ScanResponse> records;
    // One record is reused for each call and copied into the list; the first result other than 1
    // ends the loop.
    ScanResponse record;
    while (library_->GetResponse(&record) == 1) records.push_back(record);
    return records;
}

}  // namespace fl::test
