#include "ui/main_dialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/module_cells.h"
#include "core/receive_buffer_check.h"
#include "core/strings.h"
#include "platform/library_binding.h"
#include "settings/adapter_choice.h"
#include "settings/adapter_list.h"
#include "settings/adapter_trouble.h"
#include "settings/refresh_file.h"
#include "settings/settings_file.h"
#include "settings/settings_path.h"
#include "ui/about_dialog.h"
#include "ui/layout_scale.h"
#include "ui/message_box.h"
#include "ui/module_event_message.h"
#include "ui/module_filter_bar.h"
#include "ui/module_list_ctrl.h"
#include "ui/program_icon.h"
#include "ui/settings_dialog.h"

namespace fl {

std::atomic<CMainDialog*> CMainDialog::eventTarget_{nullptr};

namespace {

// The window's layout for its design font (see layout_scale.h): a 416 x 185
// dialog-unit template with the table at (7, 7, 402 x 154) and 50 x 14 buttons at y 166.
constexpr QSize kClientSize(624, 301);
constexpr QRect kTableRect(10, 11, 603, 250);
constexpr QRect kSettingsRect(355, 270, 75, 23);
constexpr QRect kScanRect(448, 270, 75, 23);
constexpr QRect kExitRect(538, 270, 75, 23);
// The filter in the buttons' row: the table keeps the place the layout gives it.
constexpr QRect kFilterRect(10, 270, 338, 23);
constexpr QSize kMinimumSize(194, 130);

// How scan-answer events take records (why, in module_event_gate.h): 5 ms
// batches, so input and timers get their turn between them; while a burst is
// still arriving, for its first 500 ms (20,000 answers arrive in about
// 240 ms), none, and another look every kAnswerPause.
constexpr ModuleEventGate::BatchBudgets kAnswerBudgets{std::chrono::milliseconds(5),
                                                       std::chrono::milliseconds(500)};
constexpr std::chrono::milliseconds kAnswerPause(1);
// Answers listed at once: each batch costs a pass over the table's order.
constexpr std::size_t kListedAtOnce = 4096;

ControlRect ToControlRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
QRect ToQRect(const ControlRect& r) { return QRect(r.x, r.y, r.width, r.height); }
ClientSize ToClientSize(const QSize& s) { return {s.width(), s.height()}; }

// At most 17 characters and the closing zero byte.
void CopySelectionText(std::array<char, 18>& buffer, const std::string& text) {
    buffer.fill('\0');
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), buffer.size() - 1));
}

}  // namespace

CMainDialog::CMainDialog(LibraryBinding& library, ToolOptions options, QWidget* parent)
    : QDialog(parent),
      library_(library),
      options_(std::move(options)),
      exitButton_(new QPushButton(QString::fromUtf8("Exit"), this)),
      scanButton_(new QPushButton(QString::fromUtf8("Scan"), this)),
      settingsButton_(new QPushButton(QString::fromUtf8("Settings"), this)),
      moduleList_(new CModuleListCtrl(this)),
      filterBar_(new CModuleFilterBar(*moduleList_, this)),
      aboutAction_(new QAction(QString::fromUtf8(text::kAboutEntry), this)),
      refreshTimer_(new QTimer(this)),
      answerPause_(new QTimer(this)),
      exitButtonText_(QString::fromUtf8("Exit")),
      answerMessages_([this](AnswerMessage message) {
          ShowMessage(options_.answerMessage, this, text::kCaptionWarning,
                      AnswerMessageText(message), MessageIcon::Exclamation);
      }),
      adapterSource_(BuildAdapterList) {
    setWindowIcon(ProgramIcon());
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);

    moduleList_->SetLibrary(library_);
    moduleList_->SetMessageAnswerer(options_.answerMessage);
    moduleList_->SetAddressProbe(options_.probeAddress);
    moduleList_->SetSeveralSelectable(true);
    moduleList_->setObjectName("moduleTable");
    exitButton_->setObjectName("exitButton");
    scanButton_->setObjectName("scanButton");
    settingsButton_->setObjectName("settingsButton");
    scanButton_->setDefault(true);

    const LayoutScale scale = LayoutScaleFor(font());
    resize(Scaled(kClientSize, scale));
    setMinimumSize(kMinimumSize);
    moduleList_->setGeometry(Scaled(kTableRect, scale));
    settingsButton_->setGeometry(Scaled(kSettingsRect, scale));
    scanButton_->setGeometry(Scaled(kScanRect, scale));
    exitButton_->setGeometry(Scaled(kExitRect, scale));
    filterBar_->setGeometry(Scaled(kFilterRect, scale));
    filterBar_->lower();  // under the buttons where a narrow window overlaps them
    LayoutControls(true);

    // The window's own menu (right click outside the table) and F1 open the About box.
    aboutAction_->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(aboutAction_);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(scanButton_, &QPushButton::clicked, this, &CMainDialog::OnScan);
    connect(exitButton_, &QPushButton::clicked, this, &CMainDialog::OnExit);
    connect(settingsButton_, &QPushButton::clicked, this, &CMainDialog::OnSettings);
    connect(aboutAction_, &QAction::triggered, this, &CMainDialog::OnAbout);
    connect(refreshTimer_, &QTimer::timeout, this, &CMainDialog::OnRefresh);
    answerPause_->setSingleShot(true);
    answerPause_->setTimerType(Qt::PreciseTimer);
    answerPause_->setInterval(kAnswerPause);
    connect(answerPause_, &QTimer::timeout, this, [this] { PostAnswerEvent(MacAddress{}); });
    // On the responder's worker: the notice is shown on the window thread. The
    // worker ends before the window goes, and a call queued for a window gone is dropped.
    dhcpResponder_.SetRefusalObserver([this](const DhcpRefusal& refusal) {
        const QString notice = QString::fromUtf8(text::kDhcpNoticePrefix) +
                               QString::fromStdString(DescribeDhcpRefusal(refusal));
        QMetaObject::invokeMethod(
            this, [this, notice] { filterBar_->ShowNotice(notice); }, Qt::QueuedConnection);
    });
}

CMainDialog::~CMainDialog() { OnDestroy(); }

void CMainDialog::SetExitButtonText(const QString& text) { exitButtonText_ = text; }

void CMainDialog::SetHandOffMode(bool handOff) { moduleList_->SetSeveralSelectable(!handOff); }

int CMainDialog::exec() {
    if (!initialised_ && !OnInitDialog()) return kCancel;
    return QDialog::exec();
}

bool CMainDialog::OnInitDialog() {
    initialised_ = true;
    setWindowTitle(QString::fromUtf8(text::kProgramName));
    exitButton_->setText(exitButtonText_);
    selectedIp_.fill('\0');
    selectedMac_.fill('\0');

    const std::string libraryPath = ResolveLibraryPath(options_.libraryPath);
    if (!CheckLibraryVersion(libraryPath)) {
        ShowMessage(options_.answerMessage, this, text::kCaptionWarning,
                    text::kIncorrectLibraryVersion, MessageIcon::Exclamation);
        done(kCancel);
        return false;
    }
    if (!BindLibrary(libraryPath, library_)) {
        ShowMessage(options_.answerMessage, this, text::kCaptionError, text::kErrorLoadingLibrary,
                    MessageIcon::Error);
        done(kCancel);
        return false;
    }
    libraryBound_ = true;

    moduleList_->AddColumns(text::kModuleColumns);
    eventTarget_.store(this);
    // The library opened its endpoint on any address when it was loaded; the
    // settings decide which endpoints it has from now on.
    if (!adapterSource_(adapterSettings_)) {
        ShowMessage(options_.answerMessage, this, text::kCaptionError, text::kNoAdapterList,
                    MessageIcon::Error);
    }
    LoadSettings(adapterSettings_, SettingsFilePath());
    refreshSeconds_ = LoadRefreshPeriod(RefreshFilePath());
    const std::string adapterTrouble = ApplyAdapterChoice();
    WarnOnceOfSmallReceiveBuffer();
    moduleList_->SetFindingContext({SystemAdapterSubnets(), false});
    library_.registerCallBack(&CMainDialog::ForwardModuleEvent);
    library_.start();
    moduleList_->ClearModuleTable();
    library_.sendModuleScan();
    ApplyLiveView();
    // After the scan, so the other adapters' modules are listed meanwhile.
    ShowAdapterTrouble(adapterTrouble);
    return true;
}

void CMainDialog::ForwardModuleEvent(std::int32_t kind, const MacAddress* mac) {
    // The window stays until the engine is stopped, which waits for this call.
    CMainDialog* target = eventTarget_.load();
    if (target == nullptr || mac == nullptr) return;
    if (kind == VEMO_EVENT_SCAN_ANSWER) {
        if (target->eventGate_.AnnounceAnswer()) target->PostAnswerEvent(*mac);
        return;
    }
    const std::uint64_t answersBefore = target->eventGate_.AnnounceOther();
    try {
        QCoreApplication::postEvent(
            target, new ModuleEventMessage(PackModuleEvent(kind, *mac), answersBefore));
    } catch (...) {
        // Out of memory: the event is lost, as the library's caller must not see an exception.
        target->eventGate_.WithdrawOther();
    }
}

void CMainDialog::PostAnswerEvent(const MacAddress& mac) {
    try {
        QCoreApplication::postEvent(
            this, new ModuleEventMessage(PackModuleEvent(VEMO_EVENT_SCAN_ANSWER, mac), 0));
    } catch (...) {
        // Out of memory: the answers wait for the next answer's event.
        eventGate_.AnswerEventNotPosted();
    }
}

bool CMainDialog::event(QEvent* event) {
    if (event->type() == ModuleEventMessage::kType) {
        const auto* message = static_cast<ModuleEventMessage*>(event);
        OnModuleEvent(message->Packed(), message->AnswersBefore());
        return true;
    }
    return QDialog::event(event);
}

void CMainDialog::OnModuleEvent(const PackedModuleEvent& packed, std::uint64_t answersBefore) {
    // An event that was already on its way when the window ended has no library to ask.
    if (!libraryBound_) return;
    // The oldest record in the library's queue goes with the oldest answer
    // not yet taken. Listed a batch at a time, so the view hears of many rows
    // at once; a batch is listed within the take that fills it, so its cost
    // counts against the batch budget.
    std::vector<ScanResponse> taken;
    const auto listTaken = [&] {
        moduleList_->AddModuleAnswers(taken);
        taken.clear();
    };
    const ModuleEventGate::TakeRecord takeRecord = [&] {
        ScanResponse record{};
        if (library_.getResponse(&record) == 0) return false;
        taken.push_back(record);
        if (taken.size() >= kListedAtOnce) listTaken();
        return true;
    };
    const ModuleEvent event = UnpackModuleEvent(packed);
    if (event.kind == VEMO_EVENT_SCAN_ANSWER) {
        const ModuleEventGate::NextBatch next = eventGate_.TakeAnswers(takeRecord, kAnswerBudgets);
        listTaken();
        switch (next) {
            case ModuleEventGate::NextBatch::Now:
                PostAnswerEvent(event.mac);
                break;
            case ModuleEventGate::NextBatch::AfterPause:
                answerPause_->start();
                break;
            case ModuleEventGate::NextBatch::None:
                break;
        }
        // Outside the batch: the box's own event loop takes the next batches.
        if (moduleList_->TakeListCutNotice()) answerMessages_.Raise(AnswerMessage::ListCut);
        return;
    }
    // The answers that came before this event are listed before it counts, so
    // a reconfigured module's emptying of the table is never undone by them.
    eventGate_.TakeAnswersBefore(answersBefore, takeRecord);
    listTaken();
    const std::optional<std::string> contradiction =
        moduleList_->RecordChangeOutcome(event.mac, event.kind);
    if (contradiction) filterBar_->ShowNotice(QString::fromStdString(*contradiction));
    if (moduleList_->TakeListCutNotice()) answerMessages_.Raise(AnswerMessage::ListCut);
    // Only while a request is pending, whatever MAC an answer carries: a
    // datagram from anyone on the segment can carry any six bytes.
    const bool forPendingModule = moduleList_->AnswersPendingRequest(event.mac);
    // Before any message box, so an answer arriving meanwhile doesn't count twice.
    if (forPendingModule) moduleList_->EndPendingRequest();
    if (!forPendingModule) {
        // The first answer's box stays the only one; the journal and the
        // notice line hold the contradiction, and a new scan shows what the
        // module holds. Not
        // while another request waits, or "Assign addresses..." runs:
        // emptying the table would end the request.
        if (contradiction && !moduleList_->RequestPending() && !moduleList_->AssignmentOpen()) {
            moduleList_->ClearModuleTable();
            library_.sendModuleScan();
        }
        return;
    }
    // "Assign addresses..." shows each module's outcome in its own rows.
    const bool shownInPlace = moduleList_->AssignmentOpen();
    switch (event.kind) {
        case VEMO_EVENT_RECONFIGURED:
            moduleList_->ClearModuleTable();
            library_.sendModuleScan();
            break;
        case VEMO_EVENT_INVALID_PASSWORD:
            if (!shownInPlace) answerMessages_.Raise(AnswerMessage::InvalidPassword);
            break;
        case VEMO_EVENT_INVALID_CONFIGURATION:
            if (!shownInPlace) answerMessages_.Raise(AnswerMessage::InvalidConfiguration);
            break;
        default:
            break;
    }
}

void CMainDialog::OnScan() {
    moduleList_->ClearModuleTable();
    if (libraryBound_) library_.sendModuleScan();
}

void CMainDialog::OnExit() {
    const int row = moduleList_->SelectedRow();
    CopySelectionText(selectedIp_, moduleList_->RowText(row, kColumnIp));
    CopySelectionText(selectedMac_, moduleList_->RowText(row, kColumnMac));
    done(kOk);
}

void CMainDialog::OnSettings() {
    if (!libraryBound_) return;
    CSettings settings(this);
    settings.settings = adapterSettings_;
    settings.enableDhcp = dhcpResponder_.IsEnabled();
    settings.refreshSeconds = refreshSeconds_;
    if (settings.exec() != QDialog::Accepted) return;
    adapterSettings_.useSpecificAdapter = settings.settings.useSpecificAdapter;
    adapterSettings_.adapterIndex = settings.settings.adapterIndex;
    // Every OK reopens the endpoints, rebuilds the table and rewrites the
    // file, also when nothing was changed.
    const std::string adapterTrouble = ApplyAdapterChoice();
    WarnOnceOfSmallReceiveBuffer();
    moduleList_->ClearModuleTable();
    library_.sendModuleScan();
    if (settings.enableDhcp && !dhcpResponder_.IsEnabled()) {
        if (!dhcpResponder_.Start()) {
            ShowMessage(options_.answerMessage, this, text::kProgramName, text::kDhcpInitFailed,
                        MessageIcon::Exclamation);
        }
    } else if (!settings.enableDhcp && dhcpResponder_.IsEnabled()) {
        dhcpResponder_.Stop();
    }
    // The adapters may have changed meanwhile, and the DHCP server's state did perhaps.
    moduleList_->SetFindingContext({SystemAdapterSubnets(), dhcpResponder_.IsEnabled()});
    SaveSettings(adapterSettings_, SettingsFilePath());
    // Rewritten only when it changed: with the live view never used, no file appears.
    if (settings.refreshSeconds != refreshSeconds_) {
        refreshSeconds_ = settings.refreshSeconds;
        SaveRefreshPeriod(refreshSeconds_, RefreshFilePath());
    }
    ApplyLiveView();
    ShowAdapterTrouble(adapterTrouble);
}

void CMainDialog::ApplyLiveView() {
    const bool on = refreshSeconds_ > 0 && libraryBound_;
    moduleList_->SetLiveView(on);
    if (!on) {
        refreshTimer_->stop();
        return;
    }
    // A new period counts from now: the scan just sent is the round's start.
    refreshTimer_->start(std::chrono::seconds(refreshSeconds_));
}

void CMainDialog::OnRefresh() {
    if (!libraryBound_) return;
    moduleList_->EndLiveRound();
    library_.sendModuleScan();
}

std::string CMainDialog::ApplyAdapterChoice() {
    const AdapterChoiceOutcome outcome =
        fl::ApplyAdapterChoice(adapterSettings_, library_.setNetworkDevice);
    return AdapterChoiceMessage(adapterSettings_, outcome, ProbeAdapterTrouble);
}

void CMainDialog::ShowAdapterTrouble(const std::string& message) {
    if (message.empty()) return;
    ShowMessage(options_.answerMessage, this, text::kCaptionError, message.c_str(),
                MessageIcon::Error);
}

void CMainDialog::WarnOnceOfSmallReceiveBuffer() {
    if (receiveBufferWarned_ || library_.getReceiveBufferSize == nullptr) return;
    const std::int32_t granted = library_.getReceiveBufferSize();
    if (!ReceiveBufferTooSmall(granted)) return;
    receiveBufferWarned_ = true;
    ShowMessage(options_.answerMessage, this, text::kCaptionWarning,
                ReceiveBufferWarning(granted).c_str(), MessageIcon::Exclamation);
}

void CMainDialog::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CMainDialog::LayoutControls(bool capture) {
    const ClientSize client = ToClientSize(size());
    if (capture) {
        tableAnchor_ = CaptureStretch(client, ToControlRect(moduleList_->geometry()));
        scanAnchor_ = CaptureCorner(client, ToControlRect(scanButton_->geometry()));
        exitAnchor_ = CaptureCorner(client, ToControlRect(exitButton_->geometry()));
        settingsAnchor_ = CaptureCorner(client, ToControlRect(settingsButton_->geometry()));
        filterAnchor_ = CaptureLeftCorner(client, ToControlRect(filterBar_->geometry()));
        anchorsCaptured_ = true;
        return;
    }
    moduleList_->setGeometry(ToQRect(ApplyStretch(client, tableAnchor_)));
    scanButton_->setGeometry(ToQRect(ApplyCorner(client, scanAnchor_)));
    exitButton_->setGeometry(ToQRect(ApplyCorner(client, exitAnchor_)));
    settingsButton_->setGeometry(ToQRect(ApplyCorner(client, settingsAnchor_)));
    filterBar_->setGeometry(ToQRect(ApplyLeftCorner(client, filterAnchor_)));
    update();
}

void CMainDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (anchorsCaptured_) LayoutControls(false);
}

void CMainDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    done(kOk);
}

void CMainDialog::reject() {}

void CMainDialog::done(int result) {
    QDialog::done(result);
    OnDestroy();
}

void CMainDialog::OnDestroy() {
    if (ended_) return;
    ended_ = true;
    // No event is posted from here on; the engine stops only afterwards.
    CMainDialog* self = this;
    eventTarget_.compare_exchange_strong(self, nullptr);
    refreshTimer_->stop();
    answerPause_->stop();
    dhcpResponder_.Stop();
    moduleList_->ClearModuleTable();
    if (libraryBound_) {
        UnbindLibrary(library_);  // stops the engine, then unloads the library
        libraryBound_ = false;
    }
    QCoreApplication::removePostedEvents(this, ModuleEventMessage::kType);
}

}  // namespace fl
