// The last line of defence against a test that waits for something that never
// comes: past the run's deadline (FL_TEST_DEADLINE_S, which the build sets a
// little below ctest's limit) the process prints which test was running and how
// long it had run, and exits with status 1, so the log names the culprit
// instead of ctest's bare "Timeout".
#pragma once

namespace fl::test {

// Call once, after InitGoogleTest and before RUN_ALL_TESTS; without the
// variable it does nothing.
void ArmRunDeadline();

}  // namespace fl::test
