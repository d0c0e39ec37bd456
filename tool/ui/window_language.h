// The window's language: the tool's translation for the first of the user's
// languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) that it has one for, and
// Qt's own for the same language, so that standard buttons and dialogs read
// alike. English, C and POSIX stop the search: the catalog is English.
#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

namespace fl {

class WindowLanguage {
  public:
    // Installs the translators for languages (as QLocale::uiLanguages() names
    // them); removes them again when destroyed.
    explicit WindowLanguage(const QStringList& languages);
    ~WindowLanguage();
    WindowLanguage(const WindowLanguage&) = delete;
    WindowLanguage& operator=(const WindowLanguage&) = delete;

    // "de", "zh_CN", ...; empty while the window speaks English.
    [[nodiscard]] QString Language() const { return language_; }
    // The tool's translator, empty while the window speaks English.
    [[nodiscard]] const QTranslator& ToolTranslator() const { return tool_; }

  private:
    QTranslator tool_;
    QTranslator qt_;
    QString language_;
    bool qtInstalled_ = false;
};

// Where the tool's .qm files lie: built into the program.
inline constexpr const char* kTranslationsFolder = ":/translations";

}  // namespace fl
