#include "core/module_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/module_findings.h"
#include "scan_response_builder.h"

namespace {

ScanResponse Answer(std::uint8_t macLast, bool hasIp, std::uint32_t ip, std::uint8_t dhcp) {
    fl::test::ScanResponseBuilder answer;
    answer.Mac(fl::test::ModuleMac(macLast)).Dhcp(dhcp);
    if (hasIp) answer.Ip(ip);
    return answer.Build();
}

fl::ListedModule Listed(const ScanResponse& r) { return {r, fl::ModuleCellTexts(r)}; }

TEST(ModuleExport, JsonCarriesEachModulesFindingsOnlyWhenGiven) {
    const std::vector<fl::ListedModule> modules = {Listed(Answer(1, true, 0x0A000005u, 0)),
                                                   Listed(Answer(2, false, 0, 1))};
    const std::vector<std::vector<fl::Finding>> findings = {
        {{fl::FindingKind::Reachable, "reachable through eth0"}},
        {{fl::FindingKind::WaitingForAddress, "waiting \"now\""}}};
    const std::string with = fl::FormatModuleJson(modules, &findings);
    const std::string without = fl::FormatModuleJson(modules);
    EXPECT_EQ(without.find("findings"), std::string::npos);
    EXPECT_NE(with.find("\"seed\": null, \"findings\": [{\"kind\": \"reachable\", \"problem\": "
                        "false, \"text\": \"reachable through eth0\"}]},\n"),
              std::string::npos)
        << with;
    EXPECT_NE(with.find("\"findings\": [{\"kind\": \"waiting-for-address\", \"problem\": true, "
                        "\"text\": \"waiting \\\"now\\\"\"}]}\n]\n"),
              std::string::npos)
        << with;
    // Apart from the findings, the same bytes as without them.
    std::string stripped = with;
    for (std::size_t at; (at = stripped.find(", \"findings\": [")) != std::string::npos;) {
        stripped.erase(at, stripped.find("]}", at) + 1 - at);
    }
    EXPECT_EQ(stripped, without);
    const std::vector<std::vector<fl::Finding>> none = {{}, {}};
    EXPECT_NE(fl::FormatModuleJson(modules, &none).find("\"findings\": []}"), std::string::npos);
}

TEST(ModuleExport, FindingLinesNameTheModuleAndTheKind) {
    const ScanResponse listed = Answer(0x5E, true, 0xC0A8000Au, 0);
    const std::vector<fl::Finding> findings = {
        {fl::FindingKind::NotReachable, "not reachable from this computer"},
        {fl::FindingKind::DuplicateAddress, "same IP address as 02-1A-2B-3C-4D-01"}};
    EXPECT_EQ(fl::FormatFindingLines(listed, findings),
              "02-1A-2B-3C-4D-5E 192.168.0.10 not-reachable: not reachable from this computer\n"
              "02-1A-2B-3C-4D-5E 192.168.0.10 duplicate-address: same IP address as "
              "02-1A-2B-3C-4D-01\n");
    EXPECT_EQ(fl::FormatFindingLines(Answer(1, false, 0, 1),
                                     {{fl::FindingKind::WaitingForAddress, "waiting"}}),
              "02-1A-2B-3C-4D-01 N/A waiting-for-address: waiting\n");
    EXPECT_EQ(fl::FormatFindingLines(listed, {}), "");
}

}  // namespace
