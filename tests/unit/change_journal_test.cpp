// The change journal: its lines read back as written, appends to a file of
// its own in folders of its own, a torn last line skipped, a folder that
// can't be written reported, no password, proof or salt in it, and no file
// that is not the user's own (a FIFO, a link, a device, another user's) read
// or written, nor more of a huge one than its newest entries.
#include "settings/change_journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "core/configure_request.h"
#include "scan_response_builder.h"
#include "settings/settings_path.h"

namespace {

using namespace std::string_literals;
using fl::JournalEntry;
using fl::test::Ipv4;

// An entry in which every kind of value occurs that the line format could lose: a missing address,
// a zero address, an empty text, and a host name that needs escaping.
JournalEntry FullEntry() {
    JournalEntry entry;
    entry.time = "2026-12-22T09:35:16Z";
    entry.mac = fl::test::ModuleMac(0x5E);
    // The order is address, mask, gateway, two DNS servers, host name and DHCP. The second DNS
    // server is nullopt, meaning not reported, and the host name holds quotes, a backslash and the
    // single byte E9, which is not valid UTF-8 on its own.
    entry.before = {Ipv4(10, 1, 0, 20),
                    Ipv4(255, 255, 255, 0),
                    Ipv4(10, 1, 0, 1),
                    Ipv4(10, 1, 0, 53),
                    std::nullopt,
                    "pump \"7\"\\\xe9",
                    false};
    entry.seedBefore = true;
    // In what was sent, nullopt and 0 differ: the mask was left out of the request, while both DNS
    // servers were sent as 0.0.0.0. Reading one back as the other would change what the journal
    // says.
    entry.sent = {Ipv4(10, 1, 0, 99), std::nullopt, Ipv4(10, 1, 0, 1), 0u, 0u, "", true};
    entry.newPassword = true;
    entry.outcome = "Reconfigured";
    return entry;
}

// Compares field by field, so that a failure names the field that differs. A field added to
// JournalEntry has to be added here, or its loss in the round trip goes unnoticed.
void ExpectSame(const JournalEntry& a, const JournalEntry& b) {
    EXPECT_EQ(a.time, b.time);
    EXPECT_EQ(std::memcmp(a.mac.bytes, b.mac.bytes, 6), 0);
    EXPECT_EQ(a.before, b.before);
    EXPECT_EQ(a.seedBefore, b.seedBefore);
    EXPECT_EQ(a.sent, b.sent);
    EXPECT_EQ(a.newPassword, b.newPassword);
    EXPECT_EQ(a.outcome, b.outcome);
    EXPECT_EQ(a.contradicts, b.contradicts);
}

TEST(ChangeJournalLine, ReadsBackWhatWasWritten) {
    const JournalEntry entry = FullEntry();
    const std::string line = fl::FormatJournalLine(entry);
    // The journal is split at line ends, so a line break within an entry would tear it into two
    // unreadable ones.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // rfind with position 0 can match only at the start, so this asks whether the line begins with
    // the time and the MAC in this order.
    EXPECT_EQ(
        line.rfind("{\"time\": \"2026-12-22T09:35:16Z\", \"mac\": \"02-1A-2B-3C-4D-5E\", ", 0), 0u)
        << line;
    EXPECT_NE(line.find("\"dns2\": null"), std::string::npos) << line;
    // The raw byte E9 is written as the escape for the code point of the same number, which keeps
    // the line plain ASCII and lets the byte be restored on reading.
    EXPECT_NE(line.find("\"hostname\": \"pump \\\"7\\\"\\\\\\u00e9\""), std::string::npos) << line;
    const std::optional<JournalEntry> read = fl::ParseJournalLine(line);
    ASSERT_TRUE(read) << line;
    ExpectSame(*read, entry);
}

// Each longer case is a valid line with one thing wrong, so only that defect can be the reason for
// the refusal.
TEST(ChangeJournalLine, RefusesEveryLineThatIsNoWholeEntry) {
    const std::string whole = fl::FormatJournalLine(FullEntry());
    // The replaced texts must occur in the line: if the format changed and find missed one,
    // replace would throw instead of letting the case pass for the wrong reason. Among the defects
    // are 999, too large for a part of an address, a number where true or false belongs, and a
    // renamed key.
    const std::string cases[] = {
        "",
        "{}",
        whole.substr(0, whole.size() - 1),  // torn before its last brace
        whole.substr(0, whole.size() / 2),
        whole + "}",
        whole + " x",
        std::string(whole).replace(whole.find("02-1A"), 5, "02:1A"),
        std::string(whole).replace(whole.find("10.1.0.99"), 9, "10.1.0.999"),
        std::string(whole).replace(whole.find("\"seed\": true"), 12, "\"seed\": 1   "),
        std::string(whole).replace(whole.find("\"outcome\""), 9, "\"result\" "),
        "[" + whole + "]",
    };
    for (const std::string& line : cases) {
        EXPECT_FALSE(fl::ParseJournalLine(line)) << line;
    }
}

// An entry added for a later answer that said otherwise: the request and
// values of the entry it follows, its own outcome, and the one it
// contradicts under a key of its own, which only such an entry carries. The
// line as an older reader takes it (the known keys only) is the request
// with the later outcome.
TEST(ChangeJournalLine, AnAddedEntryForALaterAnswerNamesTheOutcomeItContradicts) {
    JournalEntry ended = FullEntry();
    ended.outcome = "Invalid Password";
    const std::string endedLine = fl::FormatJournalLine(ended);
    // An ordinary entry must not carry the key at all, not even empty, so that its presence alone
    // marks an added entry.
    EXPECT_EQ(endedLine.find("contradicts"), std::string::npos) << endedLine;
    EXPECT_EQ(fl::JournalOutcomeText(ended), "Invalid Password");

    const JournalEntry added = fl::ContradictionEntry(ended, "Reconfigured");
    EXPECT_EQ(added.outcome, "Reconfigured");
    EXPECT_EQ(added.contradicts, "Invalid Password");
    EXPECT_EQ(added.sent, ended.sent);
    EXPECT_EQ(added.before, ended.before);
    // The added entry may have a time of its own, so only the length of its text is compared.
    EXPECT_EQ(added.time.size(), ended.time.size()) << added.time;
    EXPECT_EQ(fl::JournalOutcomeText(added), "Reconfigured (after Invalid Password)");

    const std::string line = fl::FormatJournalLine(added);
    // The closing brace is part of the searched text, which also pins the new key to the end of
    // the line.
    EXPECT_NE(line.find("\"outcome\": \"Reconfigured\", \"contradicts\": \"Invalid Password\"}"),
              std::string::npos)
        << line;
    const std::optional<JournalEntry> read = fl::ParseJournalLine(line);
    ASSERT_TRUE(read) << line;
    ExpectSame(*read, added);

    // Without the key, as a reader that knows none of it sees the entry.
    std::string older = line;
    // Cuts out the comma along with the key and its value, so that what remains is still a
    // well-formed entry.
    older.erase(older.find(", \"contradicts\""),
                std::string(", \"contradicts\": \"Invalid Password\"").size());
    const std::optional<JournalEntry> plain = fl::ParseJournalLine(older);
    ASSERT_TRUE(plain) << older;
    EXPECT_EQ(plain->outcome, "Reconfigured");
    EXPECT_TRUE(plain->contradicts.empty());

    // A key of that name holding anything but a text is no whole entry.
    std::string wrong = line;
    // The 19 characters are the 16 of Invalid Password, its two quotes and the closing brace,
    // which the replacement puts back; only the type of the value changes.
    wrong.replace(wrong.find("\"Invalid Password\"}"), 19, "true}");
    EXPECT_FALSE(fl::ParseJournalLine(wrong)) << wrong;
}

TEST(ChangeJournalLine, HoldsNoPasswordProofOrSalt) {
    const ScanResponse record = fl::test::ScanResponseBuilder()
                                    .Mac(fl::test::ModuleMac(1))
                                    .Ip(Ipv4(10, 1, 0, 20))
                                    .Pswd(1)
                                    .Seed("Xy7Q")
                                    .Build();
    // Both ways a password can travel are tried: as a proof when the module has a seed, and as
    // typed when it has none.
    for (const bool seed : {true, false}) {
        ScanResponse module = record;
        // Only the flag is switched. The seed's characters stay in the record in both rounds, so
        // the last check of the loop means something in each of them.
        module.seed_valid = seed ? 1 : 0;
        fl::ConfigureDialogValues values = fl::MakeDialogValues(module);
        std::strcpy(values.passwordText, "Sesame-old");
        std::strcpy(values.newPasswordText, "Sesame-new");
        values.changePassword = 1;
        const ConfigureRequest request = fl::BuildConfigureRequest(module, values);
        const std::string line = fl::FormatJournalLine(fl::MakeJournalEntry(module, request));
        // Both typed passwords start with this text, so one search covers the old and the new one.
        EXPECT_EQ(line.find("Sesame"), std::string::npos) << line;
        // Neither the proof nor the salted new value, nor their salt.
        EXPECT_EQ(line.find(request.password), std::string::npos) << line;
        // Two characters alone might turn up anywhere in the line, so they are searched for
        // together with a closing quote, as the end of a written text.
        EXPECT_EQ(line.find(std::string(request.new_password).substr(0, 2) + "\""),
                  std::string::npos)
            << line;
        // That a new password was set is recorded, just not its value.
        EXPECT_NE(line.find("\"new_password\": true"), std::string::npos) << line;
        EXPECT_EQ(line.find("Xy7Q"), std::string::npos) << line;
    }
}

// Follows a record and the request built from it into an entry, with fields the module never
// reported and one the user left out.
TEST(ChangeJournalLine, TakesWhatTheModuleReportedAndWhatWasSent) {
    const ScanResponse record = fl::test::ScanResponseBuilder()
                                    .Mac(fl::test::ModuleMac(1))
                                    .Ip(Ipv4(10, 1, 0, 20))
                                    .Sn(Ipv4(255, 255, 255, 0))
                                    .Dhcp(1)
                                    .Hn("old")
                                    .Build();
    fl::ConfigureDialogValues values = fl::MakeDialogValues(record);
    values.ipAddress = Ipv4(10, 1, 0, 30);
    values.subnetMask = 0xFFFFFFFFu;  // left out of the request
    const ConfigureRequest request = fl::BuildConfigureRequest(record, values);
    const JournalEntry entry = fl::MakeJournalEntry(record, request);
    // Fields absent from the scan answer, here the gateway and both DNS servers, become nullopt
    // and not 0, so the journal doesn't claim that the module reported 0.0.0.0.
    EXPECT_EQ(entry.before,
              (fl::JournalValues{Ipv4(10, 1, 0, 20), Ipv4(255, 255, 255, 0), std::nullopt,
                                 std::nullopt, std::nullopt, "old", true}));
    EXPECT_FALSE(entry.seedBefore);
    // The mask of 0xFFFFFFFF was not sent and is nullopt, whereas the gateway and DNS servers went
    // out as zeros from the dialog and are recorded as 0.
    EXPECT_EQ(entry.sent,
              (fl::JournalValues{Ipv4(10, 1, 0, 30), std::nullopt, 0u, 0u, 0u, "old", true}));
    // No outcome is known when the entry is made from the request; it has to be filled in later.
    EXPECT_EQ(entry.outcome, "");
    // A time such as 2026-12-22T09:35:16Z has 20 characters. The value depends on the clock, so
    // only its form is checked.
    EXPECT_EQ(entry.time.size(), 20u);
    EXPECT_EQ(entry.time.back(), 'Z');
}

// Gives each test a new temporary folder and a journal path three folders deeper. None of those
// three exists at the start, so a test either lets the append create them or prepares them itself.
class ChangeJournalFile : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "journal_XXXXXX";
        // mkdtemp overwrites the X characters in place, so the name is valid only after this call
        // and the string has to be writable.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = folder_ + "/state/Ostrel/Tessary Ladrin/changes.jsonl";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The mask drops the file type but keeps the sticky, set-user and set-group bits, so a
    // comparison with 0600 fails if one of those is set as well. stat follows links.
    static unsigned Mode(const std::string& path) {
        struct stat status {};
        EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    }
    std::string Contents() const {
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string folder_;
    std::string path_;
};

TEST_F(ChangeJournalFile, AppendsOneLineEachInPrivateFolders) {
    std::string error;
    std::optional<fl::JournalContents> empty = fl::ReadJournal(path_, error);
    ASSERT_TRUE(empty) << error;  // no file yet: an empty journal
    EXPECT_TRUE(empty->entries.empty());

    JournalEntry first = FullEntry();
    JournalEntry second = FullEntry();
    second.outcome = fl::kOutcomeNoAnswer;
    second.mac = fl::test::ModuleMac(2);
    ASSERT_TRUE(fl::AppendJournalEntry(path_, first, error)) << error;
    ASSERT_TRUE(fl::AppendJournalEntry(path_, second, error)) << error;
    // Private from the first append on: the file and each folder the append had to make, not only
    // the innermost one.
    EXPECT_EQ(Mode(path_), 0600u);
    EXPECT_EQ(Mode(folder_ + "/state/Ostrel/Tessary Ladrin"), 0700u);
    EXPECT_EQ(Mode(folder_ + "/state/Ostrel"), 0700u);
    EXPECT_EQ(Mode(folder_ + "/state"), 0700u);
    // The bytes on disk are compared too, which shows that the second append left the first line
    // alone and that each entry ends with a line break.
    EXPECT_EQ(Contents(),
              fl::FormatJournalLine(first) + "\n" + fl::FormatJournalLine(second) + "\n");

    const std::optional<fl::JournalContents> read = fl::ReadJournal(path_, error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->entries.size(), 2u);
    EXPECT_EQ(read->unreadableLines, 0u);
    ExpectSame(read->entries[0], first);
    ExpectSame(read->entries[1], second);
    // Module 2 appears only in an entry without an answer; the seed it had before the request
    // counts all the same. Module 3 has no entry.
    EXPECT_TRUE(fl::JournalShowsSeed(read->entries, fl::test::ModuleMac(2)));
    EXPECT_FALSE(fl::JournalShowsSeed(read->entries, fl::test::ModuleMac(3)));
}

TEST_F(ChangeJournalFile, ATornLastLineIsSkippedAndTheNextEntryStandsOnItsOwn) {
    std::string error;
    ASSERT_TRUE(fl::AppendJournalEntry(path_, FullEntry(), error)) << error;
    const std::string whole = fl::FormatJournalLine(FullEntry());
    {
        std::ofstream out(path_, std::ios::app);
        // The first 40 characters without a line break, so the file ends in the middle of an
        // entry.
        out << whole.substr(0, 40);  // a crash in the middle of a write
    }
    std::optional<fl::JournalContents> read = fl::ReadJournal(path_, error);
    ASSERT_TRUE(read) << error;
    // The torn line costs neither the entry before it nor the whole read; it is only counted.
    EXPECT_EQ(read->entries.size(), 1u);
    EXPECT_EQ(read->unreadableLines, 1u);

    JournalEntry later = FullEntry();
    later.outcome = "Invalid Password";
    // The append must start a new line, because the file doesn't end with one. Written straight
    // after the torn piece, the new entry would become part of an unreadable line and be lost.
    ASSERT_TRUE(fl::AppendJournalEntry(path_, later, error)) << error;
    read = fl::ReadJournal(path_, error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->entries.size(), 2u);
    // Still one unreadable line and no more: the torn piece stays in the file, closed off from the
    // new entry.
    EXPECT_EQ(read->unreadableLines, 1u);
    EXPECT_EQ(read->entries[1].outcome, "Invalid Password");
}

TEST_F(ChangeJournalFile, AFolderThatCantBeMadeIsReported) {
    // A file where a folder should be: refused even for root.
    const std::string blocker = folder_ + "/state";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the append runs into it.
    std::ofstream(blocker) << "x";
    std::string error;
    EXPECT_FALSE(fl::AppendJournalEntry(path_, FullEntry(), error));
    // The reason names the folder that is in the way, not merely the journal's path.
    EXPECT_NE(error.find(blocker), std::string::npos) << error;
    error.clear();
    // An empty path, as when no place for the journal is known, is refused with a reason too.
    EXPECT_FALSE(fl::AppendJournalEntry("", FullEntry(), error));
    EXPECT_FALSE(error.empty());
    // Not read either, and said why.
    error.clear();
    // Unlike a file that simply doesn't exist yet, which reads as an empty journal, a path blocked
    // by a file is an error.
    EXPECT_FALSE(fl::ReadJournal(path_, error));
    EXPECT_NE(error.find(path_), std::string::npos) << error;
}

// What a journal call did in a child process, which a FIFO or an endless file
// can't hang or exhaust the test with: whether it succeeded, and its error.
struct ChildOutcome {
    bool ended = false;  // within the deadline, by exiting
    int status = -1;     // the exit status: 0 refused, 1 succeeded, 2 more entries
    std::string error;
};

// Runs call in a child with at most 512 MiB of address space (without a
// sanitizer, whose shadow memory needs more), killed after deadline.
ChildOutcome InChild(const std::function<int(std::string&)>& call,
                     std::chrono::seconds deadline = std::chrono::seconds(10)) {
    int pipeEnds[2];
    // Without a pipe the default outcome is returned; its ended flag is false, which the callers
    // assert on.
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        // Set after the fork, so the limit holds for the child alone and the test process keeps
        // its memory.
        const rlimit limit{512u << 20, 512u << 20};
        setrlimit(RLIMIT_AS, &limit);
#endif
        std::string error;
        const int status = call(error);
        (void)!write(pipeEnds[1], error.data(), error.size());
        // _exit skips the exit handlers and stream buffers inherited from the parent, so output
        // waiting in them is not written twice.
        _exit(status);
    }
    // The parent has to give up its writing end, or the read loop below would never see the end of
    // the pipe.
    close(pipeEnds[1]);
    ChildOutcome outcome;
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + deadline;
    pid_t ended = 0;
    // Polls without blocking, since a plain waitpid would hang along with the child and the
    // deadline would never be checked.
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        // Collects the killed child, so no zombie is left behind. Its end of the pipe is closed by
        // then and the read below can finish.
        waitpid(child, &status, 0);
    } else {
        outcome.ended = WIFEXITED(status);
        // A child ended by a signal gets 128 plus the signal's number, as in a shell: 137 for
        // SIGKILL. That can't be mistaken for the statuses 0 to 2.
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    char buffer[4096];
    // The pipe is read only once the child has ended, so the reason must fit the pipe's buffer; a
    // longer one would block the child in its write until the deadline.
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        outcome.error.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    return outcome;
}

// Turns the result into the exit status, as the entries read stay in the child's memory; only the
// status and the reason come back.
ChildOutcome ReadInChild(const std::string& path) {
    return InChild([&path](std::string& error) {
        const std::optional<fl::JournalContents> read = fl::ReadJournal(path, error);
        return read ? 1 : 0;
    });
}

ChildOutcome AppendInChild(const std::string& path) {
    return InChild([&path](std::string& error) {
        return fl::AppendJournalEntry(path, FullEntry(), error) ? 1 : 0;
    });
}

constexpr uid_t kNobody = 65534;

// Puts something unacceptable in the journal's place, or spoils a folder above it, and expects
// both reading and appending to refuse it with the right reason, in time and without writing.
TEST_F(ChangeJournalFile, RefusesWhatIsNotAFileOfTheUsersOwn) {
    const std::string folder = folder_ + "/state/Ostrel/Tessary Ladrin";
    const bool root = geteuid() == 0;
    // Writes a journal that would be accepted, so that in the cases using it only the owner or
    // mode changed afterwards can cause the refusal.
    const auto writeEntry = [this] {
        std::ofstream(path_) << fl::FormatJournalLine(FullEntry()) << "\n";
        ASSERT_EQ(chmod(path_.c_str(), 0600), 0);
    };
    const struct {
        const char* name;
        std::function<void()> make;
        const char* said;  // in the reason
        // Making a device or giving a file to another user takes root; such cases are skipped for
        // other users instead of failing.
        bool needsRoot;
    } cases[] = {
        {"a FIFO, which would hang the reader", [&] { ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0); },
         "a FIFO, not a file", false},
        {"a link to an endless device", [&] { ASSERT_EQ(symlink("/dev/zero", path_.c_str()), 0); },
         "a symbolic link, which is not followed", false},
        {"a device", [&] { ASSERT_EQ(mknod(path_.c_str(), S_IFCHR | 0600, makedev(1, 5)), 0); },
         "a device, not a file", true},
        {"another user's file",
         [&] {
             writeEntry();
             ASSERT_EQ(chown(path_.c_str(), kNobody, kNobody), 0);
         },
         "the file belongs to another user (uid 65534)", true},
        {"a file its group may write",
         [&] {
             writeEntry();
             ASSERT_EQ(chmod(path_.c_str(), 0620), 0);
         },
         "other users may write the file (mode 0620)", false},
        {"a file anyone may write",
         [&] {
             writeEntry();
             ASSERT_EQ(chmod(path_.c_str(), 0666), 0);
         },
         "other users may write the file (mode 0666)", false},
        {"a folder of another user's",
         [&] {
             writeEntry();
             // The journal itself keeps its owner and mode 0600. Only the folder is wrong, because
             // whoever owns it could replace the file within.
             ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
         },
         "belongs to another user (uid 65534)", true},
        {"a folder anyone may write in, not sticky",
         [&] {
             writeEntry();
             // Two levels above the file, so the check has to look at the folders on the way and
             // not just at the one holding the journal.
             ASSERT_EQ(chmod((folder_ + "/state").c_str(), 0777), 0);
         },
         "other users may write in the folder (mode 0777)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) continue;  // only root may make it
        // Starts again from nothing, since the case before may have left a FIFO, another owner or
        // an open mode behind.
        std::filesystem::remove_all(folder_ + "/state");
        std::filesystem::create_directories(folder);
        for (const std::string& made : {folder_ + "/state", folder_ + "/state/Ostrel", folder}) {
            // create_directories is subject to the umask, so the modes are set explicitly;
            // otherwise a loose umask could make a folder the reason for a refusal.
            ASSERT_EQ(chmod(made.c_str(), 0700), 0);
        }
        c.make();
        struct stat before {};
        // lstat describes the link itself. stat would follow it to the device and compare that
        // instead.
        ASSERT_EQ(lstat(path_.c_str(), &before), 0);
        // Both children have run by the time the loop body starts, the read first and then the
        // append.
        for (const auto& [what, outcome] :
             {std::pair{"read", ReadInChild(path_)}, std::pair{"append", AppendInChild(path_)}}) {
            // Separates a refusal from a hang: opening a FIFO without a writer normally blocks,
            // and such a child is killed with ended still false.
            ASSERT_TRUE(outcome.ended)
                << what << " did not end within 10 s (status " << outcome.status << ")";
            EXPECT_EQ(outcome.status, 0) << what << " was not refused";
            // The reason must begin with the journal's path, followed by what is wrong with it.
            EXPECT_EQ(outcome.error.rfind(path_ + ": ", 0), 0u) << what << ": " << outcome.error;
            EXPECT_NE(outcome.error.find(c.said), std::string::npos)
                << what << ": " << outcome.error;
        }
        struct stat after {};
        ASSERT_EQ(lstat(path_.c_str(), &after), 0);
        EXPECT_EQ(after.st_size, before.st_size) << "written to all the same";
    }
}

TEST_F(ChangeJournalFile, AcceptsASharedStickyFolderAboveItsOwn) {
    // As /tmp: anyone may make a folder there, no one remove another's.
    ASSERT_TRUE(std::filesystem::create_directories(folder_ + "/state"));
    // The leading 1 is the sticky bit, the only difference from the mode 0777 refused above. With
    // it, others can't rename or remove the journal's folder inside the shared one.
    ASSERT_EQ(chmod((folder_ + "/state").c_str(), 01777), 0);
    std::string error;
    ASSERT_TRUE(fl::AppendJournalEntry(path_, FullEntry(), error)) << error;
    const std::optional<fl::JournalContents> read = fl::ReadJournal(path_, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->entries.size(), 1u);
}

TEST_F(ChangeJournalFile, OfAHugeFileOnlyTheNewestEntriesAreRead) {
    std::string error;
    ASSERT_TRUE(fl::AppendJournalEntry(path_, FullEntry(), error)) << error;
    // 4 GiB without content, far more than the child may allocate.
    ASSERT_EQ(truncate(path_.c_str(), off_t{4} << 30), 0);
    // Follows a gap that reads as zero bytes, so the file again ends without a line break. These
    // two appends have to begin on lines of their own to be found at all.
    JournalEntry last = FullEntry();
    last.outcome = "Invalid Password";
    ASSERT_TRUE(fl::AppendJournalEntry(path_, FullEntry(), error)) << error;
    ASSERT_TRUE(fl::AppendJournalEntry(path_, last, error)) << error;
    // Read in the child because of its limit of 512 MiB: a reader that loaded the whole file would
    // fail there without taking down the test.
    const ChildOutcome outcome = InChild([this](std::string& reason) {
        const std::optional<fl::JournalContents> read = fl::ReadJournal(path_, reason);
        if (!read) return 0;
        // Three entries were written, but the first lies before the gap. Only the last two may
        // come back, in their order, and the flag must say that older content was left out.
        if (!read->olderLeftOut || read->entries.size() != 2 ||
            read->entries[1].outcome != "Invalid Password") {
            reason = "read " + std::to_string(read->entries.size()) + " entries, older " +
                     (read->olderLeftOut ? "left out" : "not left out");
            // A status of its own, so that a read with the wrong entries can be told from one that
            // was refused.
            return 2;
        }
        return 1;
    });
    ASSERT_TRUE(outcome.ended) << "not ended in 10 s, or killed (status " << outcome.status << ")";
    EXPECT_EQ(outcome.status, 1) << outcome.error;
}

TEST(ChangeJournalPath, LiesInTheUsersStateFolder) {
    const char* const suffix = "/Ostrel/Tessary Ladrin/changes.jsonl";
    ASSERT_EQ(setenv("HOME", "/home/field", 1), 0);
    ASSERT_EQ(setenv("XDG_STATE_HOME", "/tmp/st", 1), 0);
    EXPECT_EQ(fl::ChangeJournalPath(), "/tmp/st"s + suffix);
    // A relative XDG_STATE_HOME is ignored, since it would make the journal's place depend on the
    // current folder; the default under HOME is used as if it were not set.
    ASSERT_EQ(setenv("XDG_STATE_HOME", "st", 1), 0);
    EXPECT_EQ(fl::ChangeJournalPath(), "/home/field/.local/state"s + suffix);
    ASSERT_EQ(unsetenv("XDG_STATE_HOME"), 0);
    EXPECT_EQ(fl::ChangeJournalPath(), "/home/field/.local/state"s + suffix);
}

}  // namespace
