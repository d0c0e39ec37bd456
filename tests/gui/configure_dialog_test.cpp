/*
 * Drives the configure dialog as a user would, through key and mouse events, and checks what it
 * shows, what it refuses and what it hands back. Each run follows one path: the values struct is
 * filled before show(), the widgets are looked up by object name and worked, and Set either closes
 * the dialog with the fields written back into values or reports a message and leaves it open.
 * Messages go to a recording callback instead of a box, so a test can count them and go on. Two
 * tests stand outside the fixture: one on the process's dumpable flag, one on the address field by
 * itself.
 */
#include "ui/configure_dialog.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/strings.h"
#include "ui/ip_address_edit.h"
#include "ui/message_box.h"

namespace {

using fl::CConfigureDialog;
using fl::CIpAddressEdit;

// Packs the four parts with the first in the top byte: Ip(192, 168, 0, 20) is 0xC0A80014. Each
// part must be at most 255, or its upper bits run into the part to its left. The parts are
// unsigned so that shifting 192 by 24 stays within the type.
constexpr std::uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d) {
    return a << 24 | b << 16 | c << 8 | d;
}

// Every value reported: the dialog as a fully answering module fills it.
fl::ConfigureDialogValues Reported() {
    fl::ConfigureDialogValues v;
    v.ipAddress = Ip(192, 168, 0, 20);
    v.subnetMask = Ip(255, 255, 255, 0);
    v.gateway = Ip(192, 168, 0, 1);
    v.primaryDns = Ip(192, 168, 0, 1);
    v.secondaryDns = Ip(0, 0, 0, 0);
    v.ipAddressValid = v.subnetMaskValid = v.gatewayValid = 1;
    v.primaryDnsValid = v.secondaryDnsValid = v.hostnameValid = 1;
    std::strcpy(v.hostnameText, "line3");
    // 1 selects the Off button and 0 the On button, the reverse of what a yes/no flag would
    // suggest; -1 comes back when neither is chosen.
    v.dhcpChoice = 1;
    return v;
}

// googletest builds a new fixture for each test, so every test starts with a fresh dialog and an
// empty message list.
class ConfigureDialogTest : public ::testing::Test {
  protected:
    // Records every message of a dialog in shown.
    fl::MessageAnswerer Record() {
        // Returns at once instead of waiting for an answer, so the click on Set that caused the
        // message also returns and the test can look at the dialog that is still open. The
        // callback holds this, so it must not outlive the fixture.
        return [this](const fl::ShownMessage& m) { shown.push_back(m); };
    }

    // Opens the dialog (not modally, so the test can drive it).
    void Open(const fl::ConfigureDialogValues& values) {
        // The values have to be in place before show(): the dialog was already built with the
        // fixture, so the constructor can't have seen them.
        dialog.values = values;
        dialog.title = QStringLiteral("Configure: 02-1A-2B-3C-4D-5E");
        dialog.show();
    }
    template <typename T>
    T* Find(const char* name) {
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        // A wrong name and a wrong widget type both give null here. The check is EXPECT because
        // ASSERT can't be used in a function that returns a value.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The address fields are line edits too, so Edit() finds them as well and Retype() takes them.
    CIpAddressEdit* Address(const char* name) { return Find<CIpAddressEdit>(name); }
    QLineEdit* Edit(const char* name) { return Find<QLineEdit>(name); }
    void ClickSet() { QTest::mouseClick(Find<QPushButton>("setButton"), Qt::LeftButton); }
    // Goes through key events, so the field's validator judges every character; setText() would
    // bypass it. An empty text sends no keys after Delete and so leaves the field empty.
    void Retype(QLineEdit* field, const QString& text) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    // Must stay declared before the dialog: members are destroyed in reverse order, so the list is
    // still there for as long as the dialog can report into it.
    std::vector<fl::ShownMessage> shown;
    CConfigureDialog dialog{nullptr, Record()};
};

TEST_F(ConfigureDialogTest, ShowsTheReportedValuesAndSendsThemBackUnchanged) {
    Open(Reported());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configure: 02-1A-2B-3C-4D-5E"));
    // 11 characters of "Configure: " and 17 of the address, six pairs and five dashes.
    EXPECT_EQ(dialog.windowTitle().size(), 28);
    EXPECT_EQ(Address("ipAddressField")->text(), QStringLiteral("192.168.0.20"));
    EXPECT_EQ(Address("subnetMaskField")->text(), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(Address("gatewayField")->text(), QStringLiteral("192.168.0.1"));
    EXPECT_EQ(Address("primaryDnsField")->text(), QStringLiteral("192.168.0.1"));
    EXPECT_EQ(Address("secondaryDnsField")->text(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(Edit("hostnameField")->text(), QStringLiteral("line3"));
    EXPECT_TRUE(Find<QRadioButton>("dhcpOffButton")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("dhcpOnButton")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>("dhcpOnButton")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>("changePasswordBox")->isChecked());
    EXPECT_EQ(Edit("passwordField")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Edit("newPasswordField")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(Find<QPushButton>("setButton")->isDefault());
    // Asks the dialog and not the application: a window remembers its focus widget even while it
    // isn't active, so this needs no wait for activation.
    EXPECT_EQ(dialog.focusWidget(), Find<QPushButton>("setButton"));

    // The click is handled before the call returns, so the result and the written-back values can
    // be read on the next lines.
    ClickSet();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(dialog.values.ipAddress, Ip(192, 168, 0, 20));
    EXPECT_EQ(dialog.values.subnetMask, Ip(255, 255, 255, 0));
    EXPECT_EQ(dialog.values.gateway, Ip(192, 168, 0, 1));
    EXPECT_EQ(dialog.values.primaryDns, Ip(192, 168, 0, 1));
    EXPECT_EQ(dialog.values.secondaryDns, 0u);
    EXPECT_STREQ(dialog.values.hostnameText, "line3");
    EXPECT_EQ(dialog.values.dhcpChoice, 1);
    EXPECT_EQ(dialog.values.changePassword, 0);
}

// A host name with a right-to-left override and a zero-width space is shown
// with both marked; left alone it goes back as the module sent it (which the
// host name rule refuses), never as the marked text, and a name the user types
// is sent as typed.
TEST_F(ConfigureDialogTest, AHostNameWithHiddenCharactersIsShownMarkedAndNeverSentChanged) {
    fl::ConfigureDialogValues v = Reported();
    // The literal is split because a hex escape swallows every hex digit that follows it: unsplit,
    // \xAE would run on into E5 and \x8B into 7. Each hidden character takes three bytes but is
    // shown as a single U+FFFD.
    const std::string hostile =
        "\xE2\x80\xAE"
        "E5-D4\xE2\x80\x8B"
        "7";
    std::strcpy(v.hostnameText, hostile.c_str());
    Open(v);
    EXPECT_EQ(Edit("hostnameField")->text(),
              QChar(0xFFFD) + QStringLiteral("E5-D4") + QChar(0xFFFD) + QStringLiteral("7"));
    ClickSet();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, fl::text::kIllegalHostname.english);
    // Compared byte for byte with the original. Had Set copied the field's text, the array would
    // now hold the replacement characters.
    EXPECT_EQ(dialog.values.hostnameText, hostile);

    Retype(Edit("hostnameField"), QStringLiteral("pump-7"));
    ClickSet();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_STREQ(dialog.values.hostnameText, "pump-7");
}

TEST_F(ConfigureDialogTest, DhcpButtonsShowTheReportedStateAndTakeTheUsersChoice) {
    fl::ConfigureDialogValues v = Reported();
    v.dhcpChoice = 0;
    Open(v);
    auto* on = Find<QRadioButton>("dhcpOnButton");
    auto* off = Find<QRadioButton>("dhcpOffButton");
    EXPECT_TRUE(on->isChecked());
    EXPECT_FALSE(off->isChecked());
    // On its indicator: the button may stretch wider than what it shows.
    QTest::mouseClick(off, Qt::LeftButton, {}, QPoint(6, off->height() / 2));
    EXPECT_TRUE(off->isChecked());
    EXPECT_FALSE(on->isChecked());  // the two toggle each other
    ClickSet();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.values.dhcpChoice, 1);
    // Choosing DHCP neither disables nor clears an address field.
    EXPECT_TRUE(Address("ipAddressField")->isEnabled());
    EXPECT_EQ(dialog.values.ipAddress, Ip(192, 168, 0, 20));
}

// The named fields in their order, then the DHCP pair as one stop at its
// chosen button, then round to Set again.
TEST_F(ConfigureDialogTest, TabOrderRunsFromSetThroughTheFieldsToChangePasswordAndTheDhcpPair) {
    // The expected stop in the pair depends on the state the dialog opens with, so each case
    // builds its own dialog and names the button that Tab must reach and the one it must pass
    // over.
    const struct {
        int dhcpChoice;
        const char* stop;
        const char* notStop;
    } cases[] = {{0, "dhcpOnButton", "dhcpOffButton"}, {1, "dhcpOffButton", "dhcpOnButton"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop);
        CConfigureDialog tabbed(nullptr, Record());
        fl::ConfigureDialogValues v = Reported();
        v.dhcpChoice = c.dhcpChoice;
        tabbed.values = v;
        tabbed.show();
        const char* const order[] = {"setButton",         "cancelButton",      "ipAddressField",
                                     "subnetMaskField",   "gatewayField",      "primaryDnsField",
                                     "secondaryDnsField", "hostnameField",     "passwordField",
                                     "newPasswordField",  "changePasswordBox", c.stop,
                                     "setButton"};
        QWidget* widget = tabbed.findChild<QWidget*>(QString::fromLatin1(order[0]));
        ASSERT_NE(widget, nullptr);
        // Twelve steps over thirteen names. The last name repeats the first, which proves that the
        // chain closes at Set instead of running on to some other widget.
        for (std::size_t i = 1; i < std::size(order); ++i) {
            widget = widget->nextInFocusChain();
            // Skip what takes no keyboard focus (labels, group boxes).
            while (!(widget->focusPolicy() & Qt::TabFocus)) widget = widget->nextInFocusChain();
            EXPECT_EQ(widget->objectName().toStdString(), order[i]);
        }
        EXPECT_FALSE(
            tabbed.findChild<QRadioButton*>(QString::fromLatin1(c.notStop))->focusPolicy() &
            Qt::TabFocus);
    }
}

// Tab into the pair, an arrow to the other button: it is chosen, becomes the
// pair's stop, and Tab leaves the pair for Set.
TEST_F(ConfigureDialogTest, TheDhcpPairIsReachedByTabAndChangedByTheArrows) {
    Open(Reported());  // Off
    // Tab moves the application's focus only in an active window; without one
    // QApplication::focusWidget() may be null, and the key clicks below need a widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* on = Find<QRadioButton>("dhcpOnButton");
    auto* off = Find<QRadioButton>("dhcpOffButton");
    // The check box is the stop just before the pair, so a single Tab must land on the chosen
    // button, here Off.
    Find<QCheckBox>("changePasswordBox")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), off);
    QTest::keyClick(off, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), on);
    EXPECT_TRUE(on->isChecked());
    EXPECT_FALSE(off->isChecked());
    // The stop moves with the choice: On now takes Tab and Off has given it up. If both kept it,
    // the next Tab would go to Off and not to Set.
    EXPECT_TRUE(on->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(off->focusPolicy() & Qt::TabFocus);
    QTest::keyClick(on, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Find<QPushButton>("setButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.values.dhcpChoice, 0);
}

// Alt and a label's marked letter move to its field; the label reads as it
// always did, and no two labels share a letter.
TEST_F(ConfigureDialogTest, EveryLabelHasAnAccessKeyThatJumpsToItsField) {
    fl::ConfigureDialogValues v = Reported();
    v.passwordProtected = 1;
    Open(v);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const struct {
        const char* label;
        const char* field;
    } cases[] = {{fl::text::kIpAddressLabel.english, "ipAddressField"},
                 {fl::text::kSubnetMaskLabel.english, "subnetMaskField"},
                 {fl::text::kGatewayLabel.english, "gatewayField"},
                 {fl::text::kPrimaryDnsLabel.english, "primaryDnsField"},
                 {fl::text::kSecondaryDnsLabel.english, "secondaryDnsField"},
                 {fl::text::kHostnameLabel.english, "hostnameField"},
                 {fl::text::kPasswordLabel.english, "passwordField"},
                 {fl::text::kNewPasswordLabel.english, "newPasswordField"},
                 {fl::text::kChangePassword.english, "changePasswordBox"}};
    // Holds the letters already seen, in lower case because Alt shortcuts don't tell case apart;
    // inserting a second equal letter reports false and fails the test.
    std::set<QChar> keys;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QWidget* field = Find<QWidget>(c.field);
        QString marked;
        // The label is found through its buddy link, the same link that makes its access key jump
        // to the field. A field without such a label leaves marked empty, and the search for the &
        // below then stops the test.
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->buddy() == field) marked = label->text();
        }
        // The check box carries its access key in its own text, so it has no need of a separate
        // label.
        if (auto* box = qobject_cast<QCheckBox*>(field)) marked = box->text();
        const qsizetype mark = marked.indexOf(QLatin1Char('&'));
        ASSERT_GE(mark, 0) << marked.toStdString();
        // With the mark taken out the text must equal the plain one: "&Name" would give "Name",
        // with the mark at 0 and n as its key.
        EXPECT_EQ(QString(marked).remove(mark, 1), QString::fromLatin1(c.label));
        const QChar key = marked.at(mark + 1).toLower();
        EXPECT_TRUE(keys.insert(key).second) << "shared access key " << key.toLatin1();
        // Every case starts from Cancel, so a key that does nothing leaves the focus there and is
        // noticed.
        Find<QPushButton>("cancelButton")->setFocus();
        QTest::keyClick(&dialog, key.toLatin1(), Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), field);
    }
}

// 63 characters, the longest host name: the field shows its start.
TEST_F(ConfigureDialogTest, ALongHostNameShowsItsStart) {
    fl::ConfigureDialogValues v = Reported();
    const std::string name = "plant-7-line-3-" + std::string(48, 'x');
    // 15 characters of prefix and 48 of filling.
    ASSERT_EQ(name.size(), 63u);
    std::strcpy(v.hostnameText, name.c_str());
    Open(v);
    QLineEdit* field = Edit("hostnameField");
    EXPECT_EQ(field->text().toStdString(), name);
    // Whole, or scrolled to its start: the cursor at the first character.
    const bool whole =
        field->fontMetrics().horizontalAdvance(field->text()) < field->contentsRect().width();
    // A line edit puts its cursor at the end of a text set by code and scrolls there, so a name
    // too wide for the field shows its start only if the cursor was moved back to 0.
    EXPECT_TRUE(whole || field->cursorPosition() == 0) << "cursor at " << field->cursorPosition();
}

TEST_F(ConfigureDialogTest, UnreportedValuesShowEmptyDisabledFieldsAndReadAsZero) {
    // Every flag is 0 and no DHCP state is given, so neither button is checked and both are
    // disabled.
    fl::ConfigureDialogValues v;   // nothing reported
    v.ipAddress = Ip(1, 2, 3, 4);  // ignored: its flag is 0
    Open(v);
    for (const char* name : {"ipAddressField", "subnetMaskField", "gatewayField", "primaryDnsField",
                             "secondaryDnsField", "hostnameField"}) {
        EXPECT_TRUE(Edit(name)->text().isEmpty()) << name;
        EXPECT_FALSE(Edit(name)->isEnabled()) << name;
    }
    auto* on = Find<QRadioButton>("dhcpOnButton");
    auto* off = Find<QRadioButton>("dhcpOffButton");
    EXPECT_FALSE(on->isChecked() || off->isChecked());
    EXPECT_FALSE(on->isEnabled() || off->isEnabled());

    ClickSet();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.values.ipAddress, 0u);
    EXPECT_EQ(dialog.values.gateway, 0u);
    EXPECT_EQ(dialog.values.secondaryDns, 0u);
    EXPECT_STREQ(dialog.values.hostnameText, "");
    EXPECT_EQ(dialog.values.dhcpChoice, -1);
}

TEST_F(ConfigureDialogTest, PasswordIsWritableOnlyForAProtectedModule) {
    Open(Reported());
    EXPECT_TRUE(Edit("passwordField")->isReadOnly());
    // The field is read-only and not disabled, so the keys do reach it; they must leave no text
    // behind.
    QTest::keyClicks(Edit("passwordField"), "typed");
    EXPECT_TRUE(Edit("passwordField")->text().isEmpty());
    dialog.hide();

    // Needs a second dialog because the protection flag is set before show(), like the other
    // values.
    CConfigureDialog protectedDialog(nullptr, Record());
    protectedDialog.values = Reported();
    protectedDialog.values.passwordProtected = 1;
    protectedDialog.show();
    auto* password = protectedDialog.findChild<QLineEdit*>(QStringLiteral("passwordField"));
    ASSERT_NE(password, nullptr);
    EXPECT_FALSE(password->isReadOnly());
    QTest::keyClicks(password, "secret");
    QTest::mouseClick(protectedDialog.findChild<QPushButton*>(QStringLiteral("setButton")),
                      Qt::LeftButton);
    EXPECT_STREQ(protectedDialog.values.passwordText, "secret");
}

TEST_F(ConfigureDialogTest, NewPasswordIsWritableOnlyWhileChangePasswordIsTicked) {
    Open(Reported());
    QLineEdit* newPassword = Edit("newPasswordField");
    auto* box = Find<QCheckBox>("changePasswordBox");
    EXPECT_TRUE(newPassword->isReadOnly());

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(newPassword->isReadOnly());
    QTest::keyClicks(newPassword, "fresh");
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(newPassword->isReadOnly());
    EXPECT_EQ(newPassword->text(), QStringLiteral("fresh"));  // typed text stays

    ClickSet();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // The box decides, not the text: "fresh" is still in the field, but unticked means no change
    // of password.
    EXPECT_EQ(dialog.values.changePassword, 0);

    CConfigureDialog ticked(nullptr, Record());
    ticked.values = Reported();
    ticked.show();
    QTest::mouseClick(ticked.findChild<QCheckBox*>(QStringLiteral("changePasswordBox")),
                      Qt::LeftButton);
    QTest::mouseClick(ticked.findChild<QPushButton*>(QStringLiteral("setButton")), Qt::LeftButton);
    // The opposite case: ticked with nothing typed is accepted, and the flag is 1 beside an empty
    // new password.
    EXPECT_EQ(ticked.values.changePassword, 1);
    EXPECT_STREQ(ticked.values.newPasswordText, "");
}

TEST_F(ConfigureDialogTest, IllegalHostnameKeepsTheDialogOpenWithItsInput) {
    Open(Reported());
    Retype(Edit("hostnameField"), QStringLiteral("line.3"));
    // Two inputs are wrong at once, the dot in the name and the last part 255, while the gateway
    // is a good edit that must survive the refusal.
    Retype(Address("ipAddressField"), QStringLiteral("192.168.0.255"));
    Retype(Address("gatewayField"), QStringLiteral("10.0.0.1"));
    ClickSet();
    // One message and not two: checking stops at the first problem, and the host name comes before
    // the address.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, fl::text::kProgramName);
    EXPECT_EQ(shown[0].text, fl::text::kIllegalHostname.english);
    EXPECT_EQ(shown[0].icon, fl::MessageIcon::Exclamation);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Edit("hostnameField")->text(), QStringLiteral("line.3"));
    EXPECT_EQ(Address("gatewayField")->text(), QStringLiteral("10.0.0.1"));

    // With the name corrected, the address is checked next.
    Retype(Edit("hostnameField"), QStringLiteral("line-3_A"));
    ClickSet();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, fl::text::kLastDigit255.english);
    EXPECT_EQ(shown[1].caption, fl::text::kProgramName);
    EXPECT_EQ(shown[1].icon, fl::MessageIcon::Exclamation);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Address("ipAddressField")->text(), QStringLiteral("192.168.0.255"));

    Retype(Address("ipAddressField"), QStringLiteral("255.1.1.1"));
    Retype(Address("subnetMaskField"), QStringLiteral("255.255.255.255"));
    ClickSet();
    EXPECT_EQ(shown.size(), 2u);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.values.ipAddress, Ip(255, 1, 1, 1));
    EXPECT_EQ(dialog.values.subnetMask, 0xFFFFFFFFu);
    EXPECT_EQ(dialog.values.gateway, Ip(10, 0, 0, 1));
    EXPECT_STREQ(dialog.values.hostnameText, "line-3_A");
}

TEST_F(ConfigureDialogTest, RequestThatCantBeSentAsTypedKeepsTheDialogOpen) {
    Open(Reported());
    using fl::RequestProblem;
    // One answer for each click on Set below, used up from the front: two refusals, then consent.
    // The list must be as long as the number of calls, since front() needs an element.
    std::vector<RequestProblem> answers{
        RequestProblem::TooLong, RequestProblem::NewPasswordHoldsSemicolon, RequestProblem::None};
    std::vector<std::string> asked;
    // Refers to locals of this test while the dialog belongs to the fixture, so Set must not be
    // clicked once the test body has ended.
    dialog.checkRequest = [&](const fl::ConfigureDialogValues& values) {
        asked.emplace_back(values.hostnameText);
        const RequestProblem answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    ClickSet();
    ClickSet();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, fl::text::kRequestTooLong.english);
    EXPECT_EQ(shown[1].text, fl::text::kNewPasswordSemicolon.english);
    EXPECT_EQ(shown[1].caption, fl::text::kProgramName);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Edit("hostnameField")->text(), QStringLiteral("line3"));

    ClickSet();
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The check ran once for each Set and got the collected values each time, also after a
    // refusal.
    EXPECT_EQ(asked, (std::vector<std::string>{"line3", "line3", "line3"}));
}

TEST_F(ConfigureDialogTest, EmptyHostnameAndEnterKeyConfirm) {
    Open(Reported());
    Retype(Edit("hostnameField"), QString());
    // Return in a text field presses the dialog's default button, Set. An empty name is allowed
    // and comes back as an empty string.
    QTest::keyClick(Edit("hostnameField"), Qt::Key_Return);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(shown.empty());
    EXPECT_STREQ(dialog.values.hostnameText, "");
}

TEST_F(ConfigureDialogTest, CancelEscapeAndCloseKeepNoTypedPassword) {
    // 0 is the Cancel button, 1 the Escape key and 2 closing the window; each gets its own dialog,
    // as the way before has closed its one.
    for (int way = 0; way < 3; ++way) {
        CConfigureDialog d(nullptr, Record());
        d.values = Reported();
        d.values.passwordProtected = 1;
        d.show();
        auto* password = d.findChild<QLineEdit*>(QStringLiteral("passwordField"));
        ASSERT_NE(password, nullptr);
        QTest::keyClicks(password, "secret");
        if (way == 0) {
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cancelButton")),
                              Qt::LeftButton);
        } else if (way == 1) {
            QTest::keyClick(password, Qt::Key_Escape);
        } else {
            d.close();
        }
        // Rejected is also the result a dialog has before it was ever closed, so the visibility
        // check on the next line is what proves that it did close.
        EXPECT_EQ(d.result(), QDialog::Rejected) << way;
        EXPECT_FALSE(d.isVisible()) << way;
        // Looks at the whole array and not just its first byte, so that remains of a password
        // behind a terminator would be found too. ASSERT stops at the first such byte.
        for (const char c : d.values.passwordText) ASSERT_EQ(c, '\0') << way;
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(ConfigureDialogTest, TextFieldsTakeAtMost127Bytes) {
    fl::ConfigureDialogValues v = Reported();
    v.passwordProtected = 1;
    Open(v);
    QLineEdit* hostname = Edit("hostnameField");
    Retype(hostname, QString(130, QLatin1Char('h')));
    // The last three of the 130 letters are refused. Each is one byte, so here characters and
    // bytes agree.
    EXPECT_EQ(hostname->text().size(), 127);
    // Two bytes each in UTF-8: 63 of them and one letter fill 127 bytes.
    QLineEdit* password = Edit("passwordField");
    password->insert(QString(63, QChar(0x00E9)) + QStringLiteral("a"));
    // The text already has 63 * 2 + 1 = 127 bytes but only 64 characters. A limit counted in
    // characters would let this letter in.
    password->insert(QStringLiteral("b"));  // as typing would: checked by the validator
    EXPECT_EQ(password->text(), QString(63, QChar(0x00E9)) + QStringLiteral("a"));
    ClickSet();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // All 127 bytes arrive in the values, none cut off; with the terminator each array holds 128.
    EXPECT_EQ(std::strlen(dialog.values.hostnameText), 127u);
    EXPECT_EQ(std::strlen(dialog.values.passwordText), 127u);
}

// Where passwords are typed, the process can't be dumped or attached to by
// another process of the same user, and stays so after the dialog closed.
TEST(ConfigureDialogSecrets, OpeningTheDialogMakesTheProcessUndumpable) {
    // Dialogs of earlier tests in this process have already cleared the flag. Without setting it
    // back to 1 the check below would pass whatever the constructor does. This is also why the
    // test has no fixture, which would build a dialog before this line.
    ASSERT_EQ(prctl(PR_SET_DUMPABLE, 1, 0, 0, 0), 0);
    ASSERT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
    {
        // Building the dialog is enough; it is never shown here.
        CConfigureDialog dialog;
        EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    }
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
}

TEST(IpAddressEdit, ReadsBlankPartsAsZeroAndRefusesWhatIsNoAddress) {
    CIpAddressEdit field;
    field.show();
    struct Case {
        const char* typed;
        const char* shown;
        std::uint32_t address;
    };
    // Parts fill from the left, and blank or missing ones read as 0: "10..5" is 10, 0, 5 and a
    // missing last part, so 10.0.5.0. A leading zero doesn't mean octal: 010 is 10, not 8.
    const Case cases[] = {
        {"", "", 0},
        {"10..5", "10..5", Ip(10, 0, 5, 0)},
        {"10", "10", Ip(10, 0, 0, 0)},
        {"255.255.255.255", "255.255.255.255", 0xFFFFFFFFu},
        {"256", "25", Ip(25, 0, 0, 0)},              // the 6 is refused
        {"1.2.3.4.5", "1.2.3.45", Ip(1, 2, 3, 45)},  // no fifth part
        {"1a.2", "1.2", Ip(1, 2, 0, 0)},
        {"010.1.1.1", "010.1.1.1", Ip(10, 1, 1, 1)},
    };
    for (const Case& c : cases) {
        field.clear();
        // Typed key by key, so a refused character is dropped and the next one joins what is
        // there: in "1.2.3.4.5" the fourth dot is refused and the 5 lands behind the 4, which
        // gives 45.
        QTest::keyClicks(&field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field.text().toStdString(), c.shown) << c.typed;
        EXPECT_EQ(field.Address(), c.address) << c.typed;
    }
    // The way back: the top byte becomes the first part, and a zero part is written out as 0, not
    // left blank.
    field.SetAddress(Ip(192, 168, 0, 20));
    EXPECT_EQ(field.text(), QStringLiteral("192.168.0.20"));
}

}  // namespace
