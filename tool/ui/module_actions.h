// What the user can do with one module of the table: configure it, open its
// web page, make it wink, see its changes and bring back its earlier settings;
// with several rows selected, give them consecutive addresses; and the
// right-click menu that offers them, then copying the row's address or MAC and
// exporting the list.
#pragma once

#include <QPoint>

namespace fl {

class CModuleListCtrl;

// Command ids of the module menu's entries.
inline constexpr int ID_MODULE_CONFIGURATION = 0x1001;
inline constexpr int ID_MODULE_WEB_INTERFACE = 0x1002;
inline constexpr int ID_MODULE_WINK = 0x1003;
inline constexpr int ID_MODULE_HISTORY = 0x1004;
inline constexpr int ID_MODULE_RESTORE = 0x1005;
inline constexpr int ID_MODULE_COPY_IP = 0x1006;
inline constexpr int ID_MODULE_COPY_MAC = 0x1007;
inline constexpr int ID_MODULE_EXPORT_LIST = 0x1008;
inline constexpr int ID_MODULE_ASSIGN_ADDRESSES = 0x1009;

// The right-click menu for row (negative: beside the rows, no menu) at point,
// in the table viewport's coordinates. The action goes to the module that was
// right-clicked, wherever its row stands once the menu closes; nothing happens
// when the table lost that module meanwhile. Opened from the keyboard
// (Shift+F10, the Menu key), the menu opens with its first entry highlighted,
// so Enter chooses it and the arrows move from there.
enum class MenuOpenedBy { Pointer, Keyboard };
void ShowModuleMenu(CModuleListCtrl& table, int row, const QPoint& point,
                    MenuOpenedBy openedBy = MenuOpenedBy::Pointer);

}  // namespace fl
