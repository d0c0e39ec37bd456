#include "modal_answerer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <algorithm>

namespace fl::test {

ModalAnswerer::ModalAnswerer(int openLimitMs) : openLimitMs_(openLimitMs) {
    clock_.start();
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

void ModalAnswerer::CancelWindow(QWidget& window) {
    if (auto* dialog = qobject_cast<QDialog*>(&window)) {
        dialog->reject();
    } else {
        window.close();
    }
}

void ModalAnswerer::Set(const QMetaObject& type, Answer answer, bool once) {
    if (!once) {
        std::erase_if(rules_, [&](const Rule& rule) { return rule.type == &type && !rule.once; });
        rules_.push_back({&type, std::move(answer), false});
        return;
    }
    const auto standing = std::find_if(rules_.begin(), rules_.end(),
                                       [&](const Rule& rule) { return rule.type == &type; });
    rules_.insert(standing, {&type, std::move(answer), true});
}

void ModalAnswerer::Poll() {
    // A popup menu opened from a dialog comes before the dialog.
    QWidget* popup = QApplication::activePopupWidget();
    if (ClosedForOverstaying(popup) || Offer(popup)) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!ClosedForOverstaying(modal)) Offer(modal);
}

bool ModalAnswerer::ClosedForOverstaying(QWidget* window) {
    if (window == nullptr) return false;
    const QVariant seenAt = window->property("fl_test_seen_at");
    if (!seenAt.isValid()) {
        window->setProperty("fl_test_seen_at", clock_.elapsed());
        return false;
    }
    const qint64 openMs = clock_.elapsed() - seenAt.toLongLong();
    if (openMs < openLimitMs_) return false;
    const bool answered = window->property("fl_test_answered").toBool();
    ADD_FAILURE() << "a modal " << window->metaObject()->className() << " \""
                  << window->windowTitle().toStdString() << "\" is still open " << openMs
                  << " ms after it opened, "
                  << (answered ? "although it was answered"
                               : "never answered: no answer for its type")
                  << "; closing it";
    // Told once per period, should the window refuse to close.
    window->setProperty("fl_test_seen_at", clock_.elapsed());
    CancelWindow(*window);
    return true;
}

bool ModalAnswerer::Offer(QWidget* window) {
    if (window == nullptr) return false;
    const auto rule = std::find_if(rules_.begin(), rules_.end(), [&](const Rule& r) {
        return window->metaObject()->inherits(r.type);
    });
    if (rule == rules_.end()) return false;
    // A window is answered once (a later one may reuse the same address).
    if (window->property("fl_test_answered").toBool()) return false;
    window->setProperty("fl_test_answered", true);
    answered_.push_back({rule->type, window->windowTitle()});
    // The answer may open further windows and so poll again: take it out first.
    const Answer answer = rule->answer;
    if (rule->once) rules_.erase(rule);
    answer(*window);
    return true;
}

std::vector<QString> ModalAnswerer::TitlesOf(const QMetaObject& type) const {
    std::vector<QString> titles;
    for (const Answered& a : answered_) {
        if (a.type == &type) titles.push_back(a.title);
    }
    return titles;
}

void ChooseMenuEntry(QMenu& menu, const char* entry) {
    for (QAction* action : menu.actions()) {
        if (action->text() == QString::fromLatin1(entry)) {
            menu.setActiveAction(action);
            QTest::keyClick(&menu, Qt::Key_Return);
            return;
        }
    }
    ADD_FAILURE() << "no menu entry " << entry;
    menu.close();
}

void AnswerFileDialogWith(ModalAnswerer& answer, const std::string& path, const char* nameFilter) {
    answer.Always<QFileDialog>([path, nameFilter](QFileDialog& dialog) {
        if (nameFilter != nullptr) {
            // A pick in the type box: the dialog hears of it through both signals.
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            const int index = types->findText(QString::fromLatin1(nameFilter));
            ASSERT_GE(index, 0) << nameFilter;
            types->setCurrentIndex(index);
            emit types->activated(index);
            emit types->textActivated(types->itemText(index));
        }
        // Typed into the name box as a user would: selectFile() leaves the box
        // alone while it has the focus, and accept() would then take the empty
        // name for the folder and stay open.
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr) << "the file dialog has no name box";
        name->setText(QString::fromStdString(path));
        // Through QDialog, where accept() is public; the file dialog's own runs.
        static_cast<QDialog&>(dialog).accept();
    });
}

}  // namespace fl::test
