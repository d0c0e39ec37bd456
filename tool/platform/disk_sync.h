// Waiting for a file's written bytes to reach the disk, for writers that must
// know they stand before they replace an older file with them.
#pragma once

#include <string>

namespace fl {

// Flushes what was written through the open descriptor fd to the disk. False,
// with the reason in error, when that failed: a full disk, an I/O error, a
// network share that refused the data it had taken.
bool SyncToDisk(int fd, std::string& error);

}  // namespace fl
