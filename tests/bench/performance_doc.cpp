/*
 * Puts one section into a Markdown file, replacing the section under the same heading or appending
 * it. The new text is built wholly in memory, written to a temporary file and then renamed over
 * the target, so a failed write leaves the existing document as it was.
 */
#include "performance_doc.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bench {
namespace {

// Only first and second level headings end a section; a "### " line stays part of it and is
// replaced along with it.
bool StartsSection(const std::string& document, std::size_t line_start) {
    return document.compare(line_start, 2, "# ") == 0 ||
           document.compare(line_start, 3, "## ") == 0;
}

// Where the line after the one starting at line_start begins (or the end).
std::size_t NextLine(const std::string& document, std::size_t line_start) {
    const std::size_t end = document.find('\n', line_start);
    return end == std::string::npos ? document.size() : end + 1;
}

// Empty text stays empty, which lets an empty document receive a section without a leading blank
// line.
std::string EndingWithNewline(std::string text) {
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text;
}

}  // namespace

// The heading must equal a whole line, line ending aside, and the first match wins. The old
// heading line is cut out too, so section has to bring its own.
std::string WithSection(const std::string& document, const std::string& heading,
                        const std::string& section) {
    std::size_t begin = std::string::npos;
    for (std::size_t line = 0; line < document.size(); line = NextLine(document, line)) {
        const std::size_t end = NextLine(document, line);
        std::string text = document.substr(line, end - line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (text == heading) {
            begin = line;
            break;
        }
    }
    const std::string body = EndingWithNewline(section);
    if (begin == std::string::npos) {
        std::string result = EndingWithNewline(document);
        if (!result.empty()) result += '\n';
        return result + body;
    }
    // A "# " line inside a fenced code block (a shell comment) is no heading.
    bool in_fence = false;
    // Starts past the heading, which would otherwise end its own section at once.
    std::size_t end = NextLine(document, begin);
    while (end < document.size() && (in_fence || !StartsSection(document, end))) {
        if (document.compare(end, 3, "```") == 0) in_fence = !in_fence;
        end = NextLine(document, end);
    }
    // One blank line between this section and the next.
    const std::string gap = end < document.size() ? "\n" : "";
    // Blank lines before the next heading belong to the part cut out, so repeated updates don't
    // pile them up.
    return document.substr(0, begin) + body + gap + document.substr(end);
}

void WriteSection(const std::string& path, const std::string& heading, const std::string& section) {
    std::string document;
    if (std::ifstream in(path); in) {
        std::ostringstream content;
        content << in.rdbuf();
        document = content.str();
    } else {
        document = "# Performance\n";
    }
    const std::string updated = WithSection(document, heading, section);
    // Beside the target, so the rename stays within one file system; the process id keeps
    // concurrent writers apart.
    const std::string temporary = path + ".tmp." + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << updated;
        // Flushing first brings buffered write errors into the stream state tested next.
        out.flush();
        if (!out) throw std::runtime_error("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw std::runtime_error("cannot replace " + path);
    }
}

}  // namespace bench
