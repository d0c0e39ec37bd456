#include "timed_answer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "protocol/protocol.h"
#include "scan_response_builder.h"

namespace bench {
namespace {

// The engine reads the clock reading back from the parsed record, the bare
// receiver from the text: both must see what the sender wrote.
TEST(TimedAnswerTest, ClockReadingSurvivesTheLibraryParser) {
    char text[kAnswerBufferSize];
    const std::int64_t sent = 98'765'432'101'234;
    const std::size_t length = FormatTimedAnswer(0x0A0B0C, sent, text);
    ASSERT_EQ(length, std::strlen(text));
    ASSERT_EQ(vemo::ClassifyAnswer(text).kind, vemo::AnswerKind::ScanAnswer);

    ScanResponse record = fl::test::PresetRecord();
    vemo::ParseScanAnswer(text, record);
    ASSERT_EQ(record.hn_valid, 1);
    EXPECT_EQ(SentTimeOfHostName(record.hn), sent);
    EXPECT_EQ(SentTimeInAnswer(text), sent);
    ASSERT_EQ(record.mac_valid, 1);
    EXPECT_EQ(record.mac.bytes[3], 0x0A);
    EXPECT_EQ(record.mac.bytes[4], 0x0B);
    EXPECT_EQ(record.mac.bytes[5], 0x0C);
}

TEST(TimedAnswerTest, OtherHostNamesGiveNoReading) {
    for (const char* name : {"", "module-1", "t", "tx12", "t12x", "12"}) {
        EXPECT_FALSE(SentTimeOfHostName(name).has_value()) << name;
    }
    EXPECT_FALSE(SentTimeOfHostName(nullptr).has_value());
    EXPECT_FALSE(SentTimeInAnswer("mac = 02-1a-2b-3c-4d-5e;hn = module-1;").has_value());
    EXPECT_FALSE(SentTimeInAnswer("mac = 02-1a-2b-3c-4d-5e;").has_value());
}

}  // namespace
}  // namespace bench
