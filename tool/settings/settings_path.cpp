#include "settings/settings_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace fl {
namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

// The only place the tool reads its environment: the folders are where the
// desktop's convention puts them. A relative value is ignored, as that
// convention asks.
std::string ToolFilePath(const char* variable, const char* underHome, const char* name) {
    const char* base = std::getenv(variable);
    std::string folder;
    if (base != nullptr && base[0] == '/') {
        folder = base;
    } else {
        const std::string home = HomeFolder();
        if (home.empty()) return {};
        folder = home + underHome;
    }
    return folder + "/Ostrel/Tessary Ladrin/" + name;
}

}  // namespace

std::string SettingsFilePath() {
    return ToolFilePath("XDG_CONFIG_HOME", "/.config", "settings.dat");
}

std::string RefreshFilePath() { return ToolFilePath("XDG_CONFIG_HOME", "/.config", "refresh.dat"); }

std::string ChangeJournalPath() {
    return ToolFilePath("XDG_STATE_HOME", "/.local/state", "changes.jsonl");
}

}  // namespace fl
