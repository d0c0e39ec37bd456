// GoogleTest main for widget tests: one QApplication for the whole run.
#include <gtest/gtest.h>

#include <QApplication>

#include "run_deadline.h"
#include "runtime_folder.h"

int main(int argc, char** argv) {
    const fl::test::RuntimeFolder runtime;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    fl::test::ArmRunDeadline();
    return RUN_ALL_TESTS();
}
