#include "ui/notice_line.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtGlobal>
#include <utility>

#include "core/strings.h"
#include "ui/translated.h"

namespace fl {

CNoticeLine::CNoticeLine(QWidget* parent)
    : QWidget(parent),
      label_(new QLabel(this)),
      actionButton_(new QPushButton(this)),
      historyButton_(new QToolButton(this)) {
    label_->setObjectName("noticeLine");
    label_->setTextFormat(Qt::PlainText);
    label_->setAccessibleName(Translated(text::kNoticeAccessibleName));
    // Cut at the line's end rather than widening it over the buttons.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label_->hide();
    actionButton_->setObjectName("noticeAction");
    // Named before any notice offers its action, so it is never read out nameless.
    actionButton_->setAccessibleName(Translated(text::kNoticeActionName));
    actionButton_->hide();
    historyButton_->setObjectName("noticeHistory");
    historyButton_->setAccessibleName(Translated(text::kNoticeHistoryName));
    historyButton_->setToolTip(Translated(text::kNoticeHistoryName));
    historyButton_->setArrowType(Qt::DownArrow);
    historyButton_->setPopupMode(QToolButton::InstantPopup);
    historyButton_->setMenu(new QMenu(historyButton_));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_, 1);
    layout->addWidget(actionButton_);
    layout->addWidget(historyButton_);
    connect(actionButton_, &QPushButton::clicked, this, [this] {
        // Once: what it offered may be gone by the next click.
        std::function<void()> action = std::move(action_);
        action_ = {};
        actionButton_->hide();
        if (action) action();
    });
    hide();
}

void CNoticeLine::Show(const QString& text, const QString& actionText,
                       std::function<void()> action) {
    recent_.push_front({QTime::currentTime(), text});
    if (recent_.size() > kKept) recent_.pop_back();
    FillHistory();
    action_ = std::move(action);
    actionButton_->setText(actionText);
    actionButton_->setAccessibleName(actionText);
    actionButton_->setVisible(static_cast<bool>(action_));
    ShowText(text);
    label_->show();
    show();
    // Said as it comes, wherever the focus is: an announcement where Qt has
    // one (6.8 on), an alert on the label before.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(label_, text);
    QAccessible::updateAccessibility(&announcement);
#else
    QAccessibleEvent alert(label_, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
#endif
}

void CNoticeLine::Reword(const QString& text) {
    if (!recent_.empty()) recent_.front().text = text;
    FillHistory();
    ShowText(text);
}

QString CNoticeLine::Text() const { return label_->text(); }

void CNoticeLine::ShowText(const QString& text) {
    // One line in the window; every line in the tooltip.
    label_->setText(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    label_->setToolTip(text);
    label_->setAccessibleDescription(text);
    QAccessibleEvent changed(label_, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void CNoticeLine::FillHistory() {
    QMenu* menu = historyButton_->menu();
    menu->clear();
    for (const Notice& notice : recent_) {
        QString line = LocaleTime(notice.time) + QStringLiteral("  ") +
                       QString(notice.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // The entries show what was said; choosing one does nothing.
        menu->addAction(line)->setToolTip(notice.text);
    }
}

}  // namespace fl
