#include "ui/about_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <optional>
#include <utility>

#include "core/strings.h"
#include "core/version_line.h"
#include "platform/scoped_thread_locale.h"
#include "platform/version_note_reader.h"
#include "ui/program_icon.h"
#include "ui/translated.h"

namespace fl {

CAboutDlg::CAboutDlg(QWidget* parent, std::string executablePath)
    : QDialog(parent), executablePath_(std::move(executablePath)) {
    setWindowTitle(QStringLiteral("About"));
    iconLabel_ = new QLabel(this);
    iconLabel_->setObjectName(QStringLiteral("icon"));
    iconLabel_->setPixmap(ProgramIcon().pixmap(32, 32));
    versionLabel_ = new QLabel(this);
    versionLabel_->setObjectName(QStringLiteral("versionText"));
    versionLabel_->setTextFormat(Qt::PlainText);
    copyrightLabel_ = new QLabel(this);
    copyrightLabel_->setObjectName(QStringLiteral("copyrightText"));
    copyrightLabel_->setTextFormat(Qt::PlainText);
    auto* ok = new QPushButton(Translated(text::kOkButton), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(iconLabel_, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(versionLabel_, 0, 1);
    layout->addWidget(copyrightLabel_, 1, 1);
    layout->addWidget(ok, 0, 2, Qt::AlignTop);
    layout->setColumnStretch(1, 1);
}

void CAboutDlg::showEvent(QShowEvent* event) {
    // A dialog hidden and shown again gets another show event; the flag keeps the record from
    // being read twice.
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CAboutDlg::OnInitDialog() {
    // Only while the version record is read and formatted.
    const ScopedThreadLocale usEnglish;
    setWindowTitle(Translated(text::kAboutTitle));
    const std::string path = executablePath_.empty() ? RunningExecutablePath() : executablePath_;
    std::optional<std::string> productVersion;
    if (const auto note = ReadVersionNote(path)) productVersion = note->productVersion;
    const std::optional<Message> versionLine = FormatVersionLine(productVersion);
    versionText_ = versionLine ? Translated(*versionLine) : QString();
    copyrightText_ = Translated(text::kCopyright);
    DoDataExchange();
}

void CAboutDlg::DoDataExchange() {
    versionLabel_->setText(versionText_);
    copyrightLabel_->setText(copyrightText_);
}

}  // namespace fl
