// The window's translations keep every placeholder of the catalog's English:
// a "%2" lost or made "%3" would show a raw placeholder, or the wrong value,
// in a language the developers don't read.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TsEntry {
    std::string context;
    std::string source;
    std::string translation;
};

std::string Unescaped(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities) {
        for (std::size_t at = 0; (at = text.find(entity, at)) != std::string::npos;) {
            text.replace(at, std::string(entity).size(), plain);
            at += std::string(plain).size();
        }
    }
    return text;
}

// The entries of a .ts file as lupdate writes it: one <message> per entry,
// its <source> and <translation> inside, within its <context>.
std::vector<TsEntry> ReadTs(const std::string& text) {
    static const std::regex context(R"(<context>\s*<name>([^<]*)</name>([\s\S]*?)</context>)");
    static const std::regex message(R"(<message>([\s\S]*?)</message>)");
    static const std::regex source(R"(<source>([^<]*)</source>)");
    static const std::regex translation(R"(<translation[^>]*?(?:/>|>([^<]*)</translation>))");
    std::vector<TsEntry> entries;
    for (std::sregex_iterator c(text.begin(), text.end(), context), end; c != end; ++c) {
        const std::string body = (*c)[2];
        for (std::sregex_iterator m(body.begin(), body.end(), message); m != end; ++m) {
            const std::string inside = (*m)[1];
            std::smatch s, t;
            EXPECT_TRUE(std::regex_search(inside, s, source)) << inside;
            EXPECT_TRUE(std::regex_search(inside, t, translation)) << inside;
            entries.push_back({Unescaped((*c)[1]), Unescaped(s[1]), Unescaped(t[1])});
        }
    }
    return entries;
}

// The numbers of the placeholders %1 .. %9, each as often as it stands.
std::multiset<int> Placeholders(const std::string& text) {
    std::multiset<int> numbers;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') {
            numbers.insert(text[i + 1] - '0');
        }
    }
    return numbers;
}

// Why the translation can't stand for the source; empty when it can. An
// entry not translated yet shows the English, which is always whole.
std::string PlaceholderMismatch(const TsEntry& entry) {
    if (entry.translation.empty()) return {};
    const std::multiset<int> wanted = Placeholders(entry.source);
    const std::multiset<int> found = Placeholders(entry.translation);
    // A placeholder given twice in the English may stand once in a translation, but none may be
    // missing and none added.
    const std::set<int> wantedSet(wanted.begin(), wanted.end());
    const std::set<int> foundSet(found.begin(), found.end());
    if (wantedSet == foundSet) return {};
    return entry.context + " \"" + entry.source + "\" -> \"" + entry.translation + "\"";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> TranslationFiles() {
    std::vector<std::string> files;
    std::stringstream list(FL_TRANSLATION_FILES);
    for (std::string file; std::getline(list, file, '|');) files.push_back(file);
    return files;
}

TEST(TranslationPlaceholders, EveryTranslationKeepsThePlaceholdersOfItsEnglish) {
    ASSERT_GE(TranslationFiles().size(), 2u) << FL_TRANSLATION_FILES;
    for (const std::string& file : TranslationFiles()) {
        SCOPED_TRACE(file);
        const std::vector<TsEntry> entries = ReadTs(ReadFile(file));
        EXPECT_GT(entries.size(), 100u) << "the catalog's entries";
        for (const TsEntry& entry : entries) {
            const std::string mismatch = PlaceholderMismatch(entry);
            EXPECT_TRUE(mismatch.empty()) << mismatch;
        }
    }
}

TEST(TranslationPlaceholders, EveryLanguageHasTheSameEntries) {
    std::vector<std::vector<std::pair<std::string, std::string>>> keys;
    for (const std::string& file : TranslationFiles()) {
        keys.emplace_back();
        for (const TsEntry& entry : ReadTs(ReadFile(file))) {
            keys.back().emplace_back(entry.context, entry.source);
        }
    }
    ASSERT_GE(keys.size(), 2u);
    for (std::size_t i = 1; i < keys.size(); ++i) EXPECT_EQ(keys[i], keys[0]) << i;
}

// Each English sentence numbers its placeholders from %1 without a gap, so
// that the code that fills them and the translators count alike.
TEST(TranslationPlaceholders, TheCatalogNumbersItsPlaceholdersFromOneWithoutAGap) {
    for (const TsEntry& entry : ReadTs(ReadFile(TranslationFiles().front()))) {
        const std::multiset<int> numbers = Placeholders(entry.source);
        const std::set<int> distinct(numbers.begin(), numbers.end());
        int expected = 1;
        for (int number : distinct)
            EXPECT_EQ(number, expected++) << entry.context << ": " << entry.source;
    }
}

TEST(TranslationPlaceholders, ALostAddedOrRenumberedPlaceholderIsFound) {
    const std::string ts = R"(<?xml version="1.0" encoding="utf-8"?>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>Notices</name>
    <message>
        <source>%1 answered the configure request: %2.</source>
        <translation>%1 hat geantwortet: %2.</translation>
    </message>
    <message>
        <source>%1 answered the configure request: %2.</source>
        <translation>hat geantwortet: %2.</translation>
    </message>
    <message>
        <source>Waiting for %1: %2 s left.</source>
        <translation>Warte auf %1: noch %3 s.</translation>
    </message>
    <message>
        <source>No module has answered.</source>
        <translation>Kein Modul &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Scan &amp; %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
)";
    const std::vector<TsEntry> entries = ReadTs(ts);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[4].source, "Scan & %1");
    EXPECT_EQ(entries[3].translation, "Kein Modul \"%1\".");
    const bool mismatched[] = {false, true, true, true, false};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(!PlaceholderMismatch(entries[i]).empty(), mismatched[i]) << entries[i].source;
    }
}

}  // namespace
