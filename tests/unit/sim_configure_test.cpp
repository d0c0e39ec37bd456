// Which values a simulated module takes, and that it takes all or none.
#include <gtest/gtest.h>

#include <string>

#include "sim/configure.h"

namespace {

using fl::sim::ConfigureOutcome;

// Baseline module for the tests below. It has no password and no seed, so a request without a
// password gets through to the check of its values. Its address, mask, gateway, host name and
// first DNS server differ from those in FullRequest(), so a value that was taken can be told from
// one that was kept.
fl::sim::Module Sample() {
    fl::sim::Module module;
    module.ip = 0xC0A80014;  // 192.168.0.20/24, gateway .1
    module.sn = 0xFFFFFF00;
    module.gw = 0xC0A80001;
    module.dns1 = 0xC0A80001;
    module.hostname = "line3";
    return module;
}

fl::sim::ConfigureItems FullRequest() {
    fl::sim::ConfigureItems items;
    items.ip = "10.1.0.5";
    items.sn = "255.255.0.0";
    items.gw = "10.1.0.1";
    items.dhcp = "OFF";
    items.hn = "line-4_B";
    items.dns1 = "10.1.0.1";
    items.dns2 = "0.0.0.0";
    return items;
}

// Stands in for the random salt source. No request in this file sets a new password, so the
// outcomes do not hang on this text.
std::string NoSalt() { return "zz"; }

TEST(SimConfigure, TakesAFullRequest) {
    fl::sim::Module module = Sample();
    ASSERT_EQ(fl::sim::ApplyConfigure(module, FullRequest(), NoSalt),
              ConfigureOutcome::Reconfigured);
    EXPECT_EQ(module.ip, 0x0A010005u);
    EXPECT_EQ(module.sn, 0xFFFF0000u);
    EXPECT_EQ(module.gw, 0x0A010001u);
    EXPECT_EQ(module.hostname, "line-4_B");
    EXPECT_EQ(module.dns1, 0x0A010001u);
    EXPECT_EQ(module.dns2, 0u);
    EXPECT_FALSE(module.dhcp);
}

TEST(SimConfigure, RefusesImpossibleValuesAndKeepsEverything) {
    // A plain function pointer is enough because the lambdas capture nothing. The text labels a
    // failure, as the loop would otherwise not tell which case broke.
    struct Case {
        const char* what;
        void (*change)(fl::sim::ConfigureItems&);
    };
    const Case cases[] = {
        {"last IP number 255", [](fl::sim::ConfigureItems& i) { i.ip = "10.1.0.255"; }},
        {"last IP number 0", [](fl::sim::ConfigureItems& i) { i.ip = "10.1.0.0"; }},
        {"broadcast of a /16", [](fl::sim::ConfigureItems& i) { i.ip = "10.1.255.255"; }},
        {"IP 0.0.0.0", [](fl::sim::ConfigureItems& i) { i.ip = "0.0.0.0"; }},
        {"loopback IP", [](fl::sim::ConfigureItems& i) { i.ip = "127.0.0.5"; }},
        {"multicast IP", [](fl::sim::ConfigureItems& i) { i.ip = "224.0.0.5"; }},
        {"unreadable IP", [](fl::sim::ConfigureItems& i) { i.ip = "10.1.0"; }},
        {"non-contiguous mask", [](fl::sim::ConfigureItems& i) { i.sn = "255.0.255.0"; }},
        {"mask 0.0.0.0", [](fl::sim::ConfigureItems& i) { i.sn = "0.0.0.0"; }},
        {"mask /32", [](fl::sim::ConfigureItems& i) { i.sn = "255.255.255.255"; }},
        {"gateway in another subnet", [](fl::sim::ConfigureItems& i) { i.gw = "10.2.0.1"; }},
        {"gateway is the module", [](fl::sim::ConfigureItems& i) { i.gw = "10.1.0.5"; }},
        {"DHCP neither on nor off", [](fl::sim::ConfigureItems& i) { i.dhcp = "YES"; }},
        {"host name with a dot", [](fl::sim::ConfigureItems& i) { i.hn = "line.3"; }},
        {"host name with a blank", [](fl::sim::ConfigureItems& i) { i.hn = "line 3"; }},
        {"host name of 64 characters",
         [](fl::sim::ConfigureItems& i) { i.hn = std::string(64, 'a'); }},
        {"DNS broadcast", [](fl::sim::ConfigureItems& i) { i.dns1 = "255.255.255.255"; }},
        {"unreadable DNS", [](fl::sim::ConfigureItems& i) { i.dns2 = "1.2.3"; }},
    };
    for (const Case& c : cases) {
        // Module and request are made anew for each case, so a change from one case cannot reach
        // the next.
        fl::sim::Module module = Sample();
        fl::sim::ConfigureItems items = FullRequest();
        c.change(items);
        EXPECT_EQ(fl::sim::ApplyConfigure(module, items, NoSalt),
                  ConfigureOutcome::InvalidConfiguration)
            << c.what;
        // In most cases the host name sent is the valid "line-4_B". Finding "line3" afterwards
        // shows that valid items are not stored before an invalid one is found.
        EXPECT_EQ(module.ip, Sample().ip) << c.what;
        EXPECT_EQ(module.hostname, "line3") << c.what;
    }
}

TEST(SimConfigure, AcceptsBorderValues) {
    struct Case {
        const char* what;
        void (*change)(fl::sim::ConfigureItems&);
    };
    // These cases sit just inside the limits of the table above, such as 63 characters for a host
    // name where 64 are refused.
    const Case cases[] = {
        {"no gateway", [](fl::sim::ConfigureItems& i) { i.gw = "0.0.0.0"; }},
        {"empty host name", [](fl::sim::ConfigureItems& i) { i.hn = ""; }},
        {"host name of 63 characters",
         [](fl::sim::ConfigureItems& i) { i.hn = std::string(63, 'Z'); }},
        {"mask /30",
         [](fl::sim::ConfigureItems& i) {
             i.ip = "10.1.0.6";
             i.sn = "255.255.255.252";
             i.gw = "10.1.0.5";
         }},
        {"dhcp in lower case", [](fl::sim::ConfigureItems& i) { i.dhcp = "on"; }},
        // In DHCP mode the static values are kept unused, so 0.0.0.0 is fine.
        {"DHCP on with empty static values",
         [](fl::sim::ConfigureItems& i) {
             i.dhcp = "ON";
             i.ip = "0.0.0.0";
             i.sn = "0.0.0.0";
             i.gw = "0.0.0.0";
         }},
    };
    for (const Case& c : cases) {
        fl::sim::Module module = Sample();
        fl::sim::ConfigureItems items = FullRequest();
        c.change(items);
        EXPECT_EQ(fl::sim::ApplyConfigure(module, items, NoSalt), ConfigureOutcome::Reconfigured)
            << c.what;
    }
}

TEST(SimConfigure, WrongPasswordWinsOverWrongValues) {
    fl::sim::Module module = Sample();
    // The module has no seed, so the password is compared as plain text and "pw" can be sent as it
    // is.
    module.secret = fl::sim::MakeSecret("ab", "pw");
    fl::sim::ConfigureItems items = FullRequest();
    items.ip = "10.1.0.255";
    items.password = "nope";
    EXPECT_EQ(fl::sim::ApplyConfigure(module, items, NoSalt), ConfigureOutcome::InvalidPassword);
    // The bad address is still in the request. With the right password the outcome changes to
    // InvalidConfiguration, which shows that the password is checked first.
    items.password = "pw";
    EXPECT_EQ(fl::sim::ApplyConfigure(module, items, NoSalt),
              ConfigureOutcome::InvalidConfiguration);
}

TEST(SimConfigure, OnlyTheHostNameLeavesTheAddressesAlone) {
    fl::sim::Module module = Sample();
    module.gw = 0x0A000001;  // a gateway that does not fit is not judged when not sent
    // An item left unset means "not sent" and keeps the module's value. That differs from an empty
    // string, which for the host name is a value of its own.
    fl::sim::ConfigureItems items;
    items.hn = "renamed";
    ASSERT_EQ(fl::sim::ApplyConfigure(module, items, NoSalt), ConfigureOutcome::Reconfigured);
    EXPECT_EQ(module.hostname, "renamed");
    EXPECT_EQ(module.ip, Sample().ip);
    EXPECT_EQ(module.gw, 0x0A000001u);
}

}  // namespace
