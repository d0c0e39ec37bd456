/*
 * Drives the configure dialog through its child widgets, found by object name, with simulated
 * clicks and keys. The steps that end in Set share one helper for the press.
 */
#include "configure_dialog_steps.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ui/configure_dialog.h"
#include "ui/ip_address_edit.h"

namespace fl::test {
namespace {

// Records a non-fatal failure and returns null when no child has both this name and this type. The
// test goes on, so callers check the pointer before using it.
template <typename Widget>
Widget* Child(CConfigureDialog& dialog, const char* name) {
    auto* child = dialog.findChild<Widget*>(QString::fromLatin1(name));
    if (child == nullptr) ADD_FAILURE() << "the configure dialog has no " << name;
    return child;
}

}  // namespace

void PressSet(CConfigureDialog& dialog) {
    if (auto* set = Child<QPushButton>(dialog, "setButton")) QTest::mouseClick(set, Qt::LeftButton);
}

void SetWithHostname(CConfigureDialog& dialog, const char* hostname) {
    if (auto* field = Child<QLineEdit>(dialog, "hostnameField")) {
        // With the old text selected, the first key replaces it; otherwise the keys would be added
        // to it.
        field->selectAll();
        QTest::keyClicks(field, hostname);
    }
    PressSet(dialog);
}

void SetWithAddress(CConfigureDialog& dialog, std::uint32_t address) {
    if (auto* field = Child<CIpAddressEdit>(dialog, "ipAddressField")) field->SetAddress(address);
    PressSet(dialog);
}

void TypePassword(CConfigureDialog& dialog, const char* password) {
    if (auto* field = Child<QLineEdit>(dialog, "passwordField")) QTest::keyClicks(field, password);
}

void TypeNewPassword(CConfigureDialog& dialog, const char* password) {
    if (auto* box = Child<QCheckBox>(dialog, "changePasswordBox")) {
        // A click toggles the box, so it must start unticked.
        QTest::mouseClick(box, Qt::LeftButton);
    }
    if (auto* field = Child<QLineEdit>(dialog, "newPasswordField")) {
        QTest::keyClicks(field, password);
    }
}

}  // namespace fl::test
