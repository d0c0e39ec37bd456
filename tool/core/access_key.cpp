/*
 * Prepares label texts for the toolkit and for screen readers, each as a new string.
 */
#include "core/access_key.h"

namespace fl {

std::string WithAccessKey(std::string_view text, char key) {
    std::string marked;
    marked.reserve(text.size() + 2);
    bool placed = false;
    for (const char c : text) {
        // Tested before the key, so an ampersand never takes the mark: "R&D" with the key D
        // becomes "R&&&D".
        if (c == '&') {
            marked += "&&";
            continue;
        }
        if (!placed && c == key) {
            marked += '&';
            placed = true;
        }
        marked += c;
    }
    return marked;
}

std::string LabelName(std::string_view text) {
    if (!text.empty() && text.back() == ':') text.remove_suffix(1);
    return std::string(text);
}

}  // namespace fl
