#include "ui/module_actions.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "core/configure_request.h"
#include "core/dhcp_choice.h"
#include "core/module_cells.h"
#include "core/module_name.h"
#include "core/record_lookup.h"
#include "core/strings.h"
#include "platform/address_probe.h"
#include "settings/change_journal.h"
#include "settings/settings_path.h"
#include "ui/assign_addresses_dialog.h"
#include "ui/configure_dialog.h"
#include "ui/history_dialog.h"
#include "ui/module_list_ctrl.h"
#include "ui/translated.h"

namespace fl {
namespace {

// Long enough for a host on the segment to answer; the window waits that long after Set.
constexpr std::chrono::milliseconds kProbeTimeout{500};

}  // namespace

// Goes by the MAC text the row displays, not by its position among the records, so sorting the
// table doesn't matter. Callers take an empty result as nothing to do.
std::optional<ScanResponse> CModuleListCtrl::FindRecordForRow(int row) const {
    return FindRecordForMacText(Records(), RowText(row, kColumnMac));
}

// The empty function means no prefill: the dialog starts from the record's own values.
void CModuleListCtrl::ConfigureModule(int row) { ConfigureModuleWith(row, {}); }

namespace {

// Sets the valid flag along with the value, since the current record may have lacked it. Without
// an earlier value, both stay untouched.
void Restore(const std::optional<std::uint32_t>& earlier, std::uint32_t& value,
             std::uint8_t& valid) {
    if (!earlier) return;
    value = *earlier;
    valid = 1;
}

// The earlier values over the dialog's input; what was not known then stays as it is now.
void RestoreValues(const JournalValues& earlier, ConfigureDialogValues& values) {
    Restore(earlier.ip, values.ipAddress, values.ipAddressValid);
    Restore(earlier.mask, values.subnetMask, values.subnetMaskValid);
    Restore(earlier.gateway, values.gateway, values.gatewayValid);
    Restore(earlier.dns1, values.primaryDns, values.primaryDnsValid);
    Restore(earlier.dns2, values.secondaryDns, values.secondaryDnsValid);
    if (earlier.hostname && earlier.hostname->size() < sizeof values.hostnameText) {
        std::memcpy(values.hostnameText, earlier.hostname->c_str(), earlier.hostname->size() + 1);
        values.hostnameValid = 1;
    }
    if (earlier.dhcp) values.dhcpChoice = RadioIndexOf(DhcpChoiceOf(*earlier.dhcp));
}

// Drops the read error, so callers can't tell an unreadable journal from an empty one.
std::vector<JournalEntry> JournalOrNothing() {
    std::string error;
    std::optional<JournalContents> journal = ReadJournal(ChangeJournalPath(), error);
    return journal ? std::move(journal->entries) : std::vector<JournalEntry>{};
}

}  // namespace

bool CModuleListCtrl::ConfigureAgain(const MacAddress& mac) {
    if (!typed_ || !SameMac(typed_->first, mac)) return false;
    const int row = RowShowingMac(FormatMac(mac));
    if (row < 0) return false;
    const ConfigureDialogValues typed = typed_->second;
    ConfigureModuleWith(row, [&typed](ConfigureDialogValues& values) {
        // Whether the Password field opens stays the module's own answer's.
        const int passwordProtected = values.passwordProtected;
        values = typed;
        values.passwordProtected = passwordProtected;
    });
    return true;
}

void CModuleListCtrl::RestorePreviousSettings(int row) {
    const std::optional<ScanResponse> record = FindRecordForRow(row);
    if (!record) return;
    const std::optional<JournalValues> earlier =
        ValuesBeforeLastChange(JournalOrNothing(), record->mac);
    if (!earlier) {
        ShowMessage(answerMessage_, window(), QString::fromUtf8(text::kProgramName),
                    Translated(text::kNoEarlierSettings), MessageIcon::Information);
        return;
    }
    ConfigureModuleWith(
        row, [&earlier](ConfigureDialogValues& values) { RestoreValues(*earlier, values); });
}

void CModuleListCtrl::ShowHistory(int row) {
    CHistoryDialog history(window(), JournalOrNothing(),
                           QString::fromStdString(RowText(row, kColumnMac)),
                           [this](const MacAddress& mac) -> std::optional<std::string> {
                               const ScanResponse* record = Table().Find(mac);
                               return record != nullptr ? ReportedHostName(*record) : std::nullopt;
                           });
    history.exec();
}

void CModuleListCtrl::ConfigureModuleWith(int row,
                                          const std::function<void(ConfigureDialogValues&)>& fill) {
    CConfigureDialog dialog(window(), answerMessage_);
    // A copy: the table may be cleared or extended while the dialog is open.
    const std::optional<ScanResponse> record = FindRecordForRow(row);
    if (!record) return;
    // The title's own text first, then the name people know the module by.
    dialog.moduleNameSuffix = QString::fromStdString(ModuleNameSuffix(*record));
    dialog.title = Translated(Message(text::kConfigureTitle).Verbatim(RowText(row, kColumnMac))) +
                   dialog.moduleNameSuffix;
    dialog.values = MakeDialogValues(*record);
    if (fill) fill(dialog.values);
    dialog.checkRequest = [&record](const ConfigureDialogValues& values) {
        return CheckConfigureRequest(*record, values);
    };
    dialog.checkChange = [this, &record](const ConfigureDialogValues& values) {
        return CheckChange(*record, values, MakeChangeContext());
    };
    if (dialog.exec() != QDialog::Accepted) return;
    SendConfigure(*record, dialog.values);
}

// The returned functions may hold this table's pointer, so the context must not outlive the table.
// The journal is read once here and moved into the lambda, not read again for each MAC.
ChangeContext CModuleListCtrl::MakeChangeContext() const {
    ChangeContext context;
    context.listed = Records();
    // A journal that can't be read adds no seeds; the list's own memory still counts.
    std::vector<JournalEntry> journal = JournalOrNothing();
    context.provedWithSeed = [this, journal = std::move(journal)](const MacAddress& mac) {
        return ProvedWithSeed(mac) || JournalShowsSeed(journal, mac);
    };
    context.probe = Probe();
    return context;
}

// A probe set on the table goes before the real network probe.
AddressProbe CModuleListCtrl::Probe() const {
    if (probeAddress_) return probeAddress_;
    return [](std::uint32_t address) { return ProbeAddress(address, kProbeTimeout); };
}

bool CModuleListCtrl::SendConfigure(const ScanResponse& record, ConfigureDialogValues& values) {
    ConfigureRequest request = BuildConfigureRequest(record, values);
    WipeSecrets(values);
    // Kept for another try after a refused password; a new password is a
    // secret too, so its tick goes with it.
    typed_.emplace(record.mac, values);
    typed_->second.changePassword = 0;
    SetPendingRequest(request.mac);
    const bool sent = library_ != nullptr && library_->sendConfigure != nullptr;
    if (sent) {
        BeginChange(MakeJournalEntry(record, request));
        library_->sendConfigure(&request);
    }
    WipeRequest(request);
    return sent;
}

void CModuleListCtrl::AssignAddresses(const std::vector<std::string>& macTexts) {
    // Copies in the table's order: the table may be cleared while the dialog is open.
    std::vector<std::pair<int, ScanResponse>> found;
    for (const std::string& macText : macTexts) {
        const int row = RowShowingMac(macText);
        if (row < 0) continue;
        const std::optional<ScanResponse> record = FindRecordForRow(row);
        if (record) found.emplace_back(row, *record);
    }
    // Modules no longer in the table were skipped above. With fewer than two left, nothing opens.
    if (found.size() < 2) return;
    // MACs found at rows 4, 1 and 3 reach the dialog as 1, 3, 4. No events run between the
    // lookups, so the row numbers belong to one state of the table.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ScanResponse> modules;
    for (auto& [row, record] : found) modules.push_back(record);
    CAssignAddressesDialog dialog(*this, std::move(modules), answerMessage_);
    // Set just while the dialog's event loop runs, when other events can still reach the table.
    assignmentOpen_ = true;
    dialog.exec();
    assignmentOpen_ = false;
}

void CModuleListCtrl::OpenWebInterface(int row) {
    const QString url = QString::fromLatin1(text::kWebInterfaceScheme) +
                        QString::fromStdString(RowText(row, kColumnIp));
    QDesktopServices::openUrl(QUrl(url));
}

void CModuleListCtrl::WinkModule(int row) {
    const std::optional<ScanResponse> record = FindRecordForRow(row);
    if (!record) return;
    const MacAddress mac = record->mac;
    // Both pointers are tested because the library may be unbound. The address passed is that of a
    // local copy, good only during the call.
    if (library_ != nullptr && library_->sendWink != nullptr) library_->sendWink(&mac);
}

void CModuleListCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopyRows(SelectedRows());
        event->accept();
        return;
    }
    // Some window systems turn the Menu key into a context menu event of
    // their own, and none does so for Shift+F10.
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    if (menuKey || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        event->accept();
        ShowKeyboardMenu();
        return;
    }
    // Enter on a selected row configures it, as a double-click does; with no
    // row selected it goes on to the window, whose default button is "Scan".
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        const QModelIndex current = currentIndex();
        if (current.isValid() && selectionModel()->isRowSelected(current.row())) {
            event->accept();
            ConfigureModule(current.row());
            return;
        }
        event->ignore();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CModuleListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // Two pixels from the left edge: a double-click anywhere along a row hits it.
    const QModelIndex index = indexAt(QPoint(2, event->position().toPoint().y()));
    // Below the last row the index is invalid and the double-click does nothing more.
    if (index.isValid()) ConfigureModule(index.row());
}

void ShowModuleMenu(CModuleListCtrl& table, int row, const QPoint& point, MenuOpenedBy openedBy) {
    if (row < 0) return;
    // Events handled while the menu is open may re-sort or clear the table.
    const std::string macText = table.RowText(row, kColumnMac);
    std::vector<std::string> selectedMacs;
    if (table.SeveralSelectable()) {
        for (const int selected : table.SelectedRows()) {
            selectedMacs.push_back(table.RowText(selected, kColumnMac));
        }
    }

    QMenu menu(table.window());
    QAction* configure = menu.addAction(Translated(text::kMenuConfiguration));
    configure->setData(ID_MODULE_CONFIGURATION);
    menu.setDefaultAction(configure);
    menu.addAction(Translated(text::kMenuWebInterface))->setData(ID_MODULE_WEB_INTERFACE);
    menu.addAction(Translated(text::kMenuWink))->setData(ID_MODULE_WINK);
    menu.addAction(Translated(text::kMenuHistory))->setData(ID_MODULE_HISTORY);
    menu.addAction(Translated(text::kMenuRestore))->setData(ID_MODULE_RESTORE);
    if (selectedMacs.size() >= 2) {
        menu.addAction(Translated(text::kMenuAssignAddresses))->setData(ID_MODULE_ASSIGN_ADDRESSES);
    }
    menu.addSeparator();
    menu.addAction(Translated(text::kMenuCopyIp))->setData(ID_MODULE_COPY_IP);
    menu.addAction(Translated(text::kMenuCopyMac))->setData(ID_MODULE_COPY_MAC);
    menu.addSeparator();
    QAction* exportList = menu.addAction(Translated(text::kMenuExportList));
    exportList->setData(ID_MODULE_EXPORT_LIST);
    exportList->setShortcut(QKeySequence(kExportListKey));

    if (openedBy == MenuOpenedBy::Keyboard) {
        // Once the menu shows: showing it clears the entry it would highlight.
        QMetaObject::invokeMethod(
            &menu, [&menu, configure] { menu.setActiveAction(configure); }, Qt::QueuedConnection);
    }
    const QAction* chosen = menu.exec(table.viewport()->mapToGlobal(point));
    if (chosen == nullptr) return;
    // The whole list, whichever row was clicked and whatever became of it.
    if (chosen->data().toInt() == ID_MODULE_EXPORT_LIST) {
        table.ExportList();
        return;
    }
    // The selected modules, whichever of them was clicked.
    if (chosen->data().toInt() == ID_MODULE_ASSIGN_ADDRESSES) {
        table.AssignAddresses(selectedMacs);
        return;
    }
    const int current = table.RowShowingMac(macText);
    if (macText.empty() || current < 0) return;
    switch (chosen->data().toInt()) {
        case ID_MODULE_CONFIGURATION:
            table.ConfigureModule(current);
            break;
        case ID_MODULE_WEB_INTERFACE:
            table.OpenWebInterface(current);
            break;
        case ID_MODULE_WINK:
            table.WinkModule(current);
            break;
        case ID_MODULE_HISTORY:
            table.ShowHistory(current);
            break;
        case ID_MODULE_RESTORE:
            table.RestorePreviousSettings(current);
            break;
        case ID_MODULE_COPY_IP:
            table.CopyCell(current, kColumnIp);
            break;
        case ID_MODULE_COPY_MAC:
            table.CopyCell(current, kColumnMac);
            break;
        default:
            break;
    }
}

void CModuleListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // Taken here in every case, so a click beside the rows opens no other menu either.
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        ShowKeyboardMenu();
        return;
    }
    const QModelIndex index = indexAt(event->pos());
    ShowModuleMenu(*this, index.isValid() ? index.row() : -1, event->pos());
}

void CModuleListCtrl::ShowKeyboardMenu() {
    // The row with the keyboard focus, if it is selected, else the first
    // selected one; the menu opens under it, not where the pointer is.
    const QModelIndex current = currentIndex();
    const int row = current.isValid() && selectionModel()->isRowSelected(current.row())
                        ? current.row()
                        : SelectedRow();
    if (row < 0) return;
    const QRect cell = visualRect(model()->index(row, 0));
    ShowModuleMenu(*this, row, QPoint(cell.left(), cell.bottom()), MenuOpenedBy::Keyboard);
}

}  // namespace fl
