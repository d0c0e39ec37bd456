#include "ui/main_dialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/module_cells.h"
#include "core/module_fields.h"
#include "core/receive_buffer_check.h"
#include "core/strings.h"
#include "core/window_notices.h"
#include "platform/library_binding.h"
#include "platform/udp_drop_count.h"
#include "settings/adapter_choice.h"
#include "settings/adapter_list.h"
#include "settings/adapter_trouble.h"
#include "settings/refresh_file.h"
#include "settings/settings_file.h"
#include "settings/settings_path.h"
#include "ui/about_dialog.h"
#include "ui/column_layout_store.h"
#include "ui/dhcp_refusal_text.h"
#include "ui/empty_table_hint.h"
#include "ui/layout_scale.h"
#include "ui/message_box.h"
#include "ui/module_event_message.h"
#include "ui/module_filter_bar.h"
#include "ui/module_list_ctrl.h"
#include "ui/notice_line.h"
#include "ui/program_icon.h"
#include "ui/settings_dialog.h"
#include "ui/translated.h"
#include "ui/window_geometry.h"

namespace fl {

namespace {

// The window's layout for its design font (see layout_scale.h): a 416 x 185
// dialog-unit template with the table at (7, 7, 402 x 154) and 50 x 14 buttons
// at y 166, 8 pixels from the bottom and 11 from the right edge.
constexpr QSize kClientSize(624, 301);
constexpr QMargins kMargins(10, 11, 11, 8);
constexpr int kTableToButtons = 9;
constexpr int kButtonSpacing = 15;
constexpr QSize kButtonSize(75, 23);
// Never smaller, whatever the controls would allow.
constexpr QSize kMinimumSize(194, 130);

// How scan-answer events take records (why, in module_event_gate.h): 5 ms
// batches, so input and timers get their turn between them; while a burst is
// still arriving, for its first 500 ms (20,000 answers arrive in about
// 240 ms), none, and another look every kAnswerPause.
constexpr ModuleEventGate::BatchBudgets kAnswerBudgets{std::chrono::milliseconds(5),
                                                       std::chrono::milliseconds(500)};
constexpr std::chrono::milliseconds kAnswerPause(1);
// Answers listed at once: each list costs a pass over the table's order, so
// a batch lists as few times as it can while one list still takes only a
// part of its budget.
constexpr std::size_t kListedAtOnce = 8192;

// A scan's answers arrive within a second, a flood of them too; the kernel's
// drop count is looked at that often for a while after each scan.
constexpr std::chrono::milliseconds kDropLook(500);
constexpr std::chrono::seconds kDropWatch(5);
// After the second a request's count goes down at.
constexpr std::chrono::milliseconds kTickSlack(20);

NoticeModule ModuleOfChange(const JournalEntry& entry) {
    NoticeModule module;
    module.hostname = entry.before.hostname.value_or("");
    module.mac = FormatMac(entry.mac);
    if (entry.before.ip) module.ip = FormatAddress(*entry.before.ip);
    return module;
}

int WholeSeconds(std::chrono::steady_clock::duration d) {
    // Rounded up: "1 s left" until the wait is over.
    return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(d).count());
}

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
      moduleList_(new CModuleListCtrl(this)),
      notices_(new CNoticeLine(this)),
      filterBar_(new CModuleFilterBar(*moduleList_, this)),
      settingsButton_(new QPushButton(Translated(text::kSettingsButton), this)),
      scanButton_(new QPushButton(Translated(text::kScanButton), this)),
      exitButton_(new QPushButton(Translated(text::kExitButton), this)),
      aboutAction_(new QAction(Translated(text::kAboutEntry), this)),
      refreshTimer_(new QTimer(this)),
      answerPause_(new QTimer(this)),
      pendingTick_(new QTimer(this)),
      dropLook_(new QTimer(this)),
      emptyHint_(new CEmptyTableHint(*moduleList_)),
      exitButtonText_(Translated(text::kExitButton)),
      answerMessages_([this](AnswerMessage message) {
          ShowMessage(options_.answerMessage, this, Translated(text::kCaptionWarning),
                      Translated(AnswerMessageText(message)), MessageIcon::Exclamation);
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
    // Enter anywhere but on a selected row presses Scan, also while another
    // button has the focus; Space presses the button with the focus.
    settingsButton_->setAutoDefault(false);
    exitButton_->setAutoDefault(false);

    LayOutControls();
    // The table has the focus first: Enter there configures the selected module, or scans.
    moduleList_->setFocus();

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
    pendingTick_->setSingleShot(true);
    pendingTick_->setTimerType(Qt::PreciseTimer);
    connect(pendingTick_, &QTimer::timeout, this, &CMainDialog::TellTimeLeft);
    dropLook_->setInterval(kDropLook);
    connect(dropLook_, &QTimer::timeout, this, &CMainDialog::LookForDrops);
    connect(moduleList_, &CModuleListCtrl::ChangeBegun, this, &CMainDialog::OnChangeBegun);
    connect(moduleList_, &CModuleListCtrl::ChangeFinished, this, &CMainDialog::OnChangeFinished);
    // On the responder's worker: the newest notice is shown on the window
    // thread, through one queued call however many refusals come meanwhile. The
    // worker ends before the window goes, and a call queued for a window gone is dropped.
    dhcpResponder_.SetRefusalObserver([this](const DhcpRefusal& refusal) {
        if (!dhcpNotice_.Offer(refusal)) return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                notices_->Show(
                    Translated(Message(text::kDhcpNotice)
                                   .Verbatim(DhcpRefusalText(dhcpNotice_.Take()).toStdString())));
            },
            Qt::QueuedConnection);
    });
}

CMainDialog::~CMainDialog() { OnDestroy(); }

void CMainDialog::SetExitButtonText(const QString& text) { exitButtonText_ = text; }

void CMainDialog::SetHandOffMode(bool handOff) { moduleList_->SetSeveralSelectable(!handOff); }

void CMainDialog::ShowNotice(const QString& text) { notices_->Show(text); }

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
        ShowMessage(options_.answerMessage, this, Translated(text::kCaptionWarning),
                    Translated(text::kIncorrectLibraryVersion), MessageIcon::Exclamation);
        done(kCancel);
        return false;
    }
    if (!BindLibrary(libraryPath, library_)) {
        ShowMessage(options_.answerMessage, this, Translated(text::kCaptionError),
                    Translated(text::kErrorLoadingLibrary), MessageIcon::Error);
        done(kCancel);
        return false;
    }
    libraryBound_ = true;
    // Only a window that will show takes its place on the screen.
    RestoreWindowGeometry(*this, Scaled(kClientSize, LayoutScaleFor(font())));

    // Every column the tool knows, as the user last arranged them; the first
    // seven are the ones of text::kModuleColumns.
    moduleList_->AddColumns(ColumnSpec());
    moduleList_->ApplyColumnLayout(LoadColumnLayout(kModuleColumnCount));
    connect(moduleList_, &CModuleListCtrl::ColumnLayoutChanged, this,
            [this] { SaveColumnLayout(moduleList_->CurrentColumnLayout()); });
    // The library opened its endpoint on any address when it was loaded; the
    // settings decide which endpoints it has from now on.
    if (!adapterSource_(adapterSettings_)) {
        ShowMessage(options_.answerMessage, this, Translated(text::kCaptionError),
                    Translated(text::kNoAdapterList), MessageIcon::Error);
    }
    LoadSettings(adapterSettings_, SettingsFilePath());
    refreshSeconds_ = LoadRefreshPeriod(RefreshFilePath());
    const QString adapterTrouble = ApplyAdapterChoice();
    WarnOnceOfSmallReceiveBuffer();
    moduleList_->SetFindingContext({SystemAdapterSubnets(), false});
    library_.registerCallBackWithContext(&CMainDialog::ForwardModuleEvent, this);
    library_.start();
    moduleList_->ClearModuleTable();
    SendScan();
    ApplyLiveView();
    // After the scan, so the other adapters' modules are listed meanwhile.
    ShowAdapterTrouble(adapterTrouble);
    return true;
}

void CMainDialog::ForwardModuleEvent(std::int32_t kind, const MacAddress* mac, void* window) {
    // The window stays until the engine is stopped, which waits for this call.
    auto* target = static_cast<CMainDialog*>(window);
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
    const auto listTaken = [&] {
        moduleList_->AddModuleAnswers(taken_);
        taken_.clear();
    };
    const ModuleEventGate::TakeRecord takeRecord = [&] {
        // Straight into its place: a record is 448 bytes, and a burst brings tens of thousands.
        ScanResponse& record = taken_.emplace_back();
        if (library_.getResponse(&record) == 0) {
            taken_.pop_back();
            return false;
        }
        if (taken_.size() >= kListedAtOnce) listTaken();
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
                // Nothing owed: the room a burst's batches used goes back.
                std::vector<ScanResponse>().swap(taken_);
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
    const std::optional<Message> contradiction =
        moduleList_->RecordChangeOutcome(event.mac, event.kind);
    if (contradiction) notices_->Show(Translated(*contradiction));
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
            SendScan();
        }
        return;
    }
    // "Assign addresses..." shows each module's outcome in its own rows.
    const bool shownInPlace = moduleList_->AssignmentOpen();
    switch (event.kind) {
        case VEMO_EVENT_RECONFIGURED:
            moduleList_->ClearModuleTable();
            SendScan();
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
    if (libraryBound_) SendScan();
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
    const QString adapterTrouble = ApplyAdapterChoice();
    WarnOnceOfSmallReceiveBuffer();
    moduleList_->ClearModuleTable();
    SendScan();
    if (settings.enableDhcp && !dhcpResponder_.IsEnabled()) {
        if (!dhcpResponder_.Start()) {
            ShowMessage(options_.answerMessage, this, QString::fromUtf8(text::kProgramName),
                        Translated(text::kDhcpInitFailed), MessageIcon::Exclamation);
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
    SendScan();
}

QString CMainDialog::ApplyAdapterChoice() {
    const AdapterChoiceOutcome outcome =
        fl::ApplyAdapterChoice(adapterSettings_, library_.setNetworkDevice);
    emptyHint_->SetHint(Translated(EmptyTableHint(ScannedAdapters(adapterSettings_, outcome))));
    QStringList lines;
    for (const Message& line :
         AdapterChoiceMessage(adapterSettings_, outcome, ProbeAdapterTrouble)) {
        lines << Translated(line);
    }
    return lines.join(QLatin1Char('\n'));
}

void CMainDialog::ShowAdapterTrouble(const QString& message) {
    if (message.isEmpty()) return;
    notices_->Show(message);
}

void CMainDialog::SendScan() {
    library_.sendModuleScan();
    // Counted from this scan on; the count of the scan before it was told already.
    dropsAtScan_ = ReadUdpReceiveBufferErrors();
    dropsTold_ = 0;
    dropWatchEnd_ = std::chrono::steady_clock::now() + kDropWatch;
    if (dropsAtScan_) dropLook_->start();
}

void CMainDialog::LookForDrops() {
    const std::optional<std::uint64_t> now = ReadUdpReceiveBufferErrors();
    if (std::chrono::steady_clock::now() >= dropWatchEnd_) dropLook_->stop();
    if (!now || !dropsAtScan_ || *now <= *dropsAtScan_ + dropsTold_) return;
    const bool first = dropsTold_ == 0;
    dropsTold_ = *now - *dropsAtScan_;
    const QString notice = Translated(DroppedAnswersNotice(dropsTold_, bufferGranted_));
    // One notice a scan, its count kept up to date.
    if (first) {
        notices_->Show(notice);
    } else {
        notices_->Reword(notice);
    }
}

void CMainDialog::OnChangeBegun(const JournalEntry& entry) {
    // "Assign addresses..." shows each module's wait in its own rows.
    if (moduleList_->AssignmentOpen()) return;
    pendingModule_ = ModuleOfChange(entry);
    pendingMac_ = entry.mac;
    pendingEnd_ = std::chrono::steady_clock::now() + moduleList_->AnswerWait();
    notices_->Show(Translated(PendingRequestNotice(
        pendingModule_, WholeSeconds(pendingEnd_ - std::chrono::steady_clock::now()))));
    waitTold_ = true;
    pendingTick_->start(moduleList_->AnswerWait() % std::chrono::seconds(1) + kTickSlack);
}

void CMainDialog::TellTimeLeft() {
    const auto left = pendingEnd_ - std::chrono::steady_clock::now();
    const int seconds = WholeSeconds(left);
    notices_->Reword(Translated(PendingRequestNotice(pendingModule_, seconds)));
    // The next look just after the count goes down, so no second is told twice or skipped.
    const auto untilNext = left - (std::chrono::seconds(seconds) - std::chrono::seconds(1));
    pendingTick_->start(std::chrono::ceil<std::chrono::milliseconds>(untilNext) + kTickSlack);
}

void CMainDialog::OnChangeFinished(const MacAddress& mac, const QString& outcome) {
    const bool told = waitTold_ && SameMac(mac, pendingMac_);
    waitTold_ = false;
    pendingTick_->stop();
    if (!told) return;
    if (outcome == QLatin1String(kOutcomeNoAnswer)) {
        // Ended early by the next request, whose wait is told next.
        if (std::chrono::steady_clock::now() + kTickSlack < pendingEnd_) return;
        const int waited = WholeSeconds(moduleList_->AnswerWait());
        notices_->Show(Translated(NoAnswerNotice(pendingModule_, waited)));
    } else if (outcome == QLatin1String(text::kInvalidPassword.english)) {
        // The box says it as before; the notice offers the typed values again.
        OfferConfigureAgain(RefusedPasswordNotice(pendingModule_), pendingModule_, mac);
    } else {
        notices_->Show(Translated(AnswerNotice(pendingModule_, outcome.toStdString())));
    }
}

void CMainDialog::OfferConfigureAgain(const Message& notice, const NoticeModule& module,
                                      const MacAddress& mac) {
    notices_->Show(Translated(notice), Translated(text::kConfigureAgainButton),
                   [this, module, mac] {
                       if (moduleList_->ConfigureAgain(mac)) return;
                       // Still offered, for when a scan lists it again.
                       OfferConfigureAgain(NotListedNotice(module), module, mac);
                   });
}

void CMainDialog::WarnOnceOfSmallReceiveBuffer() {
    if (receiveBufferWarned_ || library_.getReceiveBufferSize == nullptr) return;
    const std::int32_t granted = library_.getReceiveBufferSize();
    bufferGranted_ = granted;
    if (!ReceiveBufferTooSmall(granted)) return;
    receiveBufferWarned_ = true;
    notices_->Show(Translated(ReceiveBufferWarning(granted)));
}

void CMainDialog::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CMainDialog::LayOutControls() {
    const LayoutScale scale = LayoutScaleFor(font());
    // The buttons keep their size and their distance from the lower right
    // corner; the filter takes the rest of their row, the table all the rest
    // but the notice line between them, shown once there is a notice.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(ScaledX(kButtonSpacing, scale));
    buttons->addWidget(filterBar_, 1);
    for (QPushButton* button : {settingsButton_, scanButton_, exitButton_}) {
        // At least the design size; wider where a larger font's text needs it.
        button->setMinimumSize(Scaled(kButtonSize, scale));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(ScaledX(kMargins.left(), scale), ScaledY(kMargins.top(), scale),
                               ScaledX(kMargins.right(), scale), ScaledY(kMargins.bottom(), scale));
    layout->setSpacing(ScaledY(kTableToButtons, scale));
    layout->addWidget(moduleList_, 1);
    layout->addWidget(notices_);
    layout->addLayout(buttons);
    // What the controls need at this font, and never below the window's own minimum.
    setMinimumSize(layout->minimumSize().expandedTo(kMinimumSize));
    resize(Scaled(kClientSize, scale).expandedTo(minimumSize()));
}

void CMainDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    done(kOk);
}

void CMainDialog::reject() {}

void CMainDialog::done(int result) {
    // Where the user left it, for the next start; a window that never showed changes nothing.
    if (isVisible()) SaveWindowGeometry(*this);
    QDialog::done(result);
    OnDestroy();
}

void CMainDialog::OnDestroy() {
    if (ended_) return;
    ended_ = true;
    // The library forgets this window; an event already being delivered is
    // waited for by the stop below, and what it posted is removed after it.
    if (libraryBound_) library_.registerCallBackWithContext(nullptr, nullptr);
    refreshTimer_->stop();
    answerPause_->stop();
    pendingTick_->stop();
    dropLook_->stop();
    // The table ends its request as it goes, after this window's members.
    disconnect(moduleList_, nullptr, this, nullptr);
    dhcpResponder_.Stop();
    moduleList_->ClearModuleTable();
    if (libraryBound_) {
        UnbindLibrary(library_);  // stops the engine, then unloads the library
        libraryBound_ = false;
    }
    QCoreApplication::removePostedEvents(this, ModuleEventMessage::kType);
}

}  // namespace fl
