// The simulator's command line and modules file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "sim/options.h"

namespace {

// Builds an argv the way main() gets it. The pointers refer to the strings in args, so they are
// taken after the insert, which may move the strings. The closing null pointer is not counted in
// argc.
fl::sim::ParsedOptions Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "vemo-sim");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return fl::sim::ParseOptions(static_cast<int>(args.size()), argv.data());
}

// Reports a parse error as a test failure and then returns default options, so the calling test
// goes on. ADD_FAILURE is used because the ASSERT macros cannot stand in a function that returns a
// value.
fl::sim::Options ParseOk(std::vector<std::string> args) {
    const fl::sim::ParsedOptions parsed = Parse(std::move(args));
    if (const auto* error = std::get_if<fl::sim::OptionError>(&parsed))
        ADD_FAILURE() << error->message;
    return std::holds_alternative<fl::sim::Options>(parsed) ? std::get<fl::sim::Options>(parsed)
                                                            : fl::sim::Options{};
}

// Fixed texts instead of random ones make the results predictable. The second text turns up as the
// seed under --random-seed, and its first two characters equal the first text.
const fl::sim::RandomSource kRandom{[] { return std::string("Rs"); },
                                    [] { return std::string("Rseed123"); }};

// Works like ParseOk(): an error is recorded and an empty list returned. Tests that index the
// result should check its size first where the count is in question.
std::vector<fl::sim::Module> Build(const fl::sim::Options& options) {
    auto built = fl::sim::BuildModules(options, kRandom);
    if (const auto* error = std::get_if<fl::sim::OptionError>(&built))
        ADD_FAILURE() << error->message;
    return std::holds_alternative<std::vector<fl::sim::Module>>(built)
               ? std::get<std::vector<fl::sim::Module>>(built)
               : std::vector<fl::sim::Module>{};
}

TEST(SimOptions, CountGivesConsecutiveModules) {
    // The MAC counter fills the bytes behind the prefix as one number: 254 is 00-00-00-FE, and two
    // modules later 256 carries into 00-00-01-00.
    const auto modules = Build(
        ParseOk({"--count", "3", "--mac-prefix", "0A-BC", "--mac-start", "254", "--ip-base",
                 "10.1.0.254", "--hostname-prefix", "io", "--type", "X-1", "--version", "3.1.4"}));
    ASSERT_EQ(modules.size(), 3u);
    EXPECT_EQ(fl::sim::FormatMac(modules[0].mac, fl::sim::HexCase::Upper), "0A-BC-00-00-00-FE");
    EXPECT_EQ(fl::sim::FormatMac(modules[2].mac, fl::sim::HexCase::Upper), "0A-BC-00-00-01-00");
    // Addresses ending in 0 or 255 are stepped over.
    EXPECT_EQ(fl::sim::FormatIpv4(modules[0].ip), "10.1.0.254");
    EXPECT_EQ(fl::sim::FormatIpv4(modules[1].ip), "10.1.1.1");
    // Host names are numbered from 1, so index 2 is "io3".
    EXPECT_EQ(modules[2].hostname, "io3");
    EXPECT_EQ(modules[1].type, "X-1");
    EXPECT_EQ(modules[1].version, "3.1.4");
    EXPECT_FALSE(modules[0].secret.has_value());
    EXPECT_TRUE(modules[0].seed.empty());
}

TEST(SimOptions, PasswordIsSaltedWithTheSeed) {
    // The salt is the first two characters of the seed, here "ab" from "ab12".
    const auto seeded = Build(ParseOk({"--password", "pw", "--seed", "ab12"}));
    ASSERT_EQ(seeded.size(), 1u);
    ASSERT_TRUE(seeded[0].secret.has_value());
    EXPECT_EQ(*seeded[0].secret, fl::sim::MakeSecret("ab", "pw"));

    const auto random = Build(ParseOk({"--password", "pw", "--random-seed", "--count", "2"}));
    EXPECT_EQ(random[1].seed, "Rseed123");
    EXPECT_EQ(*random[1].secret, fl::sim::MakeSecret("Rs", "pw"));

    // Without a seed the test leaves the salt open and checks just that the stored secret fits the
    // password.
    const auto plain = Build(ParseOk({"--password", "pw"}));
    EXPECT_TRUE(fl::sim::PlainPasswordMatches(*plain[0].secret, "pw"));
}

TEST(SimOptions, ModulesFileLinesOverrideTheDefaults) {
    // mkstemp() replaces the X characters in place, so the path has to be a writable array. The
    // descriptor is closed because the file is opened again by name.
    char path[] = "/tmp/sim_options_testXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        // The inner block closes the stream, which writes out its buffer before Build() reads the
        // file.
        std::ofstream file(path);
        // Comment and blank lines yield no module. The second module line gives no MAC, address or
        // host name, so these come from the defaults.
        file << "# two differing modules\n"
                "mac=02-00-00-00-00-0A ip=192.168.77.5 hn=far seed=zz99 no-ip\n"
                "\n"
                "dhcp=on type=T-2 password=own\n";
    }
    const auto modules =
        Build(ParseOk({"--modules-file", path, "--count", "9", "--password", "pw"}));
    // The file is removed before the assertions, so a failing ASSERT does not leave it behind.
    std::remove(path);
    // Two module lines give two modules; the --count of 9 has no effect next to a modules file.
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(fl::sim::FormatMac(modules[0].mac, fl::sim::HexCase::Upper), "02-00-00-00-00-0A");
    EXPECT_EQ(fl::sim::FormatIpv4(modules[0].ip), "192.168.77.5");
    EXPECT_FALSE(modules[0].reportsIp);
    // The command line's password, salted with the line's own seed.
    EXPECT_EQ(*modules[0].secret, fl::sim::MakeSecret("zz", "pw"));
    EXPECT_TRUE(modules[1].dhcp);
    EXPECT_EQ(modules[1].type, "T-2");
    EXPECT_TRUE(fl::sim::PlainPasswordMatches(*modules[1].secret, "own"));
    // The counter goes by position: the second module gets 00-02 although the first line brought
    // its own MAC.
    EXPECT_EQ(fl::sim::FormatMac(modules[1].mac, fl::sim::HexCase::Upper), "02-1A-2B-3C-00-02");
}

TEST(SimOptions, RefusesWhatCannotWork) {
    // Some reasons are not obvious. A six-byte prefix leaves no room for the counter, "x" is
    // shorter than the two characters of a salt, and a semicolon would end the seed item early in
    // a scan answer. The last entry lacks its value.
    const std::vector<std::vector<std::string>> bad = {
        {"--count", "0"},
        {"--count", "x"},
        {"--mac-prefix", "02-1A-2B-3C-4D-5E"},
        {"--ip-base", "10.1.0"},
        {"--dhcp", "maybe"},
        {"--seed", "x"},
        {"--seed", "ab;c"},
        {"--seed", "ab", "--random-seed"},
        {"--hostname-prefix", "a.b"},
        {"--frobnicate"},
        {"stray"},
        {"--count"},
    };
    for (const auto& args : bad) {
        // The first argument labels a failure, so an entry in the table must not be empty.
        EXPECT_TRUE(std::holds_alternative<fl::sim::OptionError>(Parse(args))) << args[0];
    }
    // Help is an outcome of its own, neither options nor an error.
    EXPECT_TRUE(std::holds_alternative<fl::sim::ShowHelp>(Parse({"--help"})));
    // A counter that does not fit behind a five-byte prefix.
    EXPECT_TRUE(std::holds_alternative<fl::sim::OptionError>(fl::sim::BuildModules(
        ParseOk({"--mac-prefix", "02-00-00-00-00", "--mac-start", "255", "--count", "2"}),
        kRandom)));
}

}  // namespace
