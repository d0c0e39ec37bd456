// The warnings of a check before a change in English, one per line, as vemo
// prints them: what a test compares and shows when it fails.
#pragma once

#include <string>
#include <vector>

#include "core/change_checks.h"

namespace fl::test {

inline std::string JoinWarnings(const std::vector<ChangeWarning>& warnings) {
    std::string text;
    for (const ChangeWarning& warning : warnings) {
        if (!text.empty()) text += '\n';
        text += warning.text.English();
    }
    return text;
}

}  // namespace fl::test
