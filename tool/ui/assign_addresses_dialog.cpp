#include "ui/assign_addresses_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <utility>

#include "core/configure_request.h"
#include "core/module_cells.h"
#include "core/module_name.h"
#include "core/module_table.h"
#include "core/setting_changes.h"
#include "core/strings.h"
#include "platform/undumpable.h"
#include "ui/change_warning_dialog.h"
#include "ui/ip_address_edit.h"
#include "ui/module_list_ctrl.h"
#include "ui/program_icon.h"
#include "ui/text_field.h"
#include "ui/translated.h"

namespace fl {
namespace {

// How often the window looks whether the probes are through; it keeps handling events meanwhile.
constexpr std::chrono::milliseconds kProbePoll{10};

// The field is filled in only when the module reported the value (valid is 1); otherwise it starts
// without an address.
CIpAddressEdit* MakeAddressField(QWidget* parent, const char* objectName, std::uint8_t valid,
                                 std::uint32_t value) {
    auto* field = new CIpAddressEdit(parent);
    field->setObjectName(QString::fromLatin1(objectName));
    if (valid == 1) field->SetAddress(value);
    return field;
}

bool HasPassword(const ScanResponse& record) { return record.pswd_valid == 1 && record.pswd != 0; }

QString CurrentAddress(const ScanResponse& record) {
    return record.ip_valid == 1 ? QString::fromStdString(FormatAddress(record.ip))
                                : Translated(text::kCellNotAvailable);
}

QString PlannedStatus(const AssignmentRow& row) {
    if (row.refusal) return Translated(*row.refusal);
    if (row.unchanged) return Translated(text::kAssignUnchanged);
    if (row.warnings.empty()) return Translated(text::kAssignToConfigure);
    QString joined;
    for (const ChangeWarning& warning : row.warnings) {
        joined += (joined.isEmpty() ? QString() : QStringLiteral("; ")) + Translated(warning.text);
    }
    return joined;
}

CatalogText RequestProblemText(RequestProblem problem) {
    return problem == RequestProblem::TooLong ? text::kRequestTooLong : text::kNewPasswordSemicolon;
}

}  // namespace

CAssignAddressesDialog::CAssignAddressesDialog(CModuleListCtrl& table,
                                               std::vector<ScanResponse> modules,
                                               MessageAnswerer answerMessage)
    : QDialog(table.window()),
      table_(table),
      modules_(std::move(modules)),
      answerMessage_(std::move(answerMessage)),
      startField_(MakeAddressField(this, "startAddressField", modules_.front().ip_valid,
                                   modules_.front().ip)),
      maskField_(MakeAddressField(this, "assignMaskField", modules_.front().sn_valid,
                                  modules_.front().sn)),
      gatewayField_(MakeAddressField(this, "assignGatewayField", modules_.front().gw_valid,
                                     modules_.front().gw)),
      passwordField_(MakeTextField(this, "assignPasswordField", true)),
      planList_(new QTreeWidget(this)),
      progressLabel_(new QLabel(this)),
      assignButton_(new QPushButton(Translated(text::kAssignButton), this)),
      cancelButton_(new QPushButton(Translated(text::kCancelButton), this)) {
    setWindowTitle(Translated(text::kAssignTitle));
    setWindowIcon(ProgramIcon());
    // A password may be typed here, as in the configure dialog.
    (void)MakeProcessUndumpable();
    planList_->setObjectName("assignPlan");
    planList_->setRootIsDecorated(false);
    planList_->setColumnCount(5);
    planList_->setHeaderLabels(
        {Translated(text::kAssignMacHeading), Translated(HeadingText(fl::kColumnHostName)),
         Translated(text::kAssignCurrentHeading), Translated(text::kAssignNewHeading),
         Translated(text::kAssignStatusHeading)});
    planList_->header()->setStretchLastSection(true);
    // The MACs and addresses whole; the checks take what is left, and their tooltip all of it.
    for (const int column : {kColumnMac, kColumnHostName, kColumnCurrent, kColumnNew}) {
        planList_->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    for (const ScanResponse& record : modules_) {
        planList_->addTopLevelItem(new QTreeWidgetItem(
            {QString::fromStdString(FormatMac(record.mac)),
             QString::fromStdString(ReportedHostName(record).value_or(std::string())),
             CurrentAddress(record)}));
    }
    progressLabel_->setObjectName("assignProgress");
    progressLabel_->setTextFormat(Qt::PlainText);
    progressLabel_->setWordWrap(true);
    assignButton_->setObjectName("assignButton");
    assignButton_->setDefault(true);
    cancelButton_->setObjectName("assignCancelButton");

    // Each label is its field's buddy: Alt and the marked letter jump there.
    auto* fields = new QFormLayout;
    const struct {
        CatalogText label;
        char accessKey;
        QWidget* field;
    } rows[] = {{text::kStartAddressLabel, 'S', startField_},
                {text::kSubnetMaskLabel, 'u', maskField_},
                {text::kGatewayLabel, 'g', gatewayField_},
                {text::kAssignPasswordLabel, 'P', passwordField_}};
    for (const auto& row : rows) {
        fields->addRow(KeyedLabel(row.label, row.accessKey), row.field);
        row.field->setAccessibleName(LabelName(row.label));
    }
    planList_->setAccessibleName(Translated(text::kAssignPlanAccessibleName));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(progressLabel_, 1);
    buttons->addWidget(assignButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(planList_, 1);
    layout->addLayout(buttons);
    resize(720, 380);

    probeTimer_.setInterval(kProbePoll);
    connect(&probeTimer_, &QTimer::timeout, this, &CAssignAddressesDialog::PollProbes);
    for (CIpAddressEdit* field : {startField_, maskField_, gatewayField_}) {
        connect(field, &QLineEdit::textChanged, this, &CAssignAddressesDialog::UpdatePlan);
    }
    connect(passwordField_, &QLineEdit::textChanged, this, &CAssignAddressesDialog::UpdatePlan);
    connect(assignButton_, &QPushButton::clicked, this, &CAssignAddressesDialog::OnAssign);
    connect(cancelButton_, &QPushButton::clicked, this, &CAssignAddressesDialog::reject);
    connect(&table_, &CModuleListCtrl::ChangeFinished, this,
            &CAssignAddressesDialog::OnChangeFinished);
    SetEditable(true);
    UpdatePlan();
}

// The child widgets still exist here, as QWidget deletes them only after this body. Clearing a
// filled field emits textChanged, so UpdatePlan may run once more; the members it uses are still
// alive.
CAssignAddressesDialog::~CAssignAddressesDialog() { passwordField_->clear(); }

int CAssignAddressesDialog::RowCount() const { return planList_->topLevelItemCount(); }

QString CAssignAddressesDialog::RowText(int row, int column) const {
    const QTreeWidgetItem* item = planList_->topLevelItem(row);
    return item == nullptr ? QString() : item->text(column);
}

QString CAssignAddressesDialog::ProgressText() const { return progressLabel_->text(); }

// False before the run starts, so during the probes too, and false again once the last row is
// done.
bool CAssignAddressesDialog::Running() const { return run_ && !run_->Finished(); }

AddressAssignment CAssignAddressesDialog::Assignment() const {
    return {startField_->Address(), maskField_->Address(), gatewayField_->Address()};
}

bool CAssignAddressesDialog::PasswordGiven() const { return !passwordField_->text().isEmpty(); }

// Takes the password from the field at each call, so the plan never holds it. The field stays
// disabled during a run, which gives every request the same password.
ConfigureDialogValues CAssignAddressesDialog::ValuesToSend(const AssignmentRow& row) const {
    ConfigureDialogValues values = ApplySettingChanges(row.record, row.changes);
    if (values.passwordProtected == 1) ReadText(passwordField_, values.passwordText);
    return values;
}

// The password field opens only when at least one module reports a password. The button depends on
// plan_, so plan_ must be up to date when this is called.
void CAssignAddressesDialog::SetEditable(bool editable) {
    startField_->setEnabled(editable);
    maskField_->setEnabled(editable);
    gatewayField_->setEnabled(editable);
    passwordField_->setEnabled(editable &&
                               std::any_of(modules_.begin(), modules_.end(), HasPassword));
    assignButton_->setEnabled(editable && !AnyRowRefused(plan_));
}

void CAssignAddressesDialog::UpdatePlan() {
    if (run_ || probes_) return;
    // The network is asked only once Assign is pressed: not for every key typed.
    ChangeContext context = table_.MakeChangeContext();
    context.probe = {};
    plan_ = PlanAddressAssignment(modules_, Assignment(), std::move(context), PasswordGiven());
    ShowPlan();
    assignButton_->setEnabled(startField_->isEnabled() && !AnyRowRefused(plan_));
}

void CAssignAddressesDialog::ShowPlan() {
    for (std::size_t i = 0; i < plan_.size(); ++i) {
        QTreeWidgetItem* item = planList_->topLevelItem(static_cast<int>(i));
        item->setText(kColumnNew, plan_[i].address
                                      ? QString::fromStdString(FormatAddress(*plan_[i].address))
                                      : QString());
        item->setText(kColumnStatus, PlannedStatus(plan_[i]));
        item->setToolTip(kColumnStatus, item->text(kColumnStatus));
    }
    progressLabel_->setText(AnyRowRefused(plan_) ? Translated(text::kAssignRefused) : QString());
}

void CAssignAddressesDialog::OnAssign() {
    if (run_ || probes_) return;
    UpdatePlan();
    if (AnyRowRefused(plan_)) return;
    SetEditable(false);
    // The new addresses side by side, off the window thread: one after
    // another, the free ones would each take the whole probe timeout.
    probes_.emplace(AddressesToProbe(plan_), table_.Probe());
    progressLabel_->setText(Translated(text::kAssignProbing));
    probeTimer_.start();
    PollProbes();
}

void CAssignAddressesDialog::PollProbes() {
    if (!probes_ || !probes_->Done()) return;
    probeTimer_.stop();
    const std::map<std::uint32_t, ProbeReport> found = probes_->Reports();
    probes_.reset();

    ChangeContext context = table_.MakeChangeContext();
    context.probe = [&found](std::uint32_t address) {
        const auto report = found.find(address);
        return report != found.end() ? report->second : ProbeReport{};
    };
    plan_ = PlanAddressAssignment(modules_, Assignment(), std::move(context), PasswordGiven());
    ShowPlan();
    if (AnyRowRefused(plan_)) {
        SetEditable(true);
        return;
    }
    const std::vector<ChangeWarning> warnings = AssignmentWarnings(plan_);
    if (!warnings.empty()) {
        CChangeWarningDialog question(this, warnings);
        if (question.exec() != QDialog::Accepted) {
            SetEditable(true);
            return;
        }
    }
    // What the library would refuse to send stops the whole plan before its first request.
    for (const AssignmentRow& row : plan_) {
        if (row.unchanged) continue;
        ConfigureDialogValues values = ValuesToSend(row);
        const RequestProblem problem = CheckConfigureRequest(row.record, values);
        WipeSecrets(values);
        if (problem != RequestProblem::None) {
            const Message message = std::move(Message(text::kModuleProblem)
                                                  .Verbatim(FormatMac(row.record.mac))
                                                  .Sentence(Message(RequestProblemText(problem))));
            ShowMessage(answerMessage_, this, QString::fromUtf8(text::kProgramName),
                        Translated(message), MessageIcon::Exclamation);
            SetEditable(true);
            return;
        }
    }
    StartRun();
}

void CAssignAddressesDialog::StartRun() {
    // Once run_ exists, UpdatePlan and OnAssign return at once; the dialog never resets it, so one
    // dialog carries out one run.
    run_.emplace(plan_);
    ShowRun();
    SendNext();
}

void CAssignAddressesDialog::SendNext() {
    if (!run_) return;
    const std::optional<std::size_t> next = run_->Next();
    if (next) {
        const AssignmentRow& row = plan_[*next];
        ConfigureDialogValues values = ValuesToSend(row);
        sending_ = true;
        const bool sent = table_.SendConfigure(row.record, values);
        sending_ = false;
        if (!sent) {
            run_->Finish(text::kAssignNotSent.english);
            QTimer::singleShot(0, this, &CAssignAddressesDialog::SendNext);
        }
    }
    ShowRun();
}

void CAssignAddressesDialog::OnChangeFinished(const MacAddress& mac, const QString& outcome) {
    if (sending_ || !run_ || !run_->Awaited()) return;
    // The table's signal can also concern another module; only an outcome for the awaited row's
    // MAC moves the run on.
    if (!SameMac(plan_[*run_->Awaited()].record.mac, mac)) return;
    run_->Finish(outcome.toStdString());
    ShowRun();
    // After the window has handled this answer (a reconfigured module empties
    // the table and ends the pending request), not inside its handling.
    QTimer::singleShot(0, this, &CAssignAddressesDialog::SendNext);
}

void CAssignAddressesDialog::ShowRun() {
    for (std::size_t i = 0; i < run_->RowCount(); ++i) {
        QTreeWidgetItem* item = planList_->topLevelItem(static_cast<int>(i));
        item->setText(kColumnStatus, Translated(run_->StatusText(i)));
        item->setToolTip(kColumnStatus, item->text(kColumnStatus));
    }
    progressLabel_->setText(Translated(run_->ProgressText()));
    if (run_->Finished()) cancelButton_->setText(Translated(text::kCloseButton));
}

// Cancel, Escape and closing the window all lead here. The first time during a run only stops it
// and keeps the window open to show the result; a second time closes the window even if the run
// hasn't finished.
void CAssignAddressesDialog::reject() {
    if (Running() && !stopRequested_) {
        stopRequested_ = true;
        run_->Cancel();
        ShowRun();
        return;
    }
    QDialog::reject();
}

}  // namespace fl
