/*
 * Checks the texts written from a list of modules: JSON, CSV, finding lines and a copied table
 * row. Records come from ScanResponseBuilder, are paired with their cell texts by Listed or
 * ListInExportOrder, and go to the formatters, whose output is compared byte for byte or searched
 * for fragments. Scripts read these formats, so key names, their order, null against empty and the
 * line ends all count as part of the result. The order of the list and the choice of format by
 * file name are tested as well.
 */
#include "core/module_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/module_findings.h"
#include "scan_response_builder.h"

namespace {

// The address reaches the builder only with hasIp; otherwise ip is ignored and the record counts
// as having none, which shows as "N/A" in the cells and null in JSON.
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
    // Findings go with modules by position: the first inner list belongs to modules[0], the second
    // to modules[1]. The quotes in the second text check that JSON escapes them.
    const std::vector<std::vector<fl::Finding>> findings = {
        {{fl::FindingKind::Reachable, fl::VerbatimMessage("reachable through eth0")}},
        {{fl::FindingKind::WaitingForAddress, fl::VerbatimMessage("waiting \"now\"")}}};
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
    // Cuts from the comma before the key up to and including the closing bracket, hence the + 1,
    // and leaves the brace that ends the module: "null, "findings": [...]}" becomes "null}". This
    // relies on no finding text containing "]}".
    for (std::size_t at; (at = stripped.find(", \"findings\": [")) != std::string::npos;) {
        stripped.erase(at, stripped.find("]}", at) + 1 - at);
    }
    EXPECT_EQ(stripped, without);
    // A module with no findings still gets the key with an empty array, unlike a call without the
    // pointer, which writes no key at all.
    const std::vector<std::vector<fl::Finding>> none = {{}, {}};
    EXPECT_NE(fl::FormatModuleJson(modules, &none).find("\"findings\": []}"), std::string::npos);
}

TEST(ModuleExport, FindingLinesNameTheModuleAndTheKind) {
    const ScanResponse listed = Answer(0x5E, true, 0xC0A8000Au, 0);
    const std::vector<fl::Finding> findings = {
        {fl::FindingKind::NotReachable, fl::VerbatimMessage("not reachable from this computer")},
        {fl::FindingKind::DuplicateAddress,
         fl::VerbatimMessage("same IP address as 02-1A-2B-3C-4D-01")}};
    // The address is a number with its first part in the highest byte: 0xC0A8000A is C0, A8, 00,
    // 0A, so 192.168.0.10. Each finding gets a full line of its own, with MAC and address
    // repeated.
    EXPECT_EQ(fl::FormatFindingLines(listed, findings),
              "02-1A-2B-3C-4D-5E 192.168.0.10 not-reachable: not reachable from this computer\n"
              "02-1A-2B-3C-4D-5E 192.168.0.10 duplicate-address: same IP address as "
              "02-1A-2B-3C-4D-01\n");
    // Without an address the line holds "N/A" in its place, so the kind is still the third word.
    EXPECT_EQ(fl::FormatFindingLines(Answer(1, false, 0, 1), {{fl::FindingKind::WaitingForAddress,
                                                               fl::VerbatimMessage("waiting")}}),
              "02-1A-2B-3C-4D-01 N/A waiting-for-address: waiting\n");
    EXPECT_EQ(fl::FormatFindingLines(listed, {}), "");
}

// What a list holds: each module's MAC and IP texts, in order.
std::vector<std::string> MacsAndIps(const std::vector<fl::ListedModule>& modules) {
    std::vector<std::string> texts;
    for (const fl::ListedModule& module : modules) {
        texts.push_back(module.cells[fl::kColumnMac] + " " + module.cells[fl::kColumnIp]);
    }
    return texts;
}

TEST(ModuleExport, ListsByAddressThenMacWhateverTheAnswersOrderAndTheFirstAnswerWins) {
    std::vector<ScanResponse> answers = {
        Answer(0x30, true, fl::test::Ipv4(10, 0, 0, 9), 0),
        Answer(0x2F, true, fl::test::Ipv4(10, 0, 0, 10), 0),
        Answer(0x0A, true, fl::test::Ipv4(10, 0, 0, 9), 0),  // same address, lower MAC
        Answer(0xB0, false, 0, 1),                           // "N/A" stands first
        Answer(0xFF, true, fl::test::Ipv4(9, 255, 255, 255), 0),
    };
    const std::vector<std::string> expected = {
        "02-1A-2B-3C-4D-B0 N/A",       "02-1A-2B-3C-4D-FF 9.255.255.255",
        "02-1A-2B-3C-4D-0A 10.0.0.9",  "02-1A-2B-3C-4D-30 10.0.0.9",
        "02-1A-2B-3C-4D-2F 10.0.0.10",
    };
    const std::vector<fl::ListedModule> listed = fl::ListInExportOrder(answers);
    EXPECT_EQ(MacsAndIps(listed), expected);
    EXPECT_EQ(listed[2].record.mac.bytes[5], 0x0A);  // the record goes with its cells
    // No MAC occurs twice yet, so reversing the answers must not change the list. The repeated
    // module is added only afterwards, because with a duplicate the order of answers does matter.
    std::reverse(answers.begin(), answers.end());
    EXPECT_EQ(MacsAndIps(fl::ListInExportOrder(answers)), expected);
    EXPECT_EQ(fl::FormatModuleCsv(fl::ListInExportOrder(answers)), fl::FormatModuleCsv(listed));

    // A later answer of a listed module changes nothing.
    answers.push_back(Answer(0x30, true, fl::test::Ipv4(10, 0, 0, 1), 0));
    EXPECT_EQ(MacsAndIps(fl::ListInExportOrder(answers)), expected);
    EXPECT_TRUE(fl::ListInExportOrder({}).empty());
}

TEST(ModuleExport, TheFileNameChoosesTheFormatAndOtherwiseTheChoiceDoes) {
    using fl::ExportFormat;
    struct Case {
        const char* path;
        ExportFormat chosen;
        ExportFormat format;
    };
    // A known extension beats the chosen format, whatever its case. Only the last extension
    // counts, so "list.json.txt" falls back to the choice, as does "json", which has no dot;
    // ".json" is taken as an extension though nothing stands before it.
    const std::vector<Case> cases = {
        {"/tmp/list.csv", ExportFormat::Json, ExportFormat::Csv},
        {"/tmp/list.JSON", ExportFormat::Csv, ExportFormat::Json},
        {"/tmp/list.Csv", ExportFormat::Json, ExportFormat::Csv},
        {"/tmp/list", ExportFormat::Json, ExportFormat::Json},
        {"/tmp/list", ExportFormat::Csv, ExportFormat::Csv},
        {"/tmp/list.json.txt", ExportFormat::Csv, ExportFormat::Csv},
        {"json", ExportFormat::Csv, ExportFormat::Csv},
        {".json", ExportFormat::Csv, ExportFormat::Json},
        {"", ExportFormat::Json, ExportFormat::Json},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fl::ExportFormatFor(c.path, c.chosen), c.format) << c.path;

    const std::vector<fl::ListedModule> modules = {Listed(Answer(1, true, 0x0A000005u, 0))};
    EXPECT_EQ(fl::FormatModuleExport(modules, ExportFormat::Csv), fl::FormatModuleCsv(modules));
    EXPECT_EQ(fl::FormatModuleExport(modules, ExportFormat::Json), fl::FormatModuleJson(modules));
}

// Every field of a full answer and of one that reported almost nothing, in
// the keys and order scripts read; the type field filled to its end without
// a zero is written up to its last text byte, as it always was.
TEST(ModuleExport, EveryFieldIsWrittenUnderItsKeyInTheOrderScriptsRead) {
    ScanResponse full = fl::test::ScanResponseBuilder()
                            .Protocol(2, 1)
                            .Mac(fl::test::ModuleMac(0x5E))
                            .Ip(fl::test::Ipv4(192, 168, 1, 20))
                            .Sn(fl::test::Ipv4(255, 255, 255, 0))
                            .Gw(fl::test::Ipv4(192, 168, 1, 1))
                            .Dhcp(2)
                            .Version(1, 5, 3)
                            .FbType("IO Node")
                            .Pswd(1)
                            .Hn("station-7")
                            .Dns1(fl::test::Ipv4(8, 8, 8, 8))
                            .Dns2(fl::test::Ipv4(8, 8, 4, 4))
                            .Seed("Xy7Q")
                            .Build();
    const ScanResponse bare = Answer(0x01, false, 0, 1);
    // Overwrites the builder's "IO Node" and leaves no zero in the field, so a reader that looked
    // for the terminator would run past its end. It must happen before Listed copies the record
    // and makes its cells. The expected text is one character shorter than the field.
    std::memset(full.fb_type, 'x', sizeof full.fb_type);
    const std::string type(sizeof full.fb_type - 1, 'x');
    const std::vector<fl::ListedModule> modules = {Listed(full), Listed(bare)};
    // Version 1, 5, 3 is written "1.05.3", with the middle part padded to two digits. Dhcp(2)
    // comes out as false and Dhcp(1) as true. In the bare record each field it did not report is
    // null, and its key is still there.
    EXPECT_EQ(fl::FormatModuleJson(modules),
              "[\n  {\"mac\": \"02-1A-2B-3C-4D-5E\", \"ip\": \"192.168.1.20\", \"sn\": "
              "\"255.255.255.0\", \"gw\": \"192.168.1.1\", \"dhcp\": false, \"version\": "
              "\"1.05.3\", \"type\": \"" +
                  type +
                  "\", \"hostname\": \"station-7\", \"dns1\": \"8.8.8.8\", \"dns2\": "
                  "\"8.8.4.4\", \"password_set\": true, \"protocol\": \"2.1\", \"seed\": "
                  "\"Xy7Q\"},\n  {\"mac\": \"02-1A-2B-3C-4D-01\", \"ip\": null, \"sn\": null, "
                  "\"gw\": null, \"dhcp\": true, \"version\": null, \"type\": null, "
                  "\"hostname\": null, \"dns1\": null, \"dns2\": null, \"password_set\": null, "
                  "\"protocol\": null, \"seed\": null}\n]\n");
    // What is null in JSON is an empty field in CSV, and the commas stay: the bare row has 13
    // fields like the header, with only mac and dhcp filled.
    EXPECT_EQ(fl::FormatModuleCsv(modules),
              "mac,ip,sn,gw,dhcp,version,type,hostname,dns1,dns2,password_set,protocol,seed\n"
              "02-1A-2B-3C-4D-5E,192.168.1.20,255.255.255.0,192.168.1.1,false,1.05.3," +
                  type +
                  ",station-7,8.8.8.8,8.8.4.4,true,2.1,Xy7Q\n"
                  "02-1A-2B-3C-4D-01,,,,true,,,,,,,,\n");
}

TEST(ModuleExport, ACopiedRowIsItsCellsBetweenTabsWithNoTabOrLineEndInside) {
    // Compares plain bytes, so the table does not depend on the locale of the machine that runs
    // the test.
    fl::ModuleTable table([](std::string_view a, std::string_view b) { return a.compare(b); });
    table.AddModuleAnswer(fl::test::ScanResponseBuilder()
                              .Mac(fl::test::ModuleMac(0x5E))
                              .Ip(fl::test::Ipv4(192, 168, 0, 10))
                              .Sn(fl::test::Ipv4(255, 255, 255, 0))
                              .Dhcp(1)
                              .Version(1, 5, 3)
                              .FbType("IO\tNode\r\n16")
                              .Hn("station-\n7")
                              .Build());
    // Each tab, carriage return and line feed inside a cell turns into one space, so "\r\n" gives
    // the two spaces before 16. Were they kept, a paste would split the cell or the row. The
    // gateway was not reported and copies as "N/A".
    EXPECT_EQ(fl::TabSeparatedCells(table, 0, {0, 1, 2, 3, 4, 5, 6}),
              "192.168.0.10\t255.255.255.0\tN/A\tOn\t1.05.3\tIO Node  16\t02-1A-2B-3C-4D-5E");
    // The columns the window shows, in its order.
    EXPECT_EQ(fl::TabSeparatedCells(table, 0, {fl::kColumnMac, fl::kColumnHostName, fl::kColumnIp}),
              "02-1A-2B-3C-4D-5E\tstation- 7\t192.168.0.10");
    EXPECT_EQ(fl::TabSeparatedCells(table, 0, {}), "");
}

}  // namespace
