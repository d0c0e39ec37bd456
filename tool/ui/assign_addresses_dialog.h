// "Assign addresses...": several selected modules given consecutive
// addresses from a start address, with one subnet mask and one gateway. The
// dialog shows the plan with the checks before a change per module, asks
// about their warnings before anything is sent, then configures the modules
// one after another through the module table, each after the one before
// answered or its wait ended, and shows each module's outcome. The logic is
// core's (address_assignment.h, assignment_run.h); this only shows it.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/address_assignment.h"
#include "core/assignment_run.h"
#include "platform/address_probe_batch.h"
#include "ui/message_box.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace fl {

class CIpAddressEdit;
class CModuleListCtrl;

class CAssignAddressesDialog : public QDialog {
    Q_OBJECT
  public:
    // The plan's columns.
    static constexpr int kColumnMac = 0;
    static constexpr int kColumnHostName = 1;
    static constexpr int kColumnCurrent = 2;
    static constexpr int kColumnNew = 3;
    static constexpr int kColumnStatus = 4;

    // modules: copies of their answers, in the table's order. The requests go
    // out through table, which must outlive the dialog.
    CAssignAddressesDialog(CModuleListCtrl& table, std::vector<ScanResponse> modules,
                           MessageAnswerer answerMessage);
    // Wipes the typed password; waits for the probes under way.
    ~CAssignAddressesDialog() override;

    [[nodiscard]] int RowCount() const;
    [[nodiscard]] QString RowText(int row, int column) const;
    // How far the run is, or what stops it.
    [[nodiscard]] QString ProgressText() const;
    // True from the first request until every module answered or was left out.
    [[nodiscard]] bool Running() const;

  protected:
    // Cancel, Escape and the close box: during a run, no further module is
    // sent to and the dialog stays to show the answer awaited; else it closes.
    void reject() override;

  private:
    void UpdatePlan();
    void ShowPlan();
    void ShowRun();
    void OnAssign();
    void PollProbes();
    void StartRun();
    void SendNext();
    void OnChangeFinished(const MacAddress& mac, const QString& outcome);
    void SetEditable(bool editable);
    [[nodiscard]] AddressAssignment Assignment() const;
    [[nodiscard]] bool PasswordGiven() const;
    // What the row's request carries, the typed password included for a
    // module that has one; the caller wipes it.
    [[nodiscard]] ConfigureDialogValues ValuesToSend(const AssignmentRow& row) const;

    CModuleListCtrl& table_;
    std::vector<ScanResponse> modules_;
    MessageAnswerer answerMessage_;
    std::vector<AssignmentRow> plan_;
    std::optional<AddressProbeBatch> probes_;
    std::optional<AssignmentRun> run_;
    // A request is being handed over: the finish of the one before is not ours.
    bool sending_ = false;
    bool stopRequested_ = false;
    QTimer probeTimer_;

    CIpAddressEdit* startField_;
    CIpAddressEdit* maskField_;
    CIpAddressEdit* gatewayField_;
    QLineEdit* passwordField_;
    QTreeWidget* planList_;
    QLabel* progressLabel_;
    QPushButton* assignButton_;
    QPushButton* cancelButton_;
};

}  // namespace fl
