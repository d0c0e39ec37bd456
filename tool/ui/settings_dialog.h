// The "Settings" dialog: the adapter that broadcasts leave through, the
// internal DHCP responder's switch and the live view's refresh period. It works on a copy of the
// main window's state, which the caller copies back after OK.
#pragma once

#include <QDialog>

#include "settings/adapter_settings.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

namespace fl {

class CSettings : public QDialog {
    Q_OBJECT
  public:
    explicit CSettings(QWidget* parent = nullptr);

    // In: set before the dialog opens. Out after OK: useSpecificAdapter,
    // adapterIndex (the combo box's selection, even while it is disabled)
    // and enableDhcp. The flags follow the clicks on their boxes.
    AdapterSettings settings;
    bool enableDhcp = false;
    // Seconds between the live view's scans, 0 for off; read back on OK.
    int refreshSeconds = 0;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void OnInitDialog();
    // Sets the controls from the flags; nothing is read back.
    void DoDataExchange();
    void OnUseSpecificAdapterClicked();
    void OnEnableDhcpClicked();
    void OnOk();

    bool initialised_ = false;
    QCheckBox* useSpecificAdapterBox_;
    QComboBox* adapterCombo_;
    QCheckBox* enableDhcpBox_;
    QCheckBox* refreshBox_;
    QSpinBox* refreshSpin_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

}  // namespace fl
