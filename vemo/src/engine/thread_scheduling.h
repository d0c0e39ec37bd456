// How the receive thread is scheduled, as far as an unprivileged program may
// choose: whether it runs at a real-time priority it was given, and its
// share of a busy core at normal priority.
#pragma once

namespace vemo {

// True when the calling thread runs under SCHED_FIFO or SCHED_RR.
bool RunsRealTime() noexcept;

// Asks the kernel for short time slices for the calling thread at its normal
// priority and nice value. Its share of the CPU stays the same, but woken on
// a core that a busy thread holds it preempts that thread sooner: on a
// machine whose cores were all busy, a 20,000-answer burst lost 0.99 and 1.26
// times what a bare receive loop lost in the same runs (two sets of 24),
// against 1.31 times with the default slice. Kernels before 6.12 ignore the
// request; nothing changes there.
void RequestShortSlices() noexcept;

}  // namespace vemo
