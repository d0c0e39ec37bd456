// GoogleTest main for widget tests: one QApplication for the whole run.
#include <gtest/gtest.h>

#include <QApplication>

#include "run_deadline.h"
#include "runtime_folder.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // ctest lists the cases with no display and no test environment: a list
    // needs no application.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    const fl::test::RuntimeFolder runtime;
    QApplication app(argc, argv);
    fl::test::ArmRunDeadline();
    return RUN_ALL_TESTS();
}
