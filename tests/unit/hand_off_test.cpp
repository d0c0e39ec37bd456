/*
 * Pins down both ends of the hand-off: how the program's argument list turns into a start mode and
 * port, and which bytes then leave as a datagram. The first suite feeds argument rows to
 * ParseToolArguments, the middle test fixes the payload text, and the last suite sends to a
 * LoopbackReceiver and compares what arrives with FormatHandOffPayload. The byte counts in the
 * datagram rows repeat the fixed payload length, so a change of tag text has to be made in several
 * places.
 */
#include "platform/hand_off.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <string>
#include <vector>

#include "loopback_receiver.h"

namespace {

struct ToolArgumentsCase {
    std::vector<const char*> arguments;  // after the program name
    fl::StartMode mode;
    // 0 in every row whose mode is not HandOff.
    std::uint16_t port;
};

class ParseToolArgumentsTest : public testing::TestWithParam<ToolArgumentsCase> {};

TEST_P(ParseToolArgumentsTest, ReadsModeAndPort) {
    const ToolArgumentsCase& c = GetParam();
    // The parser gets a count and array shaped like those of main, so a row without arguments
    // still passes a count of 1. Unlike main's array, this one has no closing null pointer.
    std::vector<const char*> argv{"fendal-ladrin"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const fl::ToolArguments line =
        fl::ParseToolArguments(static_cast<int>(argv.size()), argv.data());
    // Brackets make blanks and empty arguments visible in a failure, as in "[SOCKETCOMM ][5000]".
    std::string shown;
    for (const char* argument : c.arguments) shown += std::string("[") + argument + "]";
    EXPECT_EQ(line.mode, c.mode) << shown;
    EXPECT_EQ(line.port, c.port) << shown;
}

using fl::StartMode;
// The keyword counts only when it matches exactly, in case and length. 70000 - 65536 leaves 4464,
// and -2147483647 has the low 16 bits 1. 65536 leaves 0, so it ends up with the refused rows.
// 4294972296 is 2^32 + 5000 and would pass for port 5000 if it wrapped.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseToolArgumentsTest,
    testing::Values(
        ToolArgumentsCase{{}, StartMode::Normal, 0},
        ToolArgumentsCase{{"5000"}, StartMode::Normal, 0},
        ToolArgumentsCase{{"socketcomm", "5000"}, StartMode::Normal, 0},
        ToolArgumentsCase{{"SOCKETCOMM ", "5000"}, StartMode::Normal, 0},
        ToolArgumentsCase{{"SOCKETCOMMS", "5000"}, StartMode::Normal, 0},
        ToolArgumentsCase{{"SOCKETCOMM", "5000"}, StartMode::HandOff, 5000},
        ToolArgumentsCase{{"SOCKETCOMM", "5000", "ignored"}, StartMode::HandOff, 5000},
        ToolArgumentsCase{{"SOCKETCOMM", " \t5000"}, StartMode::HandOff, 5000},
        ToolArgumentsCase{{"SOCKETCOMM", "+5000"}, StartMode::HandOff, 5000},
        ToolArgumentsCase{{"SOCKETCOMM", "5000abc"}, StartMode::HandOff, 5000},
        // The low 16 bits of the number are the port.
        ToolArgumentsCase{{"SOCKETCOMM", "70000"}, StartMode::HandOff, 4464},
        ToolArgumentsCase{{"SOCKETCOMM", "-1"}, StartMode::HandOff, 65535},
        ToolArgumentsCase{{"SOCKETCOMM", "-2147483647"}, StartMode::HandOff, 1},
        // No usable port: nothing could be sent.
        ToolArgumentsCase{{"SOCKETCOMM"}, StartMode::HandOffWithoutPort, 0},
        ToolArgumentsCase{{"SOCKETCOMM", ""}, StartMode::HandOffWithoutPort, 0},
        ToolArgumentsCase{{"SOCKETCOMM", "port"}, StartMode::HandOffWithoutPort, 0},
        ToolArgumentsCase{{"SOCKETCOMM", "-"}, StartMode::HandOffWithoutPort, 0},
        ToolArgumentsCase{{"SOCKETCOMM", "0"}, StartMode::HandOffWithoutPort, 0},
        ToolArgumentsCase{{"SOCKETCOMM", "65536"}, StartMode::HandOffWithoutPort, 0},
        ToolArgumentsCase{{"SOCKETCOMM", "-2147483648"}, StartMode::HandOffWithoutPort, 0},
        // Beyond a 32-bit number: refused, not wrapped into some other port.
        ToolArgumentsCase{{"SOCKETCOMM", "2147483648"}, StartMode::HandOffWithoutPort, 0},
        ToolArgumentsCase{{"SOCKETCOMM", "4294972296"}, StartMode::HandOffWithoutPort, 0}));

TEST(HandOffPayload, IsTheTwoTaggedTextsWithoutNulOrTrailingLineFeed) {
    const std::string payload = fl::FormatHandOffPayload("10.0.0.5", "00-11-22-33-44-55");
    // The \x0a escape ends before '<' because that is no hex digit.
    EXPECT_EQ(
        payload,
        "<SELECTED_IP>10.0.0.5</SELECTED_IP>\x0a<SELECTED_MAC>00-11-22-33-44-55</SELECTED_MAC>");
    // The tags and the line feed take 13 + 14 + 1 + 14 + 15 = 57 bytes; the address adds 8 and the
    // MAC 17.
    EXPECT_EQ(payload.size(), 82u);
    EXPECT_EQ(fl::FormatHandOffPayload("", ""),
              "<SELECTED_IP></SELECTED_IP>\n<SELECTED_MAC></SELECTED_MAC>");
    EXPECT_EQ(fl::FormatHandOffPayload("", "").size(), 57u);
}

using fl::test::LoopbackReceiver;

struct DatagramCase {
    const char* ip;
    const char* mac;
    std::size_t size;
};

class SendHandOffTest : public testing::TestWithParam<DatagramCase> {};

TEST_P(SendHandOffTest, SendsExactlyOneDatagramWithThePayloadBytes) {
    const DatagramCase& c = GetParam();
    LoopbackReceiver receiver;
    ASSERT_NE(receiver.port(), 0);

    EXPECT_TRUE(fl::SendHandOff(receiver.port(), c.ip, c.mac));

    sockaddr_in source{};
    const auto datagram = receiver.Receive(2000, &source);
    ASSERT_TRUE(datagram.has_value());
    EXPECT_EQ(*datagram, fl::FormatHandOffPayload(c.ip, c.mac));
    EXPECT_EQ(datagram->size(), c.size);
    // s_addr is in network byte order and INADDR_LOOPBACK in host order, hence the conversion.
    EXPECT_EQ(ntohl(source.sin_addr.s_addr), INADDR_LOOPBACK);
    EXPECT_NE(ntohs(source.sin_port), 0);
    // Only this second, empty receive proves "exactly one".
    EXPECT_FALSE(receiver.Receive(200).has_value()) << "a second datagram arrived";
}

// The last row is 57 + 3 + 17 = 77 bytes: the text for the address is sent as given, even when it
// is no address.
INSTANTIATE_TEST_SUITE_P(Selections, SendHandOffTest,
                         testing::Values(DatagramCase{"10.0.0.5", "00-11-22-33-44-55", 82},
                                         DatagramCase{"", "", 57},
                                         DatagramCase{"N/A", "02-1A-00-00-00-01", 77}));

}  // namespace
