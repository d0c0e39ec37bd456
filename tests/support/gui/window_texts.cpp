#include "window_texts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QXmlStreamReader>

#include "modal_answerer.h"
#include "scan_response_builder.h"
#include "table_clicks.h"
#include "ui/configure_dialog.h"
#include "ui/main_dialog.h"
#include "ui/module_list_ctrl.h"

namespace fl::test {
namespace {

constexpr int kOpenWaitMs = 5000;

void AddIfShown(std::vector<QString>& texts, const QString& text) {
    if (!text.isEmpty()) texts.push_back(text);
}

void AddOwnTexts(std::vector<QString>& texts, const QWidget& widget) {
    AddIfShown(texts, widget.windowTitle());
    AddIfShown(texts, widget.toolTip());
    AddIfShown(texts, widget.accessibleName());
    AddIfShown(texts, widget.accessibleDescription());
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) AddIfShown(texts, label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        AddIfShown(texts, button->text());
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget))
        AddIfShown(texts, group->title());
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget)) {
        AddIfShown(texts, field->placeholderText());
    }
    if (const auto* header = qobject_cast<const QHeaderView*>(&widget)) {
        if (header->model() == nullptr) return;
        for (int section = 0; section < header->count(); ++section) {
            AddIfShown(texts,
                       header->model()->headerData(section, header->orientation()).toString());
        }
    }
}

}  // namespace

std::vector<CatalogEntry> CatalogEntries() {
    QFile file(QStringLiteral(FL_TRANSLATIONS_DIR "/fendal-ladrin_de.ts"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    std::vector<CatalogEntry> entries;
    QXmlStreamReader xml(&file);
    QByteArray context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("name")) context = xml.readElementText().toUtf8();
        if (xml.name() == QLatin1String("source")) {
            entries.push_back({context, xml.readElementText().toUtf8()});
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return entries;
}

std::vector<QString> ShownTexts(const QWidget& widget) {
    std::vector<QString> texts;
    AddOwnTexts(texts, widget);
    for (const QWidget* child : widget.findChildren<QWidget*>()) AddOwnTexts(texts, *child);
    return texts;
}

void LanguageWindowTest::SetUp() {
    StandinWindowTest::SetUp();
    static const ScanResponse module = ConfigurableModule(0x5E, Ipv4(192, 168, 0, 20)).Build();
    control_.addModule(&module);
    ASSERT_NO_FATAL_FAILURE(window = OpenWindow());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ModuleList()->RowCount() == 1; }, kOpenWaitMs))
        << "the module listed";
}

void LanguageWindowTest::TearDown() {
    window.reset();
    StandinWindowTest::TearDown();
}

std::vector<QString> LanguageWindowTest::ConfigureDialogTexts() {
    std::vector<QString> texts;
    ModalAnswerer answer;
    answer.Next<CConfigureDialog>([&texts](CConfigureDialog& dialog) {
        texts = ShownTexts(dialog);
        dialog.reject();
    });
    CModuleListCtrl& table = *window->ModuleList();
    DoubleClick(table, CellCenter(table, 0, kColumnMac));
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.Seen<CConfigureDialog>() == 1; }, kOpenWaitMs))
        << "the configure dialog opened";
    return texts;
}

}  // namespace fl::test
