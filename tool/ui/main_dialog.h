// The tool's main window: the module table and the buttons "Settings", "Scan"
// and "Exit" (or "OK" when the tool runs as a module picker).
//
// Opening it checks, binds and starts the discovery library and sends the
// first scan; the library's events reach it as posted events and every table
// change happens on the window thread. Scan answers don't post one event each:
// one outstanding event takes them in batches, so a flood can't pile up events.
// Ending it stops and unloads the library.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/answer_messages.h"
#include "core/latest_notice.h"
#include "core/module_event.h"
#include "core/module_event_gate.h"
#include "core/window_notices.h"
#include "dhcp/dhcp_responder.h"
#include "platform/library_binding.h"
#include "settings/adapter_settings.h"
#include "settings/change_journal.h"
#include "ui/tool_options.h"
#include "vemo/vemo.h"

class QAction;
class QPushButton;
class QTimer;

namespace fl {

class CEmptyTableHint;
class CModuleFilterBar;
class CModuleListCtrl;
class CNoticeLine;

class CMainDialog : public QDialog {
    Q_OBJECT
  public:
    // What the modal run gives back.
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    // library: bound when the window opens, emptied when it ends; it must
    // outlive the window, which hands it to the module table's actions.
    explicit CMainDialog(LibraryBinding& library, ToolOptions options = {},
                         QWidget* parent = nullptr);
    ~CMainDialog() override;

    // The text of the exit button ("Exit", or "OK" for a module picker); set before exec().
    void SetExitButtonText(const QString& text);
    // A module picker (the hand-off) keeps one selected row, and so offers
    // nothing for several; the normal window lets several rows be selected.
    void SetHandOffMode(bool handOff);

    // Opens the window (OnInitDialog) and runs it modally: kOk, or kCancel when
    // the library has the wrong version or can't be bound (the window then never shows).
    int exec() override;

    // The window's start-up: library check and binding, columns, event hand-over,
    // engine start, first scan. False (and the window ended with kCancel) when
    // the library can't be used. exec() calls it; tests may call it before show().
    bool OnInitDialog();

    // The IP and MAC texts of the row selected when "Exit"/"OK" was pressed,
    // at most 17 characters each; empty when none was selected or the window was closed.
    [[nodiscard]] const char* SelectedIp() const { return selectedIp_.data(); }
    [[nodiscard]] const char* SelectedMac() const { return selectedMac_.data(); }

    [[nodiscard]] CModuleListCtrl* ModuleList() const { return moduleList_; }
    [[nodiscard]] CModuleFilterBar* FilterBar() const { return filterBar_; }
    [[nodiscard]] CNoticeLine& Notices() const { return *notices_; }
    // Tells text in the window's notice line; also before the window opens.
    void ShowNotice(const QString& text);

    // Fills the adapter list at start-up; false when the list can't be built.
    // The system's interfaces unless a test sets another source before OnInitDialog.
    using AdapterSource = std::function<bool(AdapterSettings&)>;
    void SetAdapterSource(AdapterSource source) { adapterSource_ = std::move(source); }

    [[nodiscard]] bool DhcpResponderEnabled() const { return dhcpResponder_.IsEnabled(); }
    // Seconds between the live view's scans; 0 while it is off.
    [[nodiscard]] int RefreshSeconds() const { return refreshSeconds_; }

    // The library's callback, on its receive thread, registered with its
    // window as the context: counts a scan answer and posts an event to the
    // window when it has none outstanding for answers; posts every event of
    // another kind. Touches nothing else.
    static void ForwardModuleEvent(std::int32_t kind, const MacAddress* mac, void* window);

  protected:
    bool event(QEvent* event) override;
    // Closing the window ends it like OK, without taking the selection.
    void closeEvent(QCloseEvent* event) override;
    // Escape and every other cancel request leave the window open.
    void reject() override;
    // Every end of the window passes here: the library is stopped and unloaded.
    void done(int result) override;

  private:
    void OnScan();
    void OnExit();
    // Opens the Settings dialog.
    void OnSettings();
    void OnAbout();
    void OnModuleEvent(const PackedModuleEvent& packed, std::uint64_t answersBefore);
    // Posts a scan-answer event to this window (the gate asked for it).
    void PostAnswerEvent(const MacAddress& mac);
    // Opens the endpoints as the settings say and tells the empty table's
    // hint which adapters are scanned. Gives the message that names the
    // adapters that can't be used and why; empty when all could.
    QString ApplyAdapterChoice();
    // That message in the notice line, unless it is empty.
    void ShowAdapterTrouble(const QString& message);
    // Sends a scan and watches the kernel's drop count for its answers a while.
    void SendScan();
    // Tells in the notice line how many datagrams were dropped since the scan.
    void LookForDrops();
    // A configure request's wait, its seconds left and its end, in the notice line.
    void OnChangeBegun(const JournalEntry& entry);
    void TellTimeLeft();
    void OnChangeFinished(const MacAddress& mac, const QString& outcome);
    // Tells notice with the button that opens the configure dialog with
    // what was typed for mac's module.
    void OfferConfigureAgain(const Message& notice, const NoticeModule& module,
                             const MacAddress& mac);
    // The table over the row of the filter and the buttons; the minimum
    // size the controls need at the window's font.
    void LayOutControls();
    void OnDestroy();
    // Starts or stops the live view's timer and rows as refreshSeconds_ says.
    void ApplyLiveView();
    // The live view's tick: ends the scan round and sends the next scan,
    // leaving the table as it is.
    void OnRefresh();
    // Once per run: tells the user in the notice line when the kernel
    // granted the library's sockets too small a receive buffer for a large segment.
    void WarnOnceOfSmallReceiveBuffer();

    LibraryBinding& library_;
    ToolOptions options_;

    // Made in the order Tab visits them, as they stand in the window.
    CModuleListCtrl* moduleList_;
    CNoticeLine* notices_;
    CModuleFilterBar* filterBar_;
    QPushButton* settingsButton_;
    QPushButton* scanButton_;
    QPushButton* exitButton_;
    QAction* aboutAction_;
    QTimer* refreshTimer_;
    // Between two looks at a burst that is still arriving.
    QTimer* answerPause_;
    // Ticks while a configure request's answer is awaited, for its time left.
    QTimer* pendingTick_;
    // Looks at the kernel's drop count for a while after each scan.
    QTimer* dropLook_;
    CEmptyTableHint* emptyHint_;
    int refreshSeconds_ = 0;
    QString exitButtonText_;
    std::array<char, 18> selectedIp_{};
    std::array<char, 18> selectedMac_{};

    bool initialised_ = false;
    bool libraryBound_ = false;
    bool ended_ = false;
    bool receiveBufferWarned_ = false;
    std::int32_t bufferGranted_ = 0;  // the receive buffer granted, 0 when not known

    // The kernel's drop count when the last scan went out, and how many
    // drops since were told; nothing when it can't be read.
    std::optional<std::uint64_t> dropsAtScan_;
    std::uint64_t dropsTold_ = 0;
    std::chrono::steady_clock::time_point dropWatchEnd_{};
    // The configure request whose wait the notice line tells, while it does.
    bool waitTold_ = false;
    NoticeModule pendingModule_;
    MacAddress pendingMac_{};
    std::chrono::steady_clock::time_point pendingEnd_{};

    // Scan answers announced by the library and taken by this window.
    ModuleEventGate eventGate_;
    // The records taken and not yet listed; kept between the events of a
    // burst, so its batches don't grow a new one each. Empty outside a take.
    std::vector<ScanResponse> taken_;
    // The boxes that answers raise, one at a time.
    AnswerMessageQueue answerMessages_;

    // The adapter list and the choice of the adapter broadcasts leave through.
    AdapterSettings adapterSettings_;
    AdapterSource adapterSource_;
    // What the DHCP responder refused last, on its way to the notice line.
    LatestNotice<DhcpRefusal> dhcpNotice_;
    // Off at every start; its worker ends before the window object goes away.
    DhcpResponder dhcpResponder_;
};

}  // namespace fl
