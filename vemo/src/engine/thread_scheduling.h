// How the receive thread is scheduled, as far as an unprivileged program may
// choose: whether it runs at a real-time priority it was given, and its
// share of a busy core at normal priority.
#pragma once

namespace vemo {

// True when the calling thread runs under SCHED_FIFO or SCHED_RR.
bool RunsRealTime() noexcept;

// Asks the kernel for short time slices for the calling thread at its normal
// priority and nice value. Its share of the CPU stays the same, but on a
// core that a busy thread shares with it, it runs sooner and is preempted
// for less at a time: on a machine whose cores were all busy, a
// 20,000-answer burst then lost 0.99 to 1.26 times what a bare receive loop
// lost in the same runs (sets of 24), against 1.31 times with the default
// slice. Kernels before 6.12 ignore the request; nothing changes there.
void RequestShortSlices() noexcept;

}  // namespace vemo
