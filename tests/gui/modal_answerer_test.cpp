// The modal answerer the window tests rely on: a one-time answer comes before
// the standing one of its type, a cancelled window is rejected and counted,
// and a window of a type it was told nothing about is left alone.
#include "modal_answerer.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <vector>

namespace {

TEST(ModalAnswerer, TheNextAnswerComesOnceThenTheStandingOneHoldsAgain) {
    fl::test::ModalAnswerer answer;
    std::vector<std::string> answeredBy;
    answer.Always<QDialog>([&](QDialog& dialog) {
        answeredBy.push_back("always");
        dialog.accept();
    });
    answer.Next<QDialog>([&](QDialog& dialog) {
        answeredBy.push_back("next");
        dialog.done(7);
    });
    QDialog first;
    first.setWindowTitle("first");
    EXPECT_EQ(first.exec(), 7);
    QDialog second;
    second.setWindowTitle("second");
    EXPECT_EQ(second.exec(), QDialog::Accepted);
    EXPECT_EQ(answeredBy, (std::vector<std::string>{"next", "always"}));
    EXPECT_EQ(answer.Seen<QDialog>(), 2);
    EXPECT_EQ(answer.Titles<QDialog>(), (std::vector<QString>{"first", "second"}));
}

TEST(ModalAnswerer, ACancelledWindowIsRejectedAndCounted) {
    fl::test::ModalAnswerer answer;
    answer.Always<QDialog>([](QDialog& dialog) { dialog.accept(); });
    answer.Cancel<QDialog>();  // replaces the standing answer
    QDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(answer.Seen<QDialog>(), 1);
}

TEST(ModalAnswerer, LeavesAWindowOfAnotherTypeAlone) {
    fl::test::ModalAnswerer answer;
    answer.Cancel<QMenu>();
    QDialog dialog;
    // Ends the dialog only if nothing else did first.
    QTimer::singleShot(300, &dialog, [&] { dialog.done(5); });
    EXPECT_EQ(dialog.exec(), 5);
    EXPECT_EQ(answer.Seen<QMenu>(), 0);
}

// A dialog that an answer leaves open, or that nobody answers, would keep
// the test waiting in exec() until ctest kills it: it fails by name instead.
TEST(ModalAnswerer, AWindowLeftOpenPastTheLimitFailsByNameAndIsClosed) {
    {
        fl::test::ModalAnswerer answer(200);
        int answered = 0;
        answer.Always<QDialog>([&](QDialog&) { ++answered; });  // answers, closes nothing
        QDialog dialog;
        dialog.setWindowTitle("left open");
        EXPECT_NONFATAL_FAILURE(EXPECT_EQ(dialog.exec(), QDialog::Rejected),
                                "QDialog \"left open\" is still open");
        EXPECT_EQ(answered, 1);
    }
    {
        const fl::test::ModalAnswerer answer(200);
        QMessageBox box;
        box.setWindowTitle("nobody");
        EXPECT_NONFATAL_FAILURE(box.exec(), "QMessageBox \"nobody\" is still open");
        EXPECT_FALSE(box.isVisible());
    }
}

}  // namespace
