#include "app/tool_app.h"

#include <QString>
#include <utility>

#include "core/strings.h"
#include "platform/hand_off.h"
#include "ui/main_dialog.h"
#include "ui/translated.h"

namespace fl {

CToolApp::CToolApp(LibraryBinding& library, ToolOptions options)
    : library_(library), options_(std::move(options)) {}

int CToolApp::InitInstance(int argc, const char* const* argv) {
    const ToolArguments arguments = ParseToolArguments(argc, argv);
    const bool handOff = arguments.mode == StartMode::HandOff;

    // Lives for the whole routine: the selection is read after the window is gone.
    CMainDialog dialog(library_, options_);
    // Said in the window, not in a box before any window exists.
    if (arguments.mode == StartMode::HandOffWithoutPort) {
        dialog.ShowNotice(Translated(text::kHandOffWithoutPort));
    }
    dialog.SetExitButtonText(Translated(handOff ? text::kHandOffButton : text::kExitButton));
    dialog.SetHandOffMode(handOff);
    const int result = dialog.exec();

    // Cancel means the library could not be used: nothing is handed off then.
    // Nothing listening on the port is no concern of the tool.
    if (result == CMainDialog::kOk && handOff) {
        SendHandOff(arguments.port, dialog.SelectedIp(), dialog.SelectedMac());
    }
    return result == CMainDialog::kCancel ? kExitLibraryUnusable : kExitOk;
}

}  // namespace fl
