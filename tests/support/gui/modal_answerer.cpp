#include "modal_answerer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QTest>
#include <algorithm>

namespace fl::test {

ModalAnswerer::ModalAnswerer() {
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
    if (Offer(QApplication::activePopupWidget())) return;
    Offer(QApplication::activeModalWidget());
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
        dialog.selectFile(QString::fromStdString(path));
        // Through QDialog, where accept() is public; the file dialog's own runs.
        static_cast<QDialog&>(dialog).accept();
    });
}

}  // namespace fl::test
