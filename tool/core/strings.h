// Every text the tool shows: captions, messages, headings. Kept in one place
// so each message stands exactly once and tests compare against the same text.
#pragma once

namespace fl::text {

inline constexpr const char* kProgramName = "Fendal Ladrin";
inline constexpr const char* kAboutEntry = "&About Fendal Ladrin...";
inline constexpr const char* kAboutTitle = "About Fendal Ladrin";
inline constexpr const char* kCopyright = "Copyright (C) Ostrel. All rights reserved.";

inline constexpr const char* kCaptionError = "Error";
inline constexpr const char* kCaptionWarning = "Warning";

inline constexpr const char* kSocketInitFailed = "Socket init failed";
inline constexpr const char* kIncorrectLibraryVersion = "Incorrect VEMO.DLL version";
inline constexpr const char* kErrorLoadingLibrary = "Error loading VEMO.DLL";
inline constexpr const char* kNoAdapterList = "Unable to create network adapter list";
inline constexpr const char* kReconfigured = "Reconfigured";
inline constexpr const char* kInvalidPassword = "Invalid Password";
inline constexpr const char* kInvalidConfiguration = "Invalid Configuration";
// More modules answered than the table lists (kMaxListedModules).
inline constexpr const char* kModuleListCut =
    "More modules answered than the list holds: it shows the first 65536 only.";
inline constexpr const char* kIllegalHostname =
    "Illegal hostname! Only a-z, A-Z, 0-9, _ and - allowed.";
inline constexpr const char* kLastDigit255 = "Last digit of IP address can not be 255.";
// A host name or password longer than a configure request can carry.
inline constexpr const char* kRequestTooLong =
    "Hostname or password too long to send to the module.";
// A ";" would end a new password that travels in plain text.
inline constexpr const char* kNewPasswordSemicolon =
    "New password can not contain ; for this module.";
inline constexpr const char* kDhcpInitFailed = "DHCP server init failed";
// The notice line's lead for a module the DHCP server gave no address; the
// server's own words follow ("no address for MAC: reason").
inline constexpr const char* kDhcpNoticePrefix = "DHCP server: ";
// Asked after "Set" when a check before sending warned.
inline constexpr const char* kChangeWarningLead = "Before anything is sent, note:";
inline constexpr const char* kSetAnywayButton = "Set anyway";
inline constexpr const char* kBackButton = "Back";
// A configure request was sent but could not be recorded.
inline constexpr const char* kJournalNotWritten =
    "The change was sent, but it could not be recorded in the change journal:";

// Adapters whose endpoint could not be opened: a heading, then one line per
// adapter naming it and what stood in the way.
inline constexpr const char* kAdaptersUnusable =
    "These network adapters can't be used, so the modules behind them are not listed:";
inline constexpr const char* kPortInUseHint =
    " (another instance of Fendal Ladrin or vemo, or another program, may be running)";
inline constexpr const char* kEndpointFailed = "its UDP endpoint could not be opened";
// One adapter is to be used, but there is none.
inline constexpr const char* kNoAdapterToScan =
    "There is no network adapter to broadcast from, so nothing can be scanned.";

inline constexpr const char* kModuleColumns =
    "IP,90;SN,90;GW,90;DHCP,50;Version,50;Type,114;MAC,115";
// The filter beside the buttons.
inline constexpr const char* kFilterPlaceholder =
    "Filter by address, MAC, type, version or host name (Ctrl+F)";
// Before the headings of every column the filter looks in.
inline constexpr const char* kFilterSearches = "Finds the text in: ";
inline constexpr const char* kFilterAccessibleName = "Filter the modules";
// The notice line below the table and its drop-down of the last notices.
inline constexpr const char* kNoticeAccessibleName = "Notice";
inline constexpr const char* kNoticeHistoryName = "Last notices";
inline constexpr const char* kNoticeActionName = "Act on the notice";
// The notice's button after a refused password: the configure dialog again.
inline constexpr const char* kConfigureAgainButton = "Configure again...";
// Over the empty module table.
inline constexpr const char* kEmptyTableHintName = "No modules";
// What a screen reader says of the controls that have no label of their own.
inline constexpr const char* kFilterClearAccessibleName = "Clear the filter";
inline constexpr const char* kModuleTableAccessibleName = "Modules";
inline constexpr const char* kModuleTableAccessibleDescription =
    "One row per module that answered. Enter configures the selected module, "
    "Shift+F10 opens its menu.";
inline constexpr const char* kRefreshSecondsAccessibleName = "Refresh period in seconds";
inline constexpr const char* kHistoryListAccessibleName = "Changes made";
inline constexpr const char* kAssignPlanAccessibleName = "Modules and their new addresses";

// The configure dialog and the module menu.
inline constexpr const char* kConfigureTitlePrefix = "Configure: ";
inline constexpr const char* kEthernetConfiguration = "Ethernet configuration";
inline constexpr const char* kIpAddressLabel = "IP address:";
inline constexpr const char* kSubnetMaskLabel = "Subnet mask:";
inline constexpr const char* kGatewayLabel = "Default gateway:";
inline constexpr const char* kPrimaryDnsLabel = "Primary DNS:";
inline constexpr const char* kSecondaryDnsLabel = "Secondary DNS:";
inline constexpr const char* kHostnameLabel = "Hostname:";
inline constexpr const char* kPasswordLabel = "Password:";
inline constexpr const char* kNewPasswordLabel = "New password:";
inline constexpr const char* kDhcpGroup = "DHCP";
inline constexpr const char* kDhcpOn = "On";
inline constexpr const char* kDhcpOff = "Off";
// What a screen reader calls the two buttons: the group's name with theirs.
inline constexpr const char* kDhcpOnAccessibleName = "DHCP On";
inline constexpr const char* kDhcpOffAccessibleName = "DHCP Off";
inline constexpr const char* kChangePassword = "Change password";
inline constexpr const char* kSetButton = "Set";
inline constexpr const char* kCancelButton = "Cancel";
inline constexpr const char* kMenuConfiguration = "Configuration";
inline constexpr const char* kMenuWebInterface = "Open Web-Interface";
inline constexpr const char* kMenuWink = "Wink";
inline constexpr const char* kMenuHistory = "History...";
inline constexpr const char* kMenuRestore = "Restore previous settings";
inline constexpr const char* kHistoryTitle = "History";
inline constexpr const char* kHistoryFilterLabel = "MAC:";
inline constexpr const char* kCloseButton = "Close";
inline constexpr const char* kNoEarlierSettings =
    "The change journal holds no earlier settings of this module.";
// "Assign addresses...": the selected modules given consecutive addresses.
inline constexpr const char* kMenuAssignAddresses = "Assign addresses...";
inline constexpr const char* kAssignTitle = "Assign addresses";
inline constexpr const char* kStartAddressLabel = "Start address:";
inline constexpr const char* kAssignPasswordLabel = "Password (for modules that have one):";
inline constexpr const char* kAssignMacHeading = "MAC";
inline constexpr const char* kAssignCurrentHeading = "Current address";
inline constexpr const char* kAssignNewHeading = "New address";
inline constexpr const char* kAssignStatusHeading = "Checks and result";
inline constexpr const char* kAssignButton = "Assign";
inline constexpr const char* kAssignUnchanged = "unchanged";
inline constexpr const char* kAssignToConfigure = "to be configured";
inline constexpr const char* kAssignWaiting = "waiting";
inline constexpr const char* kAssignAwaiting = "sent, waiting for the answer";
inline constexpr const char* kAssignCancelled = "not sent (cancelled)";
inline constexpr const char* kAssignNotSent = "not sent (no library)";
inline constexpr const char* kAssignStillHeld =
    "not sent (the module at its new address did not move)";
inline constexpr const char* kAssignProbing = "Looking for hosts at the new addresses...";
inline constexpr const char* kAssignRefused = "Some modules can't be given these addresses.";
inline constexpr const char* kMenuCopyIp = "Copy IP address";
inline constexpr const char* kMenuCopyMac = "Copy MAC address";
inline constexpr const char* kMenuExportList = "Export list...";

// Export of the list.
inline constexpr const char* kExportTitle = "Export list";
inline constexpr const char* kExportCsvFilter = "CSV (*.csv)";
inline constexpr const char* kExportJsonFilter = "JSON (*.json)";
inline constexpr const char* kExportFailedPrefix = "The list could not be written: ";
inline constexpr const char* kWebInterfaceScheme = "http://";

// Start-up in hand-off mode without a port to hand the selection to.
inline constexpr const char* kHandOffWithoutPort =
    "SOCKETCOMM was given without a usable port number (1 to 65535). "
    "The selection will not be sent.";

// The settings dialog and the About box.
inline constexpr const char* kSettingsTitle = "Settings";
inline constexpr const char* kNetworkInterfaceGroup = "Network Interface";
inline constexpr const char* kUseSpecificAdapter =
    "Broadcast from a Specific Network Interface Controller";
inline constexpr const char* kAdapterLabel = "Network Interface Controller";
inline constexpr const char* kDhcpServerGroup = "Internal DHCP server";
inline constexpr const char* kDhcpServerWarning =
    "Warning! Internal DHCP server should only be used to recover modules that have been set to "
    "DHCP by mistake.";
inline constexpr const char* kEnableDhcpServer = "Enable internal DHCP server";
inline constexpr const char* kLiveViewGroup = "Live view";
// The choice reads "Refresh every [N] s".
inline constexpr const char* kRefreshEvery = "Refresh every";
inline constexpr const char* kRefreshSecondsUnit = "s";
inline constexpr const char* kOkButton = "OK";
inline constexpr const char* kVersionPrefix = "Version: ";

}  // namespace fl::text
