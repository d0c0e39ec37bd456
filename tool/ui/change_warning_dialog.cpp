#include "ui/change_warning_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QVBoxLayout>

#include "core/strings.h"
#include "ui/program_icon.h"
#include "ui/translated.h"

namespace fl {

CChangeWarningDialog::CChangeWarningDialog(QWidget* parent,
                                           const std::vector<ChangeWarning>& warnings,
                                           const QString& moduleNameSuffix)
    : QDialog(parent),
      warningLabel_(new QLabel(this)),
      setAnywayButton_(new QPushButton(Translated(text::kSetAnywayButton), this)),
      backButton_(new QPushButton(Translated(text::kBackButton), this)) {
    setWindowTitle(QString::fromUtf8(text::kProgramName) + moduleNameSuffix);
    setWindowIcon(ProgramIcon());
    warningLabel_->setObjectName("changeWarnings");
    warningLabel_->setTextFormat(Qt::PlainText);
    QStringList lines;
    for (const ChangeWarning& warning : warnings) lines << Translated(warning.text);
    warningLabel_->setText(Translated(text::kChangeWarningLead) + QStringLiteral("\n\n") +
                           lines.join(QLatin1Char('\n')));
    setAnywayButton_->setObjectName("setAnywayButton");
    backButton_->setObjectName("backButton");
    backButton_->setDefault(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* message = new QHBoxLayout;
    message->addWidget(icon, 0, Qt::AlignTop);
    message->addWidget(warningLabel_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(setAnywayButton_);
    buttons->addWidget(backButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addLayout(buttons);

    connect(setAnywayButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(backButton_, &QPushButton::clicked, this, &QDialog::reject);
}

// The label keeps the only copy, so this includes the lead sentence and the blank line before the
// warnings.
QString CChangeWarningDialog::WarningText() const { return warningLabel_->text(); }

}  // namespace fl
