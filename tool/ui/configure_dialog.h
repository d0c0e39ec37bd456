// The configure dialog: shows one module's settings, lets the user change
// them and checks host name and IP address before it closes through "Set".
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "core/change_checks.h"
#include "core/configure_request.h"
#include "ui/message_box.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace fl {

class CIpAddressEdit;

class CConfigureDialog : public QDialog {
    Q_OBJECT
  public:
    // answerMessage takes the messages of "Set" in place of their boxes (tests).
    explicit CConfigureDialog(QWidget* parent = nullptr, MessageAnswerer answerMessage = {});
    // Wipes the typed passwords from the members and the fields.
    ~CConfigureDialog() override;

    // In: what the fields show when the window opens. Result: what they held
    // when it closed through "Set".
    ConfigureDialogValues values;
    // Window title, set by the caller.
    QString title;
    // " — station-7 (192.168.1.20)" (module_name.h), set by the caller: the
    // question after a warning names the module with it.
    QString moduleNameSuffix;
    // Set by the caller: tells when the request these values give can't be sent
    // as typed. "Set" then says why and keeps the dialog open.
    std::function<RequestProblem(const ConfigureDialogValues&)> checkRequest;
    // Set by the caller: the checks before sending, run after the input rules.
    // Their warnings are shown with "Set anyway" and "Back"; Back keeps the
    // dialog open with all input.
    std::function<std::vector<ChangeWarning>(const ConfigureDialogValues&)> checkChange;

  protected:
    void showEvent(QShowEvent* event) override;
    // Both ways out (Set and Cancel) pass here, so the fields are read back
    // before the window closes; after Cancel no text is kept.
    void done(int result) override;

  private:
    void OnInitDialog();
    void OnChangePasswordClicked();
    void OnSetClicked();
    // Moves what the controls hold into values.
    void ReadBackControls();
    void UpdateDhcpButtons();
    void UpdateDhcpTabStop();

    MessageAnswerer answerMessage_;
    bool initialised_ = false;
    CIpAddressEdit* ipAddressField_;
    CIpAddressEdit* subnetMaskField_;
    CIpAddressEdit* gatewayField_;
    CIpAddressEdit* primaryDnsField_;
    CIpAddressEdit* secondaryDnsField_;
    QLineEdit* hostnameField_;
    QLineEdit* passwordField_;
    QLineEdit* newPasswordField_;
    QRadioButton* dhcpOnButton_;
    QRadioButton* dhcpOffButton_;
    QCheckBox* changePasswordBox_;
    QPushButton* setButton_;
    QPushButton* cancelButton_;
};

}  // namespace fl
