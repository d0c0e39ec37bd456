// Keeping passwords out of core dumps and out of other processes' reach.
#pragma once

namespace fl {

// Marks the process not dumpable until it ends: the kernel writes no core dump
// of it, and processes of the same user can no longer attach to it (gdb,
// gcore) or read its memory through /proc. Called before a password is first
// read; never undone, since copies may stay in memory that nothing can wipe
// (the toolkit's strings, freed heap, old stack). False when the system refused.
bool MakeProcessUndumpable();

}  // namespace fl
