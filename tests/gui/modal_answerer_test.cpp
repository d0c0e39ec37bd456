// The modal answerer the window tests rely on: a one-time answer comes before
// the standing one of its type, a cancelled window is rejected and counted,
// and a window of a type it was told nothing about is left alone.
#include "modal_answerer.h"

#include <gtest/gtest.h>

#include <QDialog>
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

}  // namespace
