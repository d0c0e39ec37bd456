// Network topologies for tests: a "host" network namespace of the test's own,
// joined by veth pairs to "segment" namespaces in which simulated modules run.
//
//   #include "topology.h"
//
//   TEST(Scan, FindsBothSegments) {
//       FL_TOPOLOGY_OR_SKIP(topo);  // std::unique_ptr<fl::test::Topology>; skips when not root
//       fl::test::Segment& a = topo->AddSegment("a", "10.1.0");  // host fl-a 10.1.0.1/24,
//                                                                // segment eth0 10.1.0.2/24
//       fl::test::Segment& b = topo->AddSegment("b", "10.2.0");
//       fl::test::SimProcess& sims = a.StartSim({"--count", "3", "--ip-base", "10.1.0.20"});
//       // ... code under test, in the host namespace, opens endpoints on
//       //     a.host_address() and b.host_address() and scans ...
//       const std::size_t mark = sims.LineCount();
//       // ... send a wink ...
//       EXPECT_TRUE(sims.WaitForEvent("wink", "02-1A-2B-3C-00-01", 2s, mark));
//       auto probe = topo->RunInHost({"/path/to/program", "arg"}, {.as_nobody = true});
//   }
//
// The constructor moves the calling thread into the fresh host namespace (lo
// up); threads and sockets it creates from then on live there too. Everything
// is torn down by the destructor, also when a test fails: simulators and other
// children are killed by pid, the veth pairs and segment namespaces deleted,
// and the thread returned to the namespace it came from. Create and destroy it
// on the same thread, and declare it before anything that holds sockets in
// it, so that those go first.
//
// A simulator started with no options models one module, MAC 02-1A-2B-3C-00-01,
// IP 192.168.0.20/24; see vemo-sim --help. A simulator receives its own
// broadcast answers back and ignores them; with thousands of modules these
// echoes briefly fill its receive buffer right after a scan.
//
// Address checks are off in every namespace (rp_filter 0), so a module whose
// address lies in another subnet is still heard, as on a plain Ethernet
// segment. Simulators run as the unprivileged user nobody unless asked.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "sim_process.h"

namespace fl::test {

struct SegmentAddresses {
    std::string host;     // address/prefix of the host's end, e.g. "10.1.0.1/24"
    std::string segment;  // address/prefix of the segment's end, e.g. "10.1.0.2/24"
};

class Segment {
  public:
    Segment(std::string label, std::string netns_name, const SegmentAddresses& addresses);
    ~Segment();
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    const std::string& label() const { return label_; }
    const std::string& netns_name() const { return netns_name_; }          // as `ip netns` knows it
    const std::string& host_interface() const { return host_interface_; }  // in the host
    static constexpr const char* kInterface = "eth0";                      // in the segment
    const std::string& host_address() const { return host_address_; }      // without prefix
    const std::string& segment_address() const { return segment_address_; }
    int netns_fd() const { return netns_fd_; }

    // Starts vemo-sim inside the segment (as nobody unless as_root) and waits
    // until it is ready. The segment owns it.
    SimProcess& StartSim(const std::vector<std::string>& args, bool as_root = false);

    // Starts another program inside the segment, owned by the segment.
    ChildProcess& Spawn(const std::vector<std::string>& argv, bool as_nobody = false);

    // Runs a program inside the segment to its end.
    RunResult Run(const std::vector<std::string>& argv, bool as_nobody = false,
                  std::chrono::milliseconds limit = std::chrono::seconds(30));

    // Readies the segment's end for a DHCP client: hardware address mac
    // ("02:1a:2b:3c:4d:2a") and no IPv4 address. Throws std::runtime_error.
    void PrepareDhcpClient(const std::string& mac);

    // Runs fn on a thread that has joined the segment's namespace (as root),
    // for sockets that must live there; exceptions come back to the caller.
    void RunInside(const std::function<void()>& fn) const;

    // Stops every child of the segment; the destructor does it too.
    void StopAll();

  private:
    friend class Topology;
    void Open(const std::string& ip);

    std::string ip_;  // the ip program
    std::string label_;
    std::string netns_name_;
    std::string host_interface_;
    std::string host_cidr_;
    std::string segment_cidr_;
    std::string host_address_;
    std::string segment_address_;
    int netns_fd_ = -1;
    std::vector<std::unique_ptr<SimProcess>> sims_;
    std::vector<std::unique_ptr<ChildProcess>> children_;
};

class Topology {
  public:
    // A topology, or nothing with the reason in why (not root, no namespaces).
    static std::unique_ptr<Topology> Create(std::string& why);
    ~Topology();
    Topology(const Topology&) = delete;
    Topology& operator=(const Topology&) = delete;

    // label: up to 12 of a-z and 0-9; prefix: three dotted numbers.
    Segment& AddSegment(std::string_view label, std::string_view prefix);
    Segment& AddSegment(std::string_view label, const SegmentAddresses& addresses);

    int host_netns_fd() const { return host_netns_fd_; }

    // Deletes the segment's veth pair, as when its adapter is pulled out; the
    // segment's namespace and what runs in it stay. Throws std::runtime_error.
    void UnplugSegment(const Segment& segment) const;
    // Adds the veth pair again with the names and addresses AddSegment gave it
    // (the host sees a new interface under the old name). Throws std::runtime_error.
    void ReplugSegment(const Segment& segment) const;

    // Runs a program in the host namespace to its end.
    RunResult RunInHost(const std::vector<std::string>& argv, const SpawnOptions& options = {},
                        std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
    // Starts a program in the host namespace; the caller owns it.
    std::unique_ptr<ChildProcess> SpawnInHost(const std::vector<std::string>& argv,
                                              SpawnOptions options = {}) const;

    // Runs fn on a thread in the host namespace.
    void RunInHostThread(const std::function<void()>& fn) const;

  private:
    Topology() = default;

    int original_netns_fd_ = -1;
    int host_netns_fd_ = -1;
    std::string ip_;
    unsigned next_segment_ = 0;
    std::vector<std::unique_ptr<Segment>> segments_;
};

// Runs fn on a new thread that first joins the network namespace netns_fd.
void RunInNamespace(int netns_fd, const std::function<void()>& fn);

// Writes a value to a file under /proc/sys/net of the calling thread's namespace.
void WriteSysctl(const std::string& path_under_proc_sys, const std::string& value);

}  // namespace fl::test

// Declares std::unique_ptr<fl::test::Topology> name, or skips the test with the reason.
#define FL_TOPOLOGY_OR_SKIP(name)                                 \
    std::string name##_unavailable;                               \
    auto name = ::fl::test::Topology::Create(name##_unavailable); \
    if (!name) GTEST_SKIP() << name##_unavailable
