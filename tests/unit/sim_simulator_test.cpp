// The simulated modules' answers, read back with the library's own parser, and
// the JSON lines the tests watch.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "protocol/protocol.h"
#include "scan_response_builder.h"
#include "sim/simulator.h"
#include "sim/state_json.h"

namespace {

using Event = fl::sim::Reaction::Event;

fl::sim::Module MakeModule(std::uint8_t last, const char* seed = "") {
    fl::sim::Module module;
    module.mac = {0x02, 0x1A, 0x2B, 0x3C, 0x00, last};
    module.ip = 0xC0A80000u | last;
    module.sn = 0xFFFFFF00;
    module.gw = 0xC0A80001;
    module.dns1 = 0x08080808;
    module.hostname = "module-" + std::to_string(last);
    module.type = "TYPE-A";
    module.version = "2.05.3";
    module.seed = seed;
    return module;
}

// Handed to the simulator as its salt source. No request in this file sets a new password, so no
// result depends on it.
std::string Salt() { return "Sa"; }

// Fills a preset record from the answer. The result of the parser is not looked at; the tests go
// by the valid flags in the record.
ScanResponse Parse(const std::string& text) {
    ScanResponse record = fl::test::PresetRecord();
    vemo::ParseScanAnswer(text.c_str(), record);
    return record;
}

TEST(SimSimulator, ScanAnswerIsReadWholeByTheLibrary) {
    fl::sim::Module module = MakeModule(20, "ab12XY");
    module.secret = fl::sim::MakeSecret("ab", "pw");
    module.dhcp = true;
    const std::string text = fl::sim::FormatScanAnswer(module);
    // The whole text is compared because order, spacing and letter case are part of the format.
    // The MAC is in lower case here, unlike in the answers to a configure request, and the
    // password shows just as on or off.
    EXPECT_EQ(text,
              "protocol version = 1.2;fb type = TYPE-A;module version = 2.05.3;"
              "mac = 02-1a-2b-3c-00-14;ip = 192.168.0.20;sn = 255.255.255.0;gw = 192.168.0.1;"
              "dhcp = on;pswd = on;hn = module-20;dns1 = 8.8.8.8;dns2 = 0.0.0.0;seed = ab12XY;");
    EXPECT_EQ(vemo::ClassifyAnswer(text.c_str()).kind, vemo::AnswerKind::ScanAnswer);
    const ScanResponse r = Parse(text);
    // Thirteen flags are added up. With each being 0 or 1, the sum reaches 13 just when all items
    // were read.
    EXPECT_EQ(r.protocol_valid + r.fb_type_valid + r.version_valid + r.mac_valid + r.ip_valid +
                  r.sn_valid + r.gw_valid + r.dhcp_valid + r.pswd_valid + r.hn_valid +
                  r.dns1_valid + r.dns2_valid + r.seed_valid,
              13);
    EXPECT_EQ(r.ip, 0xC0A80014u);
    EXPECT_EQ(r.mac.bytes[5], 0x14);
    EXPECT_EQ(r.dhcp, 1);
    EXPECT_EQ(r.pswd, 1);
    EXPECT_STREQ(r.seed, "ab12XY");
    EXPECT_EQ(r.version_build, 3);
}

TEST(SimSimulator, AnswerLeavesOutWhatTheModuleDoesNotReport) {
    fl::sim::Module module = MakeModule(21);
    module.reportsIp = false;
    const ScanResponse r = Parse(fl::sim::FormatScanAnswer(module));
    // The address is missing because reportsIp is off, the seed because it is empty. The MAC must
    // still be there, as it identifies the module.
    EXPECT_EQ(r.ip_valid, 0);
    EXPECT_EQ(r.seed_valid, 0);
    EXPECT_EQ(r.pswd, 0);
    EXPECT_EQ(r.mac_valid, 1);
}

TEST(SimSimulator, ScanGetsOneAnswerPerModuleInOrder) {
    fl::sim::Simulator simulator({MakeModule(1), MakeModule(2), MakeModule(3)}, Salt);
    // Eleven characters and the closing zero make 12 bytes; without the length the string would
    // end before the zero.
    const fl::sim::Reaction reaction = simulator.Handle(std::string("MODULE SCAN\0", 12));
    ASSERT_EQ(reaction.event, Event::Scan);
    ASSERT_EQ(reaction.answers.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The answer names its module by index from 0, while the MAC bytes here start at 1, hence
        // i + 1 below.
        EXPECT_EQ(reaction.answers[i].module, i);
        EXPECT_EQ(Parse(reaction.answers[i].text).mac.bytes[5], i + 1);
    }
    EXPECT_EQ(fl::sim::ReactionJson(reaction, simulator), R"({"event":"scan","answers":3})");
}

TEST(SimSimulator, ConfigureAndWinkReachOnlyTheirModule) {
    fl::sim::Simulator simulator({MakeModule(1), MakeModule(2)}, Salt);
    // The MAC ending in 02 belongs to the second module, index 1. A wink is reported as an event
    // but gets no answer.
    const fl::sim::Reaction wink = simulator.Handle("To: 02-1A-2B-3C-00-02;WINK;");
    ASSERT_EQ(wink.event, Event::Wink);
    EXPECT_EQ(wink.module, 1u);
    EXPECT_TRUE(wink.answers.empty());
    EXPECT_EQ(fl::sim::ReactionJson(wink, simulator),
              R"({"event":"wink","index":1,"mac":"02-1A-2B-3C-00-02"})");

    // A request for a MAC that is not simulated stays without any answer, not even a refusal.
    EXPECT_EQ(simulator.Handle("To: 02-1A-2B-3C-00-09;WINK;").event, Event::None);
    EXPECT_EQ(simulator.Handle("Configure: 02-1A-2B-3C-00-09;HN = x;").event, Event::None);

    const fl::sim::Reaction done =
        simulator.Handle("Configure: 02-1a-2b-3c-00-02;IP = 192.168.0.77;HN = moved;");
    ASSERT_EQ(done.event, Event::Configure);
    ASSERT_EQ(done.answers.size(), 1u);
    EXPECT_EQ(done.answers[0].text, "Reconfigured: 02-1A-2B-3C-00-02");
    // The answer goes through the library as a tool would read it: first the kind, then the MAC
    // from the text that follows.
    const vemo::ClassifiedAnswer classified = vemo::ClassifyAnswer(done.answers[0].text.c_str());
    EXPECT_EQ(classified.kind, vemo::AnswerKind::Reconfigured);
    EXPECT_EQ(vemo::ReadMacLenient(classified.rest).bytes[5], 0x02);
    // 77 is 0x4D. The check after it makes sure the other module kept its host name.
    EXPECT_EQ(simulator.Modules()[1].ip, 0xC0A8004Du);
    EXPECT_EQ(simulator.Modules()[0].hostname, "module-1");
    EXPECT_EQ(
        fl::sim::ReactionJson(done, simulator),
        R"({"event":"configure","index":1,"mac":"02-1A-2B-3C-00-02","outcome":"reconfigured"})");

    // A refused request is still answered, with the MAC, so the sender learns which module refused
    // it. The last octet 255 is what makes it invalid; an empty host name is allowed.
    const fl::sim::Reaction refused =
        simulator.Handle("Configure: 02-1A-2B-3C-00-01;IP = 192.168.0.255;HN = ;");
    ASSERT_EQ(refused.answers.size(), 1u);
    EXPECT_EQ(refused.answers[0].text, "Invalid Configuration: 02-1A-2B-3C-00-01");
}

TEST(SimSimulator, OwnAnswersComingBackAreIgnored) {
    fl::sim::Simulator simulator({MakeModule(1)}, Salt);
    // Answers that were taken as requests could set off further answers, so each of these texts
    // must lead to no event.
    for (const std::string& text :
         {fl::sim::FormatScanAnswer(MakeModule(1)), std::string("Reconfigured: 02-1A-2B-3C-00-01"),
          std::string("Invalid Password: 02-1A-2B-3C-00-01")}) {
        EXPECT_EQ(simulator.Handle(text).event, Event::None) << text;
    }
}

TEST(SimSimulator, DuplicateMacsAreRefused) {
    // Requests find their module by MAC, so with two equal ones the target would be unclear. The
    // constructor throws instead of picking one.
    EXPECT_THROW(fl::sim::Simulator({MakeModule(1), MakeModule(1)}, Salt), std::invalid_argument);
}

TEST(SimSimulator, StateJsonNeverCarriesThePassword) {
    fl::sim::Module module = MakeModule(7, "ab12XY");
    module.secret = fl::sim::MakeSecret("ab", "hunter2");
    // A quote and a backslash in the host name show that values are escaped before they enter the
    // JSON line.
    module.hostname = "q\"x\\";
    const std::string json = fl::sim::ModuleStateJson(0, module);
    EXPECT_EQ(json, R"({"event":"state","index":0,"mac":"02-1A-2B-3C-00-07","ip":"192.168.0.7",)"
                    R"("sn":"255.255.255.0","gw":"192.168.0.1","dhcp":false,"hn":"q\"x\\",)"
                    R"("dns1":"8.8.8.8","dns2":"0.0.0.0","type":"TYPE-A","version":"2.05.3",)"
                    R"("password_set":true,"seed":"ab12XY"})");
    // Not even the digest may appear, as it could be used to test guesses at the password. The
    // state tells just that a password is set.
    EXPECT_EQ(json.find(module.secret->digest), std::string::npos);
    EXPECT_EQ(fl::sim::JsonString("a\nb\x7f"), R"("a\u000ab\u007f")");
}

}  // namespace
