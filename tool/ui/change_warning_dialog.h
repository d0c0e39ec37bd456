// The question "Set" asks when a check before sending warned: the warnings,
// one per line, with "Set anyway" and "Back". Back is the default, so Enter
// does not send a change the user was warned about.
#pragma once

#include <QDialog>
#include <vector>

#include "core/change_checks.h"

class QLabel;
class QPushButton;

namespace fl {

class CChangeWarningDialog : public QDialog {
    Q_OBJECT
  public:
    // The modal run gives Accepted for "Set anyway", Rejected for "Back",
    // Escape and the close box. A module's name (module_name.h), when the
    // warnings are about one module, follows the program's name in the title.
    CChangeWarningDialog(QWidget* parent, const std::vector<ChangeWarning>& warnings,
                         const QString& moduleNameSuffix = {});

    [[nodiscard]] QString WarningText() const;

  private:
    QLabel* warningLabel_;
    QPushButton* setAnywayButton_;
    QPushButton* backButton_;
};

}  // namespace fl
