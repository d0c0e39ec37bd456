// vemo dhcp says which module it gave no address, and why: a module asking
// for an address that another module leased is told no, and the log names it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "child_process.h"
#include "dhcp_request.h"
#include "topology.h"

namespace {

using namespace std::chrono_literals;

const std::string kVemo = FL_VEMO_CLI_PATH;

// Polls the child's error text every 10 ms until it contains text, or returns false once limit has
// passed. The text is looked for before the clock is read, so a message that is already there
// passes even with a limit of zero.
bool WaitForError(fl::test::ChildProcess& child, const std::string& text,
                  std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (child.ErrorText().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(VemoDhcp, SaysWhichModuleGotNoAddressAndWhy) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& client = topo->AddSegment("d", "10.77.0");
    fl::test::Segment& other = topo->AddSegment("o", "10.78.0");
    // The last byte of this MAC, 05, matches the lease expected below, 10.200.1.5.
    client.PrepareDhcpClient("02:1a:2b:3c:4d:05");
    auto responder = topo->SpawnInHost({kVemo, "dhcp"});
    // The client gives up after a few tries, so it must not ask before the responder is up.
    ASSERT_TRUE(WaitForError(*responder, "Ctrl-C ends", 5s)) << "waited for vemo dhcp to start\n"
                                                             << responder->ErrorText();

    // With -q udhcpc exits once it has a lease and with -n it fails when it gets none, so exit
    // code 0 means leased; /bin/true as its script leaves eth0 unconfigured.
    const fl::test::RunResult leased =
        client.Run({"/usr/bin/busybox", "udhcpc", "-i", "eth0", "-f", "-q", "-n", "-t", "3", "-T",
                    "1", "-A", "1", "-s", "/bin/true"},
                   false, 20s);
    EXPECT_EQ(leased.exit_code, 0) << leased.error_text;
    // The conflict below needs this lease to exist first, hence ASSERT.
    ASSERT_TRUE(WaitForError(*responder, "DHCPACK 10.200.1.5 to 02-1A-2B-3C-4D-05", 5s))
        << "waited for the lease of 10.200.1.5\n"
        << responder->ErrorText();

    // Another module whose MAC ends alike asks for the leased address.
    fl::test::BroadcastDhcpFrom(other,
                                fl::test::DhcpRequestFor({0x02, 0x1A, 0x2B, 0x3C, 0x99, 0x05}, 5));
    const std::string notice =
        "vemo dhcp: no address for 02-1A-2B-3C-99-05: it asked for 10.200.1.5, which is leased "
        "to 02-1A-2B-3C-4D-05; it is given 10.200.1.6\n";
    EXPECT_TRUE(WaitForError(*responder, notice, 5s)) << responder->ErrorText();
    EXPECT_TRUE(WaitForError(*responder, "DHCPNAK 10.200.1.6 to 02-1A-2B-3C-99-05", 5s))
        << responder->ErrorText();
    EXPECT_EQ(responder->Stop(), 0);
}

}  // namespace
