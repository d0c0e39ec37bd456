// The main window's notice line: the latest thing the window has to tell
// that is no reason for a box, whole in its tooltip, said to screen readers
// as it comes; beside it the last few notices with their time, and, for a
// notice that offers one, a button for what the user may do about it.
#pragma once

#include <QString>
#include <QTime>
#include <QWidget>
#include <cstddef>
#include <deque>
#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace fl {

class CNoticeLine : public QWidget {
    Q_OBJECT
  public:
    struct Notice {
        QTime time;
        QString text;
    };
    // How many notices the drop-down keeps.
    static constexpr std::size_t kKept = 5;

    explicit CNoticeLine(QWidget* parent);

    // Shows text in place of the notice before, keeps it and announces it.
    // With an action, its button is shown under actionText until the next notice.
    void Show(const QString& text, const QString& actionText = {},
              std::function<void()> action = {});
    // Rewords the notice shown (a count going down), without keeping or announcing it again.
    void Reword(const QString& text);

    // The notices kept, newest first.
    [[nodiscard]] const std::deque<Notice>& Recent() const { return recent_; }
    [[nodiscard]] QString Text() const;

  private:
    void ShowText(const QString& text);
    void FillHistory();

    QLabel* label_;
    QPushButton* actionButton_;
    QToolButton* historyButton_;
    std::function<void()> action_;
    std::deque<Notice> recent_;
};

}  // namespace fl
