// Reading and replacing the tool's small files in its settings folder
// (settings.dat, refresh.dat) so that a crash, a second instance or a planted
// FIFO can't tear or block them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace fl {

// Reads at most capacity bytes of a regular file into out; nothing else is
// opened for reading (a FIFO would block, a device could be endless).
std::optional<std::size_t> ReadSavedFile(const std::string& path, char* out, std::size_t capacity);

// Replaces the file at path with bytes in one step, creating its folders
// (0700): a temporary file ".NAME.XXXXXX" beside it (0600), written in one
// write, synced and renamed over it, the folder synced after. Saves in one
// folder take turns through a lock on the folder, and each first removes the
// temporary files of this name that saves cut short left behind.
bool ReplaceSavedFile(const std::string& path, const std::string& bytes);

}  // namespace fl
