#include "cli/terminal_safe.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/commands.h"

namespace fl::cli {

bool RawTextsAllowed(bool rawAsked, bool outputIsTerminal) { return rawAsked && !outputIsTerminal; }

void WriteResult(std::string_view text, ModuleTexts texts) {
    if (texts == ModuleTexts::Raw) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return;
    }
    const std::string shown = TerminalSafeLines(text);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
}

bool FinishOutput() {
    // A failed write is remembered by the stream; the last buffer is only
    // written by the flush, and a file system may report at the close.
    const bool failedBefore = std::ferror(stdout) != 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(stdout) == 0;
    if (!failedBefore && flushed && closed) return true;
    Complain(nullptr,
             std::string("can't write the output: ") + std::strerror(flushed ? errno : flushError));
    return false;
}

}  // namespace fl::cli
