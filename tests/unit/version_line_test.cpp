/*
 * Checks the version line built from a product version text, and the scope guard that switches the
 * calling thread to US English. The guard can only be seen to switch where an en_US.UTF-8 locale
 * exists, so the fixture looks for one and otherwise builds it with localedef in a temporary
 * folder that LOCPATH then names. That folder's path is shared by the suite and cleaned up after
 * its last test.
 */
#include "core/version_line.h"

#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "child_process.h"
#include "platform/scoped_thread_locale.h"

namespace {

TEST(VersionLine, SpacesGoAndCommasBecomeDots) {
    const struct {
        std::optional<std::string> productVersion;
        std::string line;
    } cases[] = {
        {"2.1.1.1", "Version: 2.1.1.1"},
        {"2, 1, 1, 1", "Version: 2.1.1.1"},
        {" 2 ,1", "Version: 2.1"},
        {"1, 0, 0, 1", "Version: 1.0.0.1"},
        {"", "Version: "},   // a record without a product version
        {std::nullopt, ""},  // no version record at all
    };
    for (const auto& c : cases) {
        const std::optional<fl::Message> line = fl::FormatVersionLine(c.productVersion);
        // A missing message is compared as empty text, which keeps it apart from the bare
        // "Version: " that an empty product version gives.
        EXPECT_EQ(line ? line->English() : std::string(), c.line)
            << c.productVersion.value_or("(none)");
    }
}

TEST(VersionLine, TakesAtMost255CharactersOfTheText) {
    // The limit counts the version text alone: 300 digits go in, 255 stay, and with the nine
    // characters of the prefix the line is 264 long.
    const std::string longText(300, '7');
    EXPECT_EQ(fl::FormatVersionLine(longText)->English(), "Version: " + std::string(255, '7'));
}

class ScopedThreadLocaleTest : public ::testing::Test {
  protected:
    static void TearDownTestSuite() {
        if (madeFolder_.empty()) return;
        std::error_code error;
        std::filesystem::remove_all(madeFolder_, error);
        EXPECT_FALSE(error) << madeFolder_ << ": " << error.message();
    }

    // Makes US English available through a locale folder of the test's own
    // when the system has none generated.
    static bool ProvideUsEnglish() {
        locale_t probe = newlocale(LC_ALL_MASK, "en_US.UTF-8", nullptr);
        if (probe != nullptr) {
            freelocale(probe);
            return true;
        }
        const std::string folder =
            ::testing::TempDir() + "scoped_locale_" + std::to_string(getpid());
        // mkdir fails on a folder that already exists, so madeFolder_ only ever names one made
        // here and the teardown deletes nothing else. It is set before localedef runs, so a
        // half-written locale is removed too.
        if (mkdir(folder.c_str(), 0700) != 0) return false;
        madeFolder_ = folder;
        if (!fl::test::RunToSuccess(
                 {"localedef", "-i", "en_US", "-f", "UTF-8", folder + "/en_US.UTF-8"})
                 .empty()) {
            return false;
        }
        // Has to come before the second newlocale, which finds the new locale through LOCPATH.
        setenv("LOCPATH", folder.c_str(), 1);
        probe = newlocale(LC_ALL_MASK, "en_US.UTF-8", nullptr);
        if (probe == nullptr) return false;
        freelocale(probe);
        return true;
    }
    static inline std::string madeFolder_;
};

TEST_F(ScopedThreadLocaleTest, SwitchesToUsEnglishAndPutsTheOldLocaleBack) {
    if (!ProvideUsEnglish()) GTEST_SKIP() << "no en_US locale and no localedef to make one";
    // A locale object of the test's own gives a handle that can be told apart from the guard's and
    // recognized once it is put back.
    locale_t before = newlocale(LC_ALL_MASK, "C", nullptr);
    ASSERT_NE(before, nullptr);
    uselocale(before);
    {
        const fl::ScopedThreadLocale scoped;
        EXPECT_TRUE(scoped.Switched());
        EXPECT_NE(uselocale(nullptr), before);
        EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
    }
    EXPECT_EQ(uselocale(nullptr), before);
    // The thread must leave this locale before it is freed; freeing one still in use is undefined.
    uselocale(LC_GLOBAL_LOCALE);
    freelocale(before);
}

TEST_F(ScopedThreadLocaleTest, LeavesTheLocaleAloneWhenUsEnglishIsMissing) {
    setenv("LOCPATH", "/nonexistent", 1);
    // With a null argument uselocale only reports the thread's current locale and changes nothing.
    locale_t before = uselocale(nullptr);
    {
        const fl::ScopedThreadLocale scoped;
        if (scoped.Switched()) GTEST_SKIP() << "the system has en_US built in";
        EXPECT_EQ(uselocale(nullptr), before);
    }
    EXPECT_EQ(uselocale(nullptr), before);
    unsetenv("LOCPATH");
}

}  // namespace
