/*
 * Builds a small network out of namespaces: one for the host side and one per segment, each
 * segment joined to the host by a veth pair. Topology::Create moves the calling thread into a new
 * host namespace and the destructor moves it back, so both have to run on the same thread.
 * AddSegment creates and opens a segment's namespace and then plugs it in with ReplugSegment,
 * which also restores the link after UnplugSegment. Programs enter a namespace through the
 * descriptor in their SpawnOptions, functions through a short-lived thread in RunInNamespace.
 */
#include "topology.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "private_netns.h"

namespace fl::test {
namespace {

// Linux allows 15 characters in an interface name, and the prefix takes 3 of them.
constexpr std::size_t kMaxLabelLength = 12;  // "fl-" + label fits an interface name
constexpr const char* kNamePrefix = "fl-";

std::string FindIp() {
    for (const char* path : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"}) {
        if (access(path, X_OK) == 0) return path;
    }
    return {};
}

// A network namespace belongs to a thread, so thread-self is needed: /proc/self would show the
// main thread's namespace, which may be another one.
int OpenOwnNamespace() { return open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC); }

// With must_succeed false a failure text is ignored, as cleanup wants it: one namespace that can't
// be deleted must not keep the others from being deleted.
void RunIp(const std::string& ip, int netns_fd, std::vector<std::string> args,
           bool must_succeed = true) {
    args.insert(args.begin(), ip);
    const std::string failure =
        RunToSuccess(args, SpawnOptions{netns_fd, false}, std::chrono::seconds(10));
    if (must_succeed && !failure.empty()) throw std::runtime_error(failure);
}

// A veth end set up passes nothing until the kernel's link watch has seen its
// carrier and given it a queue, which can take a while on a busy machine:
// until then datagrams sent through it vanish although the send succeeded.
void WaitUntilLinkIsUp(const std::string& ip, int netns_fd, std::vector<std::string> show) {
    show.insert(show.begin(), ip);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        const RunResult result =
            RunProgram(show, SpawnOptions{netns_fd, false}, std::chrono::seconds(10));
        for (const std::string& line : result.lines) {
            if (line.find("state UP") != std::string::npos) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string command;
    for (const std::string& arg : show) command += arg + " ";
    throw std::runtime_error(command + "never showed the link up");
}

// Without a slash, find gives npos and the whole text is returned.
std::string WithoutPrefixLength(const std::string& cidr) { return cidr.substr(0, cidr.find('/')); }

// The label becomes part of an interface name and of a path under /run/netns, so only lowercase
// letters and digits are let in.
bool IsLabel(std::string_view label) {
    if (label.empty() || label.size() > kMaxLabelLength) return false;
    for (char c : label) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Segment namespaces left behind by a test process that was killed: their
// names carry the pid of a process that no longer exists.
void DeleteStaleSegments(const std::string& ip) {
    DIR* dir = opendir("/run/netns");
    if (!dir) return;
    // Names are collected first and deleted after closedir, because deleting changes the directory
    // being read.
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(kNamePrefix, 0) != 0) continue;
        // The 3 is the length of kNamePrefix and has to change with it. For "fl-4711-2-lan" the
        // number ends at the next dash and gives 4711.
        const pid_t pid = static_cast<pid_t>(std::strtol(name.c_str() + 3, nullptr, 10));
        // Signal 0 only tests whether the process exists. ESRCH means it is gone; EPERM would mean
        // it lives under another user, so its segment stays. The check for pid > 0 matters because
        // kill(0, ...) addresses the caller's own process group.
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) stale.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : stale) RunIp(ip, -1, {"netns", "del", name}, false);
}

// The kernel applies the stricter of the "all" value and the interface's own, and a new interface
// takes its own from "default". So both are set, and this has to run before the veth ends are
// created.
void TurnOffAddressChecks() {
    WriteSysctl("net/ipv4/conf/all/rp_filter", "0");
    WriteSysctl("net/ipv4/conf/default/rp_filter", "0");
}

}  // namespace

void WriteSysctl(const std::string& path_under_proc_sys, const std::string& value) {
    const std::string path = "/proc/sys/" + path_under_proc_sys;
    std::ofstream file(path);
    file << value;
    // The stream buffers the text, so a refusal by the kernel shows only once it is flushed;
    // checking file earlier would miss it.
    file.flush();
    if (!file) throw std::runtime_error("cannot write " + path);
}

// setns moves only the thread that calls it, so a thread made for this one call enters the
// namespace and the caller stays where it is. The caller blocks until fn has returned, which makes
// it fine for fn to use the caller's locals by reference.
void RunInNamespace(int netns_fd, const std::function<void()>& fn) {
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            if (setns(netns_fd, CLONE_NEWNET) != 0) {
                throw std::runtime_error(std::string("setns: ") + std::strerror(errno));
            }
            fn();
        } catch (...) {
            // An exception that leaves a thread's function ends the program, so it is carried over
            // and thrown again in the caller after the join.
            failure = std::current_exception();
        }
    });
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

Segment::Segment(std::string label, std::string netns_name, const SegmentAddresses& addresses)
    : label_(std::move(label)),
      netns_name_(std::move(netns_name)),
      host_interface_(kNamePrefix + label_),
      host_cidr_(addresses.host),
      segment_cidr_(addresses.segment),
      host_address_(WithoutPrefixLength(addresses.host)),
      segment_address_(WithoutPrefixLength(addresses.segment)) {}

Segment::~Segment() {
    // Stopped while netns_fd_ is still open. After Topology's destructor has done the same, the
    // lists are empty and this does nothing.
    StopAll();
    if (netns_fd_ >= 0) close(netns_fd_);
}

void Segment::Open(const std::string& ip) {
    ip_ = ip;
    RunIp(ip, -1, {"netns", "add", netns_name_});
    // The descriptor holds the namespace itself, so it stays usable for starting programs and
    // threads even when the name is gone.
    netns_fd_ = open(("/run/netns/" + netns_name_).c_str(), O_RDONLY | O_CLOEXEC);
    if (netns_fd_ < 0) throw std::runtime_error("cannot open the namespace " + netns_name_);
    // A new namespace has its own sysctl values, so what was set in the host namespace doesn't
    // reach this one.
    RunInside(TurnOffAddressChecks);
}

SimProcess& Segment::StartSim(const std::vector<std::string>& args, bool as_root) {
    // The second option is "run as nobody", hence the negation. The SimProcess constructor waits
    // for "ready" and throws otherwise, in which case nothing is added to sims_.
    sims_.push_back(std::make_unique<SimProcess>(args, SpawnOptions{netns_fd_, !as_root}));
    return *sims_.back();
}

ChildProcess& Segment::Spawn(const std::vector<std::string>& argv, bool as_nobody) {
    children_.push_back(std::make_unique<ChildProcess>(argv, SpawnOptions{netns_fd_, as_nobody}));
    // Each process sits behind its own pointer, so this reference survives later additions to the
    // list, but not StopAll.
    return *children_.back();
}

RunResult Segment::Run(const std::vector<std::string>& argv, bool as_nobody,
                       std::chrono::milliseconds limit) {
    return RunProgram(argv, SpawnOptions{netns_fd_, as_nobody}, limit);
}

// Gives the interface the client's MAC and takes away its IPv4 addresses, so that an address found
// later came from DHCP. ReplugSegment makes a new interface with the fixed address, so call this
// again after it.
void Segment::PrepareDhcpClient(const std::string& mac) {
    RunIp(ip_, netns_fd_, {"link", "set", kInterface, "address", mac});
    RunIp(ip_, netns_fd_, {"-4", "addr", "flush", "dev", kInterface});
}

void Segment::RunInside(const std::function<void()>& fn) const { RunInNamespace(netns_fd_, fn); }

void Segment::StopAll() {
    for (auto& sim : sims_) sim->Stop();
    for (auto& child : children_) child->Stop();
    sims_.clear();
    children_.clear();
}

std::unique_ptr<Topology> Topology::Create(std::string& why) {
    if (geteuid() != 0) {
        why = "network topology tests need root to create network namespaces (CI runs as root)";
        return nullptr;
    }
    // Owned from here on, so every early return below runs the destructor, which closes what was
    // opened so far.
    std::unique_ptr<Topology> topology(new Topology);
    topology->ip_ = FindIp();
    if (topology->ip_.empty()) {
        why = "the ip program of iproute2 is not installed";
        return nullptr;
    }
    DeleteStaleSegments(topology->ip_);
    // Has to be opened before the thread changes namespace, as it is the way back for the
    // destructor.
    topology->original_netns_fd_ = OpenOwnNamespace();
    if (topology->original_netns_fd_ < 0) {
        why = std::string("cannot open this thread's network namespace: ") + std::strerror(errno);
        return nullptr;
    }
    // Gives an empty text on success. It can also fail after the thread has already moved, when
    // the loopback device can't be brought up.
    why = fl::test::EnterPrivateNetworkNamespace();
    topology->host_netns_fd_ = OpenOwnNamespace();
    if (!why.empty() || topology->host_netns_fd_ < 0) {
        if (why.empty()) why = "cannot open the new network namespace";
        return nullptr;  // the destructor returns the thread to its namespace
    }
    TurnOffAddressChecks();
    return topology;
}

Topology::~Topology() {
    for (auto it = segments_.rbegin(); it != segments_.rend(); ++it) {
        Segment& segment = **it;
        segment.StopAll();
        // Only the name needs removing: the kernel frees the namespace, and the
        // veth pair with it, once nothing holds it any more. Deleting the link
        // here as well would cost some 50 ms per segment.
        RunIp(ip_, -1, {"netns", "del", segment.netns_name()}, false);
    }
    // Closes each segment's own descriptor, which would otherwise keep its namespace alive.
    segments_.clear();
    if (original_netns_fd_ >= 0) {
        setns(original_netns_fd_, CLONE_NEWNET);
        close(original_netns_fd_);
    }
    if (host_netns_fd_ >= 0) close(host_netns_fd_);
}

// The prefix is the first three numbers of an IPv4 network: the host end gets .1 and the segment
// end .2.
Segment& Topology::AddSegment(std::string_view label, std::string_view prefix) {
    const std::string base(prefix);
    return AddSegment(label, SegmentAddresses{base + ".1/24", base + ".2/24"});
}

Segment& Topology::AddSegment(std::string_view label, const SegmentAddresses& addresses) {
    if (!IsLabel(label)) throw std::invalid_argument("bad segment label: " + std::string(label));
    // The label alone names the host end of the veth pair, and all host ends share one namespace,
    // so two equal labels would clash.
    for (const auto& segment : segments_) {
        if (segment->label() == label) throw std::invalid_argument("segment label used twice");
    }
    // DeleteStaleSegments reads the pid back out of this name, so it must follow the prefix
    // directly. Process 4711 with the counter at 2 and label "lan" gives "fl-4711-2-lan".
    const std::string name = kNamePrefix + std::to_string(getpid()) + "-" +
                             std::to_string(next_segment_++) + "-" + std::string(label);
    // Listed before it is opened, so that if a later step throws, the destructor still finds the
    // segment and deletes its namespace name.
    segments_.push_back(std::make_unique<Segment>(std::string(label), name, addresses));
    Segment& segment = *segments_.back();
    segment.Open(ip_);
    ReplugSegment(segment);
    // Loopback starts out down in a new namespace. It isn't part of the veth pair, so once is
    // enough however often the segment is replugged.
    RunIp(ip_, host_netns_fd_, {"-n", name, "link", "set", "lo", "up"});
    return segment;
}

void Topology::UnplugSegment(const Segment& segment) const {
    // Deleting one end of a veth pair removes the other too, along with the addresses on both.
    RunIp(ip_, host_netns_fd_, {"link", "del", segment.host_interface()});
}

void Topology::ReplugSegment(const Segment& segment) const {
    const int host = host_netns_fd_;
    const std::string& device = segment.host_interface();
    const std::string& name = segment.netns_name();
    // The peer is created directly in the segment's namespace, so every segment can use the same
    // interface name without a clash in the host namespace.
    RunIp(ip_, host,
          {"link", "add", device, "type", "veth", "peer", "name", Segment::kInterface, "netns",
           name});
    RunIp(ip_, host, {"addr", "add", segment.host_cidr_, "dev", device});
    RunIp(ip_, host, {"link", "set", device, "up"});
    RunIp(ip_, host,
          {"-n", name, "addr", "add", segment.segment_cidr_, "dev", Segment::kInterface});
    RunIp(ip_, host, {"-n", name, "link", "set", Segment::kInterface, "up"});
    // Waits only after both ends are set up, because a veth end has no carrier while its peer is
    // down.
    WaitUntilLinkIsUp(ip_, host, {"-o", "link", "show", "dev", device});
    WaitUntilLinkIsUp(ip_, host, {"-n", name, "-o", "link", "show", "dev", Segment::kInterface});
}

RunResult Topology::RunInHost(const std::vector<std::string>& argv, const SpawnOptions& options,
                              std::chrono::milliseconds limit) const {
    SpawnOptions in_host = options;
    // Replaces whatever namespace the caller put in options; the other settings are kept.
    in_host.netns_fd = host_netns_fd_;
    return RunProgram(argv, in_host, limit);
}

std::unique_ptr<ChildProcess> Topology::SpawnInHost(const std::vector<std::string>& argv,
                                                    SpawnOptions options) const {
    options.netns_fd = host_netns_fd_;
    return std::make_unique<ChildProcess>(argv, options);
}

void Topology::RunInHostThread(const std::function<void()>& fn) const {
    RunInNamespace(host_netns_fd_, fn);
}

}  // namespace fl::test
