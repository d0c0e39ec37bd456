// The list control's copy and export: the clipboard takes the selected rows'
// or a cell's texts, a file the shown rows through vemo's own writer.
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QSaveFile>
#include <string>
#include <vector>

#include "core/module_export.h"
#include "core/strings.h"
#include "platform/disk_sync.h"
#include "ui/message_box.h"
#include "ui/module_list_ctrl.h"
#include "ui/module_table_model.h"
#include "ui/translated.h"

namespace fl {

void CModuleListCtrl::CopyRows(const std::vector<int>& rows) {
    // As the table shows them: the shown columns, in their order.
    const std::vector<int> shown = CurrentColumnLayout().shown;
    std::string lines;
    for (const int row : rows) {
        if (row < 0 || row >= RowCount()) continue;
        if (!lines.empty()) lines += '\n';
        lines += TabSeparatedCells(model_->Table(), static_cast<std::size_t>(TableRow(row)), shown);
    }
    if (lines.empty()) return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(lines));
}

void CModuleListCtrl::CopyCell(int row, int column) {
    if (row < 0 || row >= RowCount()) return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(RowText(row, column)));
}

void CModuleListCtrl::ExportList() {
    const QString csv = Translated(text::kExportCsvFilter);
    const QString json = Translated(text::kExportJsonFilter);
    QFileDialog dialog(window(), Translated(text::kExportTitle));
    // The same dialog on every desktop, and one the tests can answer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({csv, json});
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, json](const QString& filter) {
        dialog.setDefaultSuffix(filter == json ? QStringLiteral("json") : QStringLiteral("csv"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;

    const QString path = dialog.selectedFiles().front();
    const ExportFormat chosen =
        dialog.selectedNameFilter() == json ? ExportFormat::Json : ExportFormat::Csv;
    std::vector<ScanResponse> shown;
    shown.reserve(static_cast<std::size_t>(RowCount()));
    for (int row = 0; row < RowCount(); ++row) shown.push_back(RecordAt(row));
    const std::string bytes =
        FormatModuleExport(ListInExportOrder(shown), ExportFormatFor(path.toStdString(), chosen));

    // Written whole or not at all: a file that was there stays as it was on
    // failure. QSaveFile's write only fills its buffer, and commit() renames
    // over the old file whether or not writing the buffer out or syncing it
    // failed (a full disk), so both are done and checked before it.
    // Not committed, the temporary file is removed as file ends.
    QSaveFile file(path);
    const auto size = static_cast<qint64>(bytes.size());
    std::string error;
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes.data(), size) == size && file.flush();
    if (!written) error = file.errorString().toStdString();
    if (written && SyncToDisk(file.handle(), error) && file.commit()) return;
    if (error.empty()) error = file.errorString().toStdString();
    const Message reason =
        std::move(Message(text::kExportFailed).Verbatim(path.toStdString()).Verbatim(error));
    ShowMessage(answerMessage_, window(), Translated(text::kCaptionError), Translated(reason),
                MessageIcon::Error);
}

}  // namespace fl
