// What a screen reader is told of the main window and each of its dialogs,
// read through the toolkit's accessibility interfaces as a reader reads it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "core/change_checks.h"
#include "core/configure_request.h"
#include "core/strings.h"
#include "scan_response_builder.h"
#include "standin_window_test.h"
#include "ui/about_dialog.h"
#include "ui/assign_addresses_dialog.h"
#include "ui/change_warning_dialog.h"
#include "ui/configure_dialog.h"
#include "ui/history_dialog.h"
#include "ui/main_dialog.h"
#include "ui/module_list_ctrl.h"
#include "ui/settings_dialog.h"

namespace {

using fl::test::Ipv4;

QString Said(QWidget* widget, QAccessible::Text what) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible == nullptr ? QString() : accessible->text(what);
}

QString Name(QWidget* widget) { return Said(widget, QAccessible::Name); }

bool IsControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractItemView*>(widget) != nullptr ||
           qobject_cast<const QGroupBox*>(widget) != nullptr;
}

// The parts a control is made of (a spin box's field, a view's header) are
// announced as the control.
bool InsideACompositeControl(const QWidget* widget, const QWidget* top) {
    for (const QWidget* up = widget->parentWidget(); up != nullptr && up != top;
         up = up->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(up) != nullptr ||
            qobject_cast<const QComboBox*>(up) != nullptr ||
            qobject_cast<const QAbstractItemView*>(up) != nullptr) {
            return true;
        }
    }
    return false;
}

// Every control of window has a name; gives how many were looked at.
int ExpectEveryControlNamed(QWidget& window) {
    int controls = 0;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!IsControl(widget) || InsideACompositeControl(widget, &window)) continue;
        ++controls;
        EXPECT_FALSE(Name(widget).trimmed().isEmpty())
            << window.metaObject()->className() << ": " << widget->metaObject()->className()
            << " \"" << widget->objectName().toStdString() << "\" has no accessible name";
    }
    return controls;
}

template <typename T = QWidget>
T* Child(QWidget& window, const char* name) {
    T* widget = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

ScanResponse Module(std::uint8_t lastMacByte, std::uint32_t ip) {
    return fl::test::ConfigurableModule(lastMacByte, ip).Dhcp(1).Pswd(1).Build();
}

class AccessibilityTest : public fl::test::StandinWindowTest {
  protected:
    void SetUp() override {
        StandinWindowTest::SetUp();
        for (const ScanResponse& module : modules) control_.addModule(&module);
        ASSERT_NO_FATAL_FAILURE(window = OpenWindow());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->ModuleList()->RowCount() == 2; }))
            << "the first scan's rows";
    }
    void TearDown() override {
        window.reset();
        StandinWindowTest::TearDown();
    }
    // A dialog shown, so it is built as the user sees it.
    static void Show(QWidget& dialog) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    const ScanResponse modules[2] = {Module(0x5E, Ipv4(192, 168, 0, 20)),
                                     Module(0x01, Ipv4(192, 168, 0, 30))};
    std::unique_ptr<fl::CMainDialog> window;
};

TEST_F(AccessibilityTest, TheMainWindowNamesItsTableFilterAndButtons) {
    EXPECT_GE(ExpectEveryControlNamed(*window), 6);
    QWidget* table = Child(*window, "moduleTable");
    EXPECT_EQ(Name(table), QString::fromUtf8(fl::text::kModuleTableAccessibleName.english));
    EXPECT_FALSE(Said(table, QAccessible::Description).isEmpty());
    auto* filter = Child<QLineEdit>(*window, "moduleFilter");
    EXPECT_EQ(Name(filter), QString::fromUtf8(fl::text::kFilterAccessibleName.english));
    const QList<QToolButton*> clear = filter->findChildren<QToolButton*>();
    ASSERT_EQ(clear.size(), 1) << "the filter's clear button";
    EXPECT_EQ(Name(clear.front()), QString::fromUtf8(fl::text::kFilterClearAccessibleName.english));
    for (const char* button : {"settingsButton", "scanButton", "exitButton"}) {
        EXPECT_EQ(Name(Child(*window, button)), Child<QAbstractButton>(*window, button)->text());
    }
}

// The fields by their labels, the DHCP pair as DHCP, not as the group around it.
TEST_F(AccessibilityTest, TheConfigureDialogNamesItsFieldsByTheirLabels) {
    fl::CConfigureDialog dialog(window.get());
    dialog.values = fl::MakeDialogValues(modules[0]);
    ASSERT_NO_FATAL_FAILURE(Show(dialog));
    EXPECT_GE(ExpectEveryControlNamed(dialog), 13);
    const struct {
        const char* field;
        const char* name;
    } fields[] = {{"ipAddressField", "IP address"},
                  {"subnetMaskField", "Subnet mask"},
                  {"gatewayField", "Default gateway"},
                  {"primaryDnsField", "Primary DNS"},
                  {"secondaryDnsField", "Secondary DNS"},
                  {"hostnameField", "Hostname"},
                  {"passwordField", "Password"},
                  {"newPasswordField", "New password"},
                  {"dhcpGroup", "DHCP"},
                  {"dhcpOnButton", "DHCP On"},
                  {"dhcpOffButton", "DHCP Off"}};
    for (const auto& f : fields) {
        EXPECT_EQ(Name(Child(dialog, f.field)), QString::fromLatin1(f.name)) << f.field;
    }
}

// The adapter list by its label, whatever adapter it shows; the period by what it is.
TEST_F(AccessibilityTest, TheSettingsDialogNamesTheAdapterListAndThePeriodByWhatTheyAre) {
    fl::CSettings dialog(window.get());
    dialog.settings.adapters[0] = {"eth0", "192.168.0.10"};
    dialog.settings.adapterCount = 1;
    dialog.settings.adapterIndex = 0;
    ASSERT_NO_FATAL_FAILURE(Show(dialog));
    EXPECT_GE(ExpectEveryControlNamed(dialog), 6);
    EXPECT_EQ(Name(Child(dialog, "adapterCombo")),
              QString::fromUtf8(fl::text::kAdapterLabel.english));
    EXPECT_EQ(Name(Child(dialog, "refreshSeconds")),
              QString::fromUtf8(fl::text::kRefreshSecondsAccessibleName.english));
}

TEST_F(AccessibilityTest, TheOtherDialogsNameEveryControl) {
    fl::CAssignAddressesDialog assign(*window->ModuleList(), {modules[0], modules[1]}, {});
    ASSERT_NO_FATAL_FAILURE(Show(assign));
    EXPECT_GE(ExpectEveryControlNamed(assign), 7);
    EXPECT_EQ(Name(Child(assign, "startAddressField")), QStringLiteral("Start address"));
    EXPECT_EQ(Name(Child(assign, "assignPlan")),
              QString::fromUtf8(fl::text::kAssignPlanAccessibleName.english));
    assign.close();

    fl::CHistoryDialog history(window.get(), {}, QStringLiteral("02-1A-2B-3C-4D-5E"));
    ASSERT_NO_FATAL_FAILURE(Show(history));
    EXPECT_GE(ExpectEveryControlNamed(history), 3);
    EXPECT_EQ(Name(Child(history, "historyFilter")), QStringLiteral("MAC"));

    fl::CChangeWarningDialog warning(
        window.get(), {{fl::ChangeWarningKind::AnswersOnNetwork, fl::VerbatimMessage("taken")}});
    ASSERT_NO_FATAL_FAILURE(Show(warning));
    EXPECT_GE(ExpectEveryControlNamed(warning), 2);

    fl::CAboutDlg about(window.get());
    ASSERT_NO_FATAL_FAILURE(Show(about));
    EXPECT_GE(ExpectEveryControlNamed(about), 1);
}

}  // namespace
