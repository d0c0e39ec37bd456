/*
 * Puts scan records through a RecordQueue and checks that they come out in order and unchanged,
 * whatever bytes they hold. A record goes in with Append, becomes visible to Take with Publish,
 * and is given up by DropUnpublished if it was not published yet; Reset has to come before the
 * first Append. The fixture does that reset and recycles the chunks that Take hands back, so most
 * tests only append, publish and compare. Records are built from a number or a fixed random seed,
 * which lets a test make the expected record again instead of keeping it.
 */
#include "engine/record_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/compact_record.h"
#include "protocol/protocol.h"
#include "reference_scan_parser.h"
#include "scan_response_builder.h"

namespace {

using fl::test::DifferingBytes;
using fl::test::ScanResponseBuilder;
using vemo::RecordQueue;

// The name goes into the failure message, since a byte difference alone would not tell which shape
// broke.
struct NamedRecord {
    std::string name;
    ScanResponse record;
};

// An answer parsed as the receive thread parses it.
ScanResponse Parsed(const std::string& text) {
    // The preset decides the bytes of each field the text does not mention, so it has to be in
    // place before parsing.
    ScanResponse record = fl::test::PresetRecord();
    vemo::ParseScanAnswer(text.c_str(), record);
    return record;
}

// Copies raw bytes and adds no zero byte; what lies behind them in the field stays as it was.
// There is no length check, so bytes may be at most VEMO_TEXT_FIELD_SIZE long.
void SetBytes(char (&field)[VEMO_TEXT_FIELD_SIZE], const std::string& bytes) {
    std::memcpy(field, bytes.data(), bytes.size());
}

// Every byte drawn, with runs of 0xFF in the text fields now and then.
ScanResponse RandomRecord(std::mt19937& draw) {
    ScanResponse record;
    // Written through the bytes rather than the members, so that number fields and flags also get
    // values no parser would give them.
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (std::size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<unsigned char>(draw());
    for (char* field : {record.fb_type, record.hn, record.seed}) {
        // The remainder runs from 0 to VEMO_TEXT_FIELD_SIZE inclusive, so a field may keep all its
        // random bytes or become 0xFF throughout.
        const std::size_t tail = draw() % (VEMO_TEXT_FIELD_SIZE + 1);
        std::memset(field + VEMO_TEXT_FIELD_SIZE - tail, 0xFF, tail);
    }
    return record;
}

// The largest record: no text field ends in 0xFF. number tells them apart.
ScanResponse LargestRecord(std::uint32_t number) {
    ScanResponse record = ScanResponseBuilder().Ip(number).Build();
    for (char* field : {record.fb_type, record.hn, record.seed}) {
        // The number replaces the first four letters only, so the last byte stays a letter and the
        // whole field must be kept. Number 27 gives 27 % 26 = 1, a field full of 'b' that starts
        // with the four bytes of 27; the number is what tells it from record 1, also full of 'b'.
        std::memset(field, 'a' + static_cast<int>(number % 26), VEMO_TEXT_FIELD_SIZE);
        std::memcpy(field, &number, sizeof number);
    }
    return record;
}

// The counterpart to LargestRecord: one host name of a few digits and no other text. The number is
// in both the address and the host name, so a record taken out of turn shows up in the comparison.
ScanResponse SmallRecord(std::uint32_t number) {
    return ScanResponseBuilder().Ip(number).Hn(std::to_string(number)).Build();
}

std::vector<NamedRecord> RecordsOfEveryShape() {
    std::vector<NamedRecord> records = {
        {"no field", ScanResponseBuilder().Build()},
        {"the preset alone", fl::test::PresetRecord()},
        {"module answer", fl::test::ModuleAnswer(0x5E, fl::test::Ipv4(192, 168, 0, 20), "TYPE-A")},
        {"every field", ScanResponseBuilder()
                            .Protocol(1, 2)
                            .FbType("TYPE-A")
                            .Version(2, 5, 3)
                            .Mac(fl::test::ModuleMac(0x11))
                            .Ip(fl::test::Ipv4(10, 0, 0, 1))
                            .Sn(fl::test::Ipv4(255, 255, 255, 0))
                            .Gw(fl::test::Ipv4(10, 0, 0, 254))
                            .Dhcp(1)
                            .Pswd(0)
                            .Hn("line3")
                            .Dns1(fl::test::Ipv4(8, 8, 8, 8))
                            .Dns2(0)
                            .Seed("5f3a")
                            .Build()},
        {"empty texts", ScanResponseBuilder().FbType("").Hn("").Seed("").Build()},
        {"127 characters in every field", ScanResponseBuilder()
                                              .FbType(std::string(127, 't'))
                                              .Hn(std::string(127, 'h'))
                                              .Seed(std::string(127, 's'))
                                              .Build()},
        {"0xFF bytes before the zero byte", ScanResponseBuilder()
                                                .Hn("a\xFF\xFF")
                                                .Seed("\xFF")
                                                .FbType("\xFF\xFF"
                                                        "b\xFF")
                                                .Build()},
        {"parsed: full answer",
         Parsed("protocol version = 1.2;fb type = TYPE-A;module version = 2.05.3;"
                "mac = 02-1a-2b-3c-4d-5e;ip = 192.168.0.20;sn = 255.255.255.0;gw = 192.168.0.1;"
                "dhcp = off;pswd = on;hn = line3;dns1 = 192.168.0.1;dns2 = 0.0.0.0;seed = 5f3a;")},
        {"parsed: nothing known", Parsed("junk")},
        {"parsed: empty host name", Parsed("hn = ;")},
        {"parsed: values cut to 127",
         Parsed("hn = " + std::string(200, 'n') + ";seed = " + std::string(130, 's') +
                ";fb type = " + std::string(127, 't'))},
        {"parsed: 0xFF bytes in the texts", Parsed("hn = \xFF\xFFx\xFF;seed = \xFF;fb type = y")},
    };
    ScanResponse no_zero = ScanResponseBuilder().Build();
    // Fills the field to its last byte, so code that looked for a terminating zero would run on
    // into the next member.
    SetBytes(no_zero.hn, std::string(VEMO_TEXT_FIELD_SIZE, 'x'));
    records.push_back({"a field of 128 bytes without a zero byte", no_zero});
    ScanResponse holes = ScanResponseBuilder().Build();
    // The length 6 is given because the literal holds zero bytes and would otherwise end after
    // "a". It is split before "b" because b is a hex digit and would be read as part of the \xFF
    // escape.
    SetBytes(holes.fb_type, std::string("a\0\xFF\xFF"
                                        "b\0",
                                        6));
    // A single byte other than 0xFF at the very end: cutting at the first 0xFF, or at a long run
    // of them, would lose it.
    SetBytes(holes.seed, std::string(VEMO_TEXT_FIELD_SIZE - 1, '\xFF') + "z");
    records.push_back({"0xFF and zero bytes in the middle, a last byte that is not 0xFF", holes});
    // A fixed seed draws the same records on each run, so a failure named "random 17" can be
    // repeated.
    std::mt19937 draw(20261222);
    for (int i = 0; i < 50; ++i) {
        records.push_back({"random " + std::to_string(i), RandomRecord(draw)});
    }
    return records;
}

// Records of any shape, their kept lengths searched as the receive thread
// never needs to.
bool Append(RecordQueue& queue, const ScanResponse& record) {
    return queue.Append(record, vemo::KeptLengthsOf(record));
}

class RecordQueueTest : public ::testing::Test {
  protected:
    // A queue takes nothing before its first Reset. A fatal failure here also keeps the test body
    // from running.
    void SetUp() override { ASSERT_TRUE(queue_.Reset()); }

    // A failed ASSERT leaves only this helper, not the test that called it, so a loop around it
    // goes on to the next record.
    void AppendAndPublish(const ScanResponse& record) {
        ASSERT_TRUE(Append(queue_, record));
        queue_.Publish();
    }

    // The oldest record, each chunk it finished handed back as the engine does.
    bool Take(ScanResponse& out) {
        // Every byte of out is written: a byte left alone would keep 0x00.
        std::memset(&out, 0x00, sizeof out);
        // Take sets this when it has finished with a chunk. The chunk then belongs to the caller
        // until Recycle gives it back.
        RecordQueue::Chunk* emptied = nullptr;
        const bool taken = queue_.Take(out, emptied);
        if (emptied != nullptr) {
            ++emptied_;
            queue_.Recycle(emptied);
        }
        return taken;
    }

    // Compares the whole record, not single fields, so bytes that no text or flag accounts for
    // must survive the queue too.
    void ExpectTaken(const ScanResponse& expected, const std::string& what) {
        ScanResponse out;
        ASSERT_TRUE(Take(out)) << what;
        ASSERT_EQ(DifferingBytes(out, expected), "") << what;
    }

    RecordQueue queue_;
    std::size_t emptied_ = 0;
};

TEST_F(RecordQueueTest, RecordsComeBackByteForByte) {
    const std::vector<NamedRecord> records = RecordsOfEveryShape();
    // All records are in the queue before the first is taken, so this checks their order as well
    // as their bytes.
    for (const NamedRecord& r : records) AppendAndPublish(r.record);
    for (const NamedRecord& r : records) ExpectTaken(r.record, r.name);
    ScanResponse out;
    EXPECT_FALSE(Take(out));
}

TEST_F(RecordQueueTest, RecordsNeverLieAcrossTwoChunks) {
    // Three chunks of the largest records, then records of every size, so
    // that chunks end at many different offsets.
    constexpr std::size_t kPerChunk =
        (RecordQueue::kChunkBytes - sizeof(void*)) / vemo::kLargestCompactRecord;
    std::vector<ScanResponse> expected;
    for (std::uint32_t i = 0; i < 3 * kPerChunk; ++i) expected.push_back(LargestRecord(i));
    std::mt19937 draw(7);
    for (std::uint32_t i = 0; i < 3 * kPerChunk; ++i) expected.push_back(RandomRecord(draw));
    // Nothing is taken until everything is appended, so no chunk is recycled while the records are
    // being laid out.
    for (const ScanResponse& record : expected) AppendAndPublish(record);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ExpectTaken(expected[i], "record " + std::to_string(i));
        if (i + 1 == kPerChunk) {
            EXPECT_EQ(emptied_, 0U) << "the first chunk holds " << kPerChunk << " of the largest";
        }
        // The chunk comes back with the first take from its successor, not with its own last
        // record. Counting from 0, record kPerChunk - 1 is the last in the first chunk and record
        // kPerChunk the first in the second.
        if (i == kPerChunk) {
            EXPECT_EQ(emptied_, 1U) << "the first chunk is done";
        }
    }
    ScanResponse out;
    EXPECT_FALSE(Take(out));
}

TEST_F(RecordQueueTest, OnlyPublishedRecordsAreTakenAndUnpublishedOnesAreGivenUp) {
    constexpr std::uint32_t kPublished = 4000;
    constexpr std::uint32_t kGivenUp = 3000;  // into a second chunk, which stays linked
    for (std::uint32_t i = 0; i < kPublished; ++i) AppendAndPublish(LargestRecord(i));
    for (std::uint32_t i = 0; i < kGivenUp; ++i) {
        // Appended without Publish, so these lie behind the 4000 published records but must stay
        // out of reach of Take.
        ASSERT_TRUE(Append(queue_, LargestRecord(kPublished + i)));
    }
    ScanResponse out;
    ASSERT_TRUE(Take(out));
    ASSERT_EQ(DifferingBytes(out, LargestRecord(0)), "");
    // Called with one record taken and 3999 published ones still waiting; those must outlive the
    // drop.
    queue_.DropUnpublished();
    // Twice as many as were given up, and of another shape, so a given-up record left in place
    // would show as a difference when these are taken.
    for (std::uint32_t i = 0; i < 2 * kGivenUp; ++i) AppendAndPublish(SmallRecord(i));

    for (std::uint32_t i = 1; i < kPublished; ++i) {
        ExpectTaken(LargestRecord(i), "published " + std::to_string(i));
    }
    for (std::uint32_t i = 0; i < 2 * kGivenUp; ++i) {
        ExpectTaken(SmallRecord(i), "appended after the unclaim " + std::to_string(i));
    }
    EXPECT_FALSE(Take(out));
}

TEST_F(RecordQueueTest, ResetDropsEveryRecordAndTheQueueGoesOn) {
    for (std::uint32_t i = 0; i < 6000; ++i) AppendAndPublish(LargestRecord(i));
    ASSERT_TRUE(Append(queue_, SmallRecord(1)));  // appended, not published
    ASSERT_TRUE(queue_.Reset());
    ScanResponse out;
    EXPECT_FALSE(Take(out));
    AppendAndPublish(SmallRecord(2));
    ExpectTaken(SmallRecord(2), "after the reset");
    EXPECT_FALSE(Take(out));
}

TEST_F(RecordQueueTest, AtMostTheCapWaitsUntakenAndEachTakeMakesRoomForOne) {
    for (std::uint32_t i = 0; i < VEMO_MAX_QUEUED_ANSWERS; ++i) AppendAndPublish(SmallRecord(i));
    // The cap is checked by Append itself: the record is refused at once, and those already queued
    // are not pushed out.
    EXPECT_FALSE(Append(queue_, SmallRecord(0))) << "a record beyond the cap was queued";
    ExpectTaken(SmallRecord(0), "the oldest");
    ASSERT_TRUE(Append(queue_, SmallRecord(1))) << "the record taken left no room";
    // The record appended just above is still unpublished, yet it fills the free place: the cap
    // counts appended records, not only published ones.
    EXPECT_FALSE(Append(queue_, SmallRecord(2))) << "one taken made room for two";
    // Given up, an unpublished record leaves its room again.
    queue_.DropUnpublished();
    // This fits only if the drop lowered the count again; otherwise the queue would still be full.
    AppendAndPublish(SmallRecord(3));
    for (std::uint32_t i = 1; i < VEMO_MAX_QUEUED_ANSWERS; ++i) {
        ExpectTaken(SmallRecord(i), "queued " + std::to_string(i));
    }
    ExpectTaken(SmallRecord(3), "appended after the give-up");
    ScanResponse out;
    EXPECT_FALSE(Take(out));
    // Reset empties the count with the records.
    for (std::uint32_t i = 0; i < VEMO_MAX_QUEUED_ANSWERS; ++i) AppendAndPublish(SmallRecord(i));
    ASSERT_TRUE(queue_.Reset());
    EXPECT_TRUE(Append(queue_, SmallRecord(4)));
}

// The receive thread hands the queue the bytes the parser wrote into each
// text field instead of having it search the fields: for a record preset to
// 0xFF they must be the kept lengths, or records would come back cut.
TEST(KeptLengths, AreTheBytesTheParserWroteIntoARecordPresetTo0xFF) {
    // Texts where a count could go wrong: empty, made of or ending in 0xFF, longer than the field,
    // exactly 127 characters, the same key twice in different case, and no known key at all.
    const std::string texts[] = {
        "protocol version = 1.2;fb type = TYPE-A;module version = 2.05.3;"
        "mac = 02-1a-2b-3c-4d-5e;hn = line3;seed = 5f3a;",
        "hn = ;fb type = \xFF\xFF;seed = a\xFF",
        "hn = \xFF;",
        "hn = " + std::string(200, 'n') + ";seed = " + std::string(127, 's') + ";",
        "fb type = x;FB TYPE = y",
        "junk",
    };
    for (const std::string& text : texts) {
        ScanResponse record;
        // Without the preset the untouched bytes would be indeterminate, and KeptLengthsOf would
        // search through them.
        vemo::PresetRecord(record);
        const vemo::TextBytesWritten written = vemo::ParseScanAnswer(text.c_str(), record);
        // The braces fill the members by position, so the order has to follow the declaration of
        // KeptLengths.
        const vemo::KeptLengths expected{written.fb_type, written.hn, written.seed};
        EXPECT_EQ(vemo::KeptLengthsOf(record), expected) << text;
    }
}

TEST(RecordQueue, NothingIsQueuedBeforeTheFirstReset) {
    // A queue of its own, because the fixture would already have reset it.
    RecordQueue queue;
    EXPECT_FALSE(Append(queue, SmallRecord(1)));
    ScanResponse out;
    RecordQueue::Chunk* emptied = nullptr;
    EXPECT_FALSE(queue.Take(out, emptied));
    EXPECT_EQ(emptied, nullptr);
}

}  // namespace
