// A text of the tool's catalog: the English sentence and the context it is
// translated in. The window shows it through Qt's translator; vemo and the
// files the tool writes use the English as it stands. Placeholders are %1,
// %2, ... so that a translation may reorder them.
#pragma once

#include <string_view>

namespace fl {

struct CatalogText {
    const char* context;
    const char* english;
    friend bool operator==(const CatalogText& a, const CatalogText& b) {
        return std::string_view(a.context) == b.context && std::string_view(a.english) == b.english;
    }
};

}  // namespace fl

// Marks a catalog entry for Qt's lupdate, which is told that this macro is
// one of its no-op translate markers: FL_TEXT("Context", "English text").
#define FL_TEXT(context, english) \
    ::fl::CatalogText { context, english }
