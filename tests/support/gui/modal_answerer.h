// Answers the modal windows the code under test opens and waits in (a dialog
// run with exec(), a popup menu), so a test can drive them. Looks every few
// milliseconds while an event loop runs, and answers each window once:
//
//   fl::test::ModalAnswerer answer;
//   answer.Next<CSettings>([&](CSettings& settings) { ... click OK ... });
//   QTest::mouseClick(settingsButton, Qt::LeftButton);  // returns once it was answered
//
// A window of a type given Cancel() is closed unanswered and counted; a window
// of a type the answerer was told nothing about is left alone. Any modal window
// or popup still open openLimitMs after the answerer first saw it (answered and
// still open, or of a type nobody answers) is a failure naming it, and is
// closed so that the code waiting in it goes on.
#pragma once

#include <QElapsedTimer>
#include <QMenu>
#include <QMetaObject>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace fl::test {

class ModalAnswerer {
  public:
    static constexpr int kOpenLimitMs = 30000;

    explicit ModalAnswerer(int openLimitMs = kOpenLimitMs);
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    // Answers every later window of type Window (until another Always or Cancel for it).
    template <typename Window>
    void Always(std::function<void(Window&)> answer) {
        Set(Window::staticMetaObject, Wrap(std::move(answer)), false);
    }
    // Answers the next window of type Window only; after it, the standing
    // answer for the type (if any) holds again.
    template <typename Window>
    void Next(std::function<void(Window&)> answer) {
        Set(Window::staticMetaObject, Wrap(std::move(answer)), true);
    }
    // Closes every later window of type Window unanswered: a dialog is
    // rejected, any other window closed.
    template <typename Window>
    void Cancel() {
        Set(Window::staticMetaObject, CancelWindow, false);
    }

    // How many windows of type Window were answered or cancelled, and their titles.
    template <typename Window>
    int Seen() const {
        return static_cast<int>(TitlesOf(Window::staticMetaObject).size());
    }
    template <typename Window>
    std::vector<QString> Titles() const {
        return TitlesOf(Window::staticMetaObject);
    }

  private:
    using Answer = std::function<void(QWidget&)>;
    struct Rule {
        const QMetaObject* type;
        Answer answer;
        bool once;
    };
    struct Answered {
        const QMetaObject* type;
        QString title;
    };

    template <typename Window>
    static Answer Wrap(std::function<void(Window&)> answer) {
        return
            [answer = std::move(answer)](QWidget& window) { answer(static_cast<Window&>(window)); };
    }
    static void CancelWindow(QWidget& window);

    void Set(const QMetaObject& type, Answer answer, bool once);
    void Poll();
    bool Offer(QWidget* window);
    bool ClosedForOverstaying(QWidget* window);
    std::vector<QString> TitlesOf(const QMetaObject& type) const;

    std::vector<Rule> rules_;  // a one-time rule before the standing one of its type
    std::vector<Answered> answered_;
    QTimer timer_;
    const int openLimitMs_;
    QElapsedTimer clock_;  // when each window was first seen, on this clock
};

// Picks a menu entry as the keyboard would; a failure when there is none.
void ChooseMenuEntry(QMenu& menu, const char* entry);

// Answers every later file dialog as the user would: the type picked in its
// type box when nameFilter is given ("JSON (*.json)"), then path typed and accepted.
void AnswerFileDialogWith(ModalAnswerer& answer, const std::string& path,
                          const char* nameFilter = nullptr);

}  // namespace fl::test
