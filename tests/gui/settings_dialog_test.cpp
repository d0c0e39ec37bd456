#include "ui/settings_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/strings.h"

namespace {

using fl::CSettings;

class SettingsDialogTest : public ::testing::Test {
  protected:
    // Adapters whose descriptions sort the other way round: the list keeps the system's order.
    void Open(bool useSpecificAdapter, std::int32_t adapterIndex, std::uint32_t count = 2,
              bool enableDhcp = false) {
        // The dialog is already constructed as a fixture member, so its controls have to take
        // these values over when it is shown, not in its constructor.
        dialog.settings.adapters[0] = {"wlan0", "10.0.0.5"};
        dialog.settings.adapters[1] = {"eth0", "192.168.0.10"};
        // The count alone decides how many entries are listed: with 0 both entries above stay
        // filled, yet the combo must be empty.
        dialog.settings.adapterCount = count;
        dialog.settings.useSpecificAdapter = useSpecificAdapter;
        dialog.settings.adapterIndex = adapterIndex;
        dialog.enableDhcp = enableDhcp;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    template <typename T>
    T* Find(const char* name) {
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QCheckBox* UseSpecificAdapter() { return Find<QCheckBox>("useSpecificAdapter"); }
    QCheckBox* EnableDhcp() { return Find<QCheckBox>("enableDhcp"); }
    QComboBox* Combo() { return Find<QComboBox>("adapterCombo"); }
    void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }
    // On the box itself: a check box takes clicks on its indicator and text only.
    static void Tick(QCheckBox* box) {
        // Six pixels from the left edge at half height lands on the indicator, for example (6, 10)
        // in a box 20 high; the default centre click could miss in a box wider than its text.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    CSettings dialog;
};

TEST_F(SettingsDialogTest, OpensWithTheChosenAdapterSelected) {
    Open(true, 1);
    EXPECT_EQ(dialog.windowTitle(), "Settings");
    EXPECT_TRUE(UseSpecificAdapter()->isChecked());
    EXPECT_TRUE(Combo()->isEnabled());
    ASSERT_EQ(Combo()->count(), 2);
    // Name and address; these adapters came without a mask.
    EXPECT_EQ(Combo()->itemText(0), QString::fromUtf8("wlan0 \u2014 10.0.0.5"));
    EXPECT_EQ(Combo()->itemText(1), QString::fromUtf8("eth0 \u2014 192.168.0.10"));
    EXPECT_EQ(Combo()->currentIndex(), 1);
    EXPECT_FALSE(EnableDhcp()->isChecked());
    EXPECT_EQ(Find<QLabel>("dhcpWarning")->text(), fl::text::kDhcpServerWarning.english);
}

TEST_F(SettingsDialogTest, SelectionOfTheDisabledComboIsStillTakenOnOk) {
    Open(false, 0, 2, true);
    EXPECT_FALSE(UseSpecificAdapter()->isChecked());
    EXPECT_FALSE(Combo()->isEnabled());
    EXPECT_TRUE(EnableDhcp()->isChecked());
    // Disabling a combo blocks user input only, so code can still move the selection from 0 to 1
    // here.
    Combo()->setCurrentIndex(1);
    Click("okButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.settings.useSpecificAdapter);
    EXPECT_EQ(dialog.settings.adapterIndex, 1);
    EXPECT_TRUE(dialog.enableDhcp);
}

TEST_F(SettingsDialogTest, ClicksToggleTheFlagsAndTheCombo) {
    Open(false, 0);
    Tick(UseSpecificAdapter());
    EXPECT_TRUE(dialog.settings.useSpecificAdapter);
    EXPECT_TRUE(Combo()->isEnabled());
    QTest::keyClick(UseSpecificAdapter(), Qt::Key_Space);
    EXPECT_FALSE(dialog.settings.useSpecificAdapter);
    EXPECT_FALSE(Combo()->isEnabled());
    Tick(UseSpecificAdapter());
    Tick(EnableDhcp());
    EXPECT_TRUE(dialog.enableDhcp);
    Combo()->setCurrentIndex(1);
    Click("okButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.settings.useSpecificAdapter);
    EXPECT_EQ(dialog.settings.adapterIndex, 1);
    EXPECT_TRUE(dialog.enableDhcp);
    // The controls show what is handed back.
    EXPECT_TRUE(UseSpecificAdapter()->isChecked());
    EXPECT_TRUE(EnableDhcp()->isChecked());
}

TEST_F(SettingsDialogTest, AnIndexPastTheListSelectsTheFirstAdapter) {
    // Index 5 with two adapters is out of range: the combo falls back to 0, and OK then overwrites
    // the stored 5 with 0.
    Open(true, 5);
    EXPECT_EQ(Combo()->currentIndex(), 0);
    Click("okButton");
    EXPECT_EQ(dialog.settings.adapterIndex, 0);
}

TEST_F(SettingsDialogTest, WithoutAdaptersNothingIsSelectedAndTheIndexStays) {
    // With no entries the combo's index is -1; OK must keep the stored 5 and not write -1 over it.
    Open(true, 5, 0);
    EXPECT_EQ(Combo()->count(), 0);
    EXPECT_EQ(Combo()->currentIndex(), -1);
    Click("okButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.settings.adapterIndex, 5);
}

TEST_F(SettingsDialogTest, CancelAndEscapeEndWithoutOk) {
    Open(false, 0);
    Click("cancelButton");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Rejected is also the result from the first half, so Accepted is set first to prove that
    // Escape changes it.
    dialog.setResult(QDialog::Accepted);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
