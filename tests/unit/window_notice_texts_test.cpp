// What the main window's notices and its empty table's hint say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/window_notices.h"

namespace {

// The host name leads, or the MAC when there is no host name. What is left goes in parentheses,
// and an empty part takes its comma or its parentheses with it, so a module with only a MAC is
// named by the bare MAC.
TEST(WindowNotices, AModuleIsNamedByItsHostNameThenItsMacAndAddress) {
    struct Case {
        fl::NoticeModule module;
        const char* expected;
    };
    const Case cases[] = {
        {{"line3", "02-1A-2B-3C-4D-5E", "192.168.0.20"}, "line3 (02-1A-2B-3C-4D-5E, 192.168.0.20)"},
        {{"", "02-1A-2B-3C-4D-5E", "192.168.0.20"}, "02-1A-2B-3C-4D-5E (192.168.0.20)"},
        {{"line3", "02-1A-2B-3C-4D-5E", ""}, "line3 (02-1A-2B-3C-4D-5E)"},
        {{"", "02-1A-2B-3C-4D-5E", ""}, "02-1A-2B-3C-4D-5E"},
    };
    for (const Case& c : cases) EXPECT_EQ(fl::NameModule(c.module).English(), c.expected);
}

TEST(WindowNotices, ARequestsNoticesNameTheModuleTheTimeAndWhatToCheck) {
    const fl::NoticeModule module{"line3", "02-1A-2B-3C-4D-5E", "192.168.0.20"};
    EXPECT_EQ(fl::PendingRequestNotice(module, 7).English(),
              "Waiting for line3 (02-1A-2B-3C-4D-5E, 192.168.0.20) to answer the configure "
              "request: 7 s left.");
    // A countdown that has run past its end reads as 0: for -1 the words "0 s left" stand at the
    // same position as for 0.
    EXPECT_EQ(fl::PendingRequestNotice(module, -1).English().find("0 s left"),
              fl::PendingRequestNotice(module, 0).English().find("0 s left"));
    const std::string none = fl::NoAnswerNotice(module, 10).English();
    // rfind with position 0 can match only at the very start, so this asks whether the notice
    // begins with the sentence without fixing what follows it.
    EXPECT_EQ(none.rfind("line3 (02-1A-2B-3C-4D-5E, 192.168.0.20) did not answer the configure "
                         "request within 10 s.",
                         0),
              0u)
        << none;
    // Only the key words of the advice are looked for, so the wording around them can change
    // without breaking the test.
    for (const char* check : {"powered and connected", "adapter chosen in Settings", "Scan"}) {
        EXPECT_NE(none.find(check), std::string::npos) << check;
    }
    // The answer is passed without a full stop; the notice adds it.
    EXPECT_EQ(fl::AnswerNotice(module, "Reconfigured").English(),
              "line3 (02-1A-2B-3C-4D-5E, 192.168.0.20) answered the configure request: "
              "Reconfigured.");
    EXPECT_EQ(fl::RefusedPasswordNotice(module).English().rfind("line3 (", 0), 0u);
    const std::string gone = fl::NotListedNotice(module).English();
    EXPECT_EQ(gone.rfind("line3 (02-1A-2B-3C-4D-5E, 192.168.0.20) is not listed any more.", 0), 0u)
        << gone;
    EXPECT_NE(gone.find("Press Scan"), std::string::npos) << gone;
}

TEST(WindowNotices, DroppedAnswersAreCountedWithTheBufferAndTheLimitToRaise) {
    // The first number is the count of dropped datagrams, the second the buffer's size in bytes;
    // swapping them would fail the next two checks.
    const std::string withSize = fl::DroppedAnswersNotice(1234, 425984).English();
    EXPECT_NE(withSize.find("dropped 1234 UDP datagrams"), std::string::npos) << withSize;
    EXPECT_NE(withSize.find("(425984 bytes)"), std::string::npos) << withSize;
    EXPECT_NE(withSize.find("sudo sysctl -w net.core.rmem_max=4194304"), std::string::npos);
    // A size of 0 means the size isn't known: the parenthesis with the bytes is left out, while
    // the setting to raise is still named.
    const std::string unknownSize = fl::DroppedAnswersNotice(1, 0).English();
    EXPECT_EQ(unknownSize.find("bytes)"), std::string::npos) << unknownSize;
    EXPECT_NE(unknownSize.find("net.core.rmem_max"), std::string::npos);
}

TEST(WindowNotices, TheEmptyTablesHintNamesTheScannedAdaptersOrSaysThereWasNone) {
    // The adapters are listed in the order given, joined by a comma and a space.
    EXPECT_EQ(
        fl::EmptyTableHint(
            {fl::VerbatimMessage("eth0 (10.0.0.5)"), fl::VerbatimMessage("eth1 (192.168.0.10)")})
            .English(),
        "No module has answered. Scanned from: eth0 (10.0.0.5), eth1 (192.168.0.10). Check "
        "the network cable and the adapter chosen in Settings, then press Scan to try again.");
    // An empty list chooses another sentence instead of leaving "Scanned from" with nothing after
    // it, and the advice to scan again stays.
    const std::string none = fl::EmptyTableHint({}).English();
    EXPECT_NE(none.find("No network adapter could be used"), std::string::npos) << none;
    EXPECT_EQ(none.find("Scanned from"), std::string::npos) << none;
    EXPECT_NE(none.find("press Scan to try again"), std::string::npos) << none;
}

}  // namespace
