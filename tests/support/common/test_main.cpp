// GoogleTest's main for tests without a QApplication, with the run's deadline.
#include <gtest/gtest.h>

#include "run_deadline.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    fl::test::ArmRunDeadline();
    return RUN_ALL_TESTS();
}
