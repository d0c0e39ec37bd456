#include "ui/configure_dialog.h"

#include <QByteArray>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/input_rules.h"
#include "core/strings.h"
#include "core/window_text.h"
#include "crypto/secure_wipe.h"
#include "platform/undumpable.h"
#include "ui/change_warning_dialog.h"
#include "ui/ip_address_edit.h"
#include "ui/message_box.h"
#include "ui/text_field.h"
#include "ui/translated.h"

namespace fl {

namespace {

// One byte of the buffer is left for the closing zero. It also bounds strnlen below, so a host
// name without a zero byte is not read past its buffer.
constexpr int kMaxTextLength = VEMO_TEXT_FIELD_SIZE - 1;

// The label before a field, with its access key; the field is named after it
// for a screen reader, without the colon.
QLabel* MakeFieldLabel(const CatalogText& text, char accessKey, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(KeyedLabel(text, accessKey), parent);
    label->setBuddy(field);
    field->setAccessibleName(LabelName(text));
    return label;
}

CIpAddressEdit* MakeAddressField(QWidget* parent, const char* objectName) {
    auto* field = new CIpAddressEdit(parent);
    field->setObjectName(QString::fromLatin1(objectName));
    return field;
}

// Only a valid flag of exactly 1 shows the value. Otherwise the field is emptied and locked, and
// since an empty field reads as 0, ReadBackControls later stores 0 for that address, whatever
// value held before.
void ShowAddress(CIpAddressEdit* field, std::uint8_t valid, std::uint32_t value) {
    if (valid == 1) {
        field->SetAddress(value);
    } else {
        field->clear();
        field->setEnabled(false);
    }
}

}  // namespace

CConfigureDialog::CConfigureDialog(QWidget* parent, MessageAnswerer answerMessage)
    : QDialog(parent), answerMessage_(std::move(answerMessage)) {
    using namespace text;
    // Passwords are typed here, and the toolkit's copies of them can't be
    // wiped: from now on no core dump and no debugger of the same user sees them.
    (void)MakeProcessUndumpable();
    setWindowTitle(QStringLiteral("Dialog"));

    auto* group = new QGroupBox(Translated(kEthernetConfiguration), this);
    ipAddressField_ = MakeAddressField(group, "ipAddressField");
    subnetMaskField_ = MakeAddressField(group, "subnetMaskField");
    gatewayField_ = MakeAddressField(group, "gatewayField");
    primaryDnsField_ = MakeAddressField(group, "primaryDnsField");
    secondaryDnsField_ = MakeAddressField(group, "secondaryDnsField");
    hostnameField_ = MakeTextField(group, "hostnameField", false);
    passwordField_ = MakeTextField(group, "passwordField", true);
    newPasswordField_ = MakeTextField(group, "newPasswordField", true);

    auto* dhcpGroup = new QGroupBox(Translated(kDhcpGroup), group);
    dhcpGroup->setObjectName(QStringLiteral("dhcpGroup"));
    dhcpOnButton_ = new QRadioButton(Translated(kDhcpOn), dhcpGroup);
    dhcpOnButton_->setObjectName(QStringLiteral("dhcpOnButton"));
    dhcpOffButton_ = new QRadioButton(Translated(kDhcpOff), dhcpGroup);
    dhcpOffButton_->setObjectName(QStringLiteral("dhcpOffButton"));
    // One tab stop for the pair (UpdateDhcpTabStop), the arrows move between them.
    dhcpGroup->setAccessibleName(Translated(kDhcpGroup));
    dhcpOnButton_->setAccessibleName(Translated(kDhcpOnAccessibleName));
    dhcpOffButton_->setAccessibleName(Translated(kDhcpOffAccessibleName));
    connect(dhcpOnButton_, &QRadioButton::toggled, this, &CConfigureDialog::UpdateDhcpTabStop);
    auto* dhcpLayout = new QVBoxLayout(dhcpGroup);
    dhcpLayout->addWidget(dhcpOnButton_);
    dhcpLayout->addWidget(dhcpOffButton_);

    changePasswordBox_ = new QCheckBox(Translated(kChangePassword), group);
    changePasswordBox_->setObjectName(QStringLiteral("changePasswordBox"));

    auto* grid = new QGridLayout(group);
    // Alt and the marked letter jump to the field; no two share a letter.
    const struct {
        CatalogText label;
        char accessKey;
        QWidget* field;
    } rows[] = {
        {kIpAddressLabel, 'I', ipAddressField_},       {kSubnetMaskLabel, 'S', subnetMaskField_},
        {kGatewayLabel, 'g', gatewayField_},           {kPrimaryDnsLabel, 'P', primaryDnsField_},
        {kSecondaryDnsLabel, 'y', secondaryDnsField_}, {kHostnameLabel, 'H', hostnameField_},
        {kPasswordLabel, 'w', passwordField_},         {kNewPasswordLabel, 'N', newPasswordField_},
    };
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(MakeFieldLabel(r.label, r.accessKey, r.field, group), row, 0);
        grid->addWidget(r.field, row, 1);
        ++row;
    }
    changePasswordBox_->setText(KeyedLabel(kChangePassword, 'C'));
    grid->addWidget(dhcpGroup, 0, 2, 3, 1, Qt::AlignTop);
    grid->addWidget(changePasswordBox_, 6, 2);
    grid->setColumnMinimumWidth(1, 150);
    grid->setColumnStretch(1, 1);

    setButton_ = new QPushButton(Translated(kSetButton), this);
    setButton_->setObjectName(QStringLiteral("setButton"));
    setButton_->setDefault(true);
    cancelButton_ = new QPushButton(Translated(kCancelButton), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(setButton_);
    buttons->addWidget(cancelButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    QWidget* const tabOrder[] = {setButton_,         cancelButton_,      ipAddressField_,
                                 subnetMaskField_,   gatewayField_,      primaryDnsField_,
                                 secondaryDnsField_, hostnameField_,     passwordField_,
                                 newPasswordField_,  changePasswordBox_, dhcpOnButton_,
                                 dhcpOffButton_};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    connect(setButton_, &QPushButton::clicked, this, &CConfigureDialog::OnSetClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(changePasswordBox_, &QCheckBox::clicked, this,
            &CConfigureDialog::OnChangePasswordClicked);
}

// After "Set" the passwords stay in values so that the caller can still build the request from
// them; this is where they are wiped in that case.
CConfigureDialog::~CConfigureDialog() {
    WipeSecrets(values);
    passwordField_->clear();
    newPasswordField_->clear();
}

// Filling in waits for the first show because the caller sets values and title after construction.
// The flag keeps a later show, after hiding for instance, from overwriting what the user typed.
void CConfigureDialog::showEvent(QShowEvent* event) {
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CConfigureDialog::OnInitDialog() {
    dhcpOnButton_->setChecked(values.dhcpChoice == 0);
    dhcpOffButton_->setChecked(values.dhcpChoice == 1);
    UpdateDhcpButtons();
    changePasswordBox_->setChecked(values.changePassword == 1);

    setWindowTitle(title);

    if (values.hostnameValid == 1) {
        // Shown with its hidden characters marked; ReadBackControls keeps
        // the name as it came while the user leaves the field alone.
        hostnameField_->setText(QString::fromStdString(WindowSafe(
            std::string_view(values.hostnameText, strnlen(values.hostnameText, kMaxTextLength)))));
        // A name longer than the field shows its start, not its end.
        hostnameField_->setCursorPosition(0);
    } else {
        hostnameField_->clear();
        hostnameField_->setEnabled(false);
    }
    ShowAddress(subnetMaskField_, values.subnetMaskValid, values.subnetMask);
    ShowAddress(ipAddressField_, values.ipAddressValid, values.ipAddress);
    ShowAddress(gatewayField_, values.gatewayValid, values.gateway);
    ShowAddress(primaryDnsField_, values.primaryDnsValid, values.primaryDns);
    ShowAddress(secondaryDnsField_, values.secondaryDnsValid, values.secondaryDns);

    if (values.passwordProtected == 0) passwordField_->setReadOnly(true);
    newPasswordField_->setReadOnly(values.changePassword != 1);

    setButton_->setFocus();
}

void CConfigureDialog::UpdateDhcpButtons() {
    // A module that did not report its DHCP state offers no choice.
    const bool reported = values.dhcpChoice != -1;
    dhcpOnButton_->setEnabled(reported);
    dhcpOffButton_->setEnabled(reported);
    UpdateDhcpTabStop();
}

void CConfigureDialog::UpdateDhcpTabStop() {
    // Tab reaches the pair once, at the chosen button; the other is reached by the arrows.
    const bool onStop = !dhcpOffButton_->isChecked();
    dhcpOnButton_->setFocusPolicy(onStop ? Qt::StrongFocus : Qt::ClickFocus);
    dhcpOffButton_->setFocusPolicy(onStop ? Qt::ClickFocus : Qt::StrongFocus);
}

void CConfigureDialog::ReadBackControls() {
    values.ipAddress = ipAddressField_->Address();
    values.subnetMask = subnetMaskField_->Address();
    values.gateway = gatewayField_->Address();
    values.primaryDns = primaryDnsField_->Address();
    values.secondaryDns = secondaryDnsField_->Address();
    // An untouched field sends back the module's own name, byte for byte,
    // never the marks it was shown with; an edited one sends what it shows,
    // which the host name rule refuses while a mark is left in it.
    if (hostnameField_->isModified()) ReadText(hostnameField_, values.hostnameText);
    ReadText(passwordField_, values.passwordText);
    ReadText(newPasswordField_, values.newPasswordText);
    if (dhcpOnButton_->isChecked()) {
        values.dhcpChoice = 0;
    } else if (dhcpOffButton_->isChecked()) {
        values.dhcpChoice = 1;
    } else {
        values.dhcpChoice = -1;
    }
    UpdateDhcpButtons();
    values.changePassword = changePasswordBox_->isChecked() ? 1 : 0;
}

void CConfigureDialog::OnChangePasswordClicked() {
    values.changePassword = changePasswordBox_->isChecked() ? 1 : 0;
    // Text already typed stays; it is only sent while the box is ticked.
    newPasswordField_->setReadOnly(values.changePassword != 1);
}

void CConfigureDialog::OnSetClicked() {
    ReadBackControls();
    if (!IsValidHostname(values.hostnameText)) {
        ShowMessage(answerMessage_, this, QString::fromUtf8(text::kProgramName),
                    Translated(text::kIllegalHostname), MessageIcon::Exclamation);
        return;
    }
    if (!IsAcceptedIpAddress(values.ipAddress)) {
        ShowMessage(answerMessage_, this, QString::fromUtf8(text::kProgramName),
                    Translated(text::kLastDigit255), MessageIcon::Exclamation);
        return;
    }
    const RequestProblem problem = checkRequest ? checkRequest(values) : RequestProblem::None;
    if (problem != RequestProblem::None) {
        ShowMessage(answerMessage_, this, QString::fromUtf8(text::kProgramName),
                    problem == RequestProblem::TooLong ? Translated(text::kRequestTooLong)
                                                       : Translated(text::kNewPasswordSemicolon),
                    MessageIcon::Exclamation);
        return;
    }
    if (checkChange) {
        const std::vector<ChangeWarning> warnings = checkChange(values);
        if (!warnings.empty()) {
            CChangeWarningDialog question(this, warnings, moduleNameSuffix);
            if (question.exec() != QDialog::Accepted) return;
        }
    }
    accept();
}

// accept() and reject() both end here, and so do Escape and the close box, which QDialog routes
// through reject(). values must be settled before the base call, because that call ends exec() and
// emits finished(), after which the caller may read them.
void CConfigureDialog::done(int result) {
    if (result == QDialog::Accepted) {
        ReadBackControls();
    } else {
        // Nothing is sent after Cancel, so no typed password is kept either.
        WipeSecrets(values);
    }
    QDialog::done(result);
}

}  // namespace fl
