#include "ui/column_layout_store.h"

#include <QSettings>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

#include "core/module_fields.h"

namespace fl {
namespace {

// The file another part of the window keeps its size and place in.
class WindowSettings : public QSettings {
  public:
    WindowSettings()
        : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("fendal-ladrin"),
                    QStringLiteral("window")) {}
};

constexpr const char* kShownKey = "columns/shown";
constexpr const char* kWidthsGroup = "columns/widths";

}  // namespace

ColumnLayout LoadColumnLayout(int columnCount) {
    WindowSettings settings;
    std::vector<std::string> shown;
    for (const QString& key : settings.value(QLatin1String(kShownKey)).toStringList())
        shown.push_back(key.toStdString());
    std::vector<std::pair<std::string, int>> widths;
    settings.beginGroup(QLatin1String(kWidthsGroup));
    for (const QString& key : settings.childKeys()) {
        bool number = false;
        const int width = settings.value(key).toInt(&number);
        if (number) widths.emplace_back(key.toStdString(), width);
    }
    settings.endGroup();
    return ReadColumnLayout(shown, widths, columnCount);
}

void SaveColumnLayout(const ColumnLayout& layout) {
    WindowSettings settings;
    QStringList shown;
    for (const std::string& key : ShownColumnKeys(layout)) shown << QString::fromStdString(key);
    settings.setValue(QLatin1String(kShownKey), shown);
    settings.remove(QLatin1String(kWidthsGroup));
    settings.beginGroup(QLatin1String(kWidthsGroup));
    for (const auto& [column, width] : layout.widths)
        settings.setValue(QString::fromLatin1(FieldOf(column).key), width);
    settings.endGroup();
}

}  // namespace fl
