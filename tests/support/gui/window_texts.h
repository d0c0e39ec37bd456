// What the tests of the window's languages read: the catalog's entries (from
// the translation files lupdate writes, which hold every one) and every text
// a window and its children show.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <vector>

#include "standin_window_test.h"

namespace fl {
class CConfigureDialog;
}

namespace fl::test {

struct CatalogEntry {
    QByteArray context;
    QByteArray english;
};

// Every entry of the catalog, in the order of the translation files.
std::vector<CatalogEntry> CatalogEntries();

// Titles, labels, button and group texts, placeholders, tool tips, accessible
// names and descriptions, and the headings of item views, of widget and of
// every widget inside it; empty texts left out.
std::vector<QString> ShownTexts(const QWidget& widget);

// The main window over the scripted stand-in with one module listed, and
// the configure dialog of that module, as a user opens them.
class LanguageWindowTest : public StandinWindowTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The texts the configure dialog shows while it is open; fails the test
    // when it does not open within its wait.
    std::vector<QString> ConfigureDialogTexts();

    std::unique_ptr<CMainDialog> window;
};

}  // namespace fl::test
