// Every text the tool shows: captions, messages, headings, and the sentences
// that notices, findings and checks are filled into. Kept in one place so each
// message stands exactly once, translators find every one of them, and tests
// compare against the same text. Each is a whole sentence; what changes in it
// is a numbered placeholder (%1, %2, ...), never a fragment glued on.
#pragma once

#include "core/catalog_text.h"

namespace fl::text {

// Names and forms that are never translated.
inline constexpr const char* kProgramName = "Fendal Ladrin";
inline constexpr const char* kModuleColumns =
    "IP,90;SN,90;GW,90;DHCP,50;Version,50;Type,114;MAC,115";
inline constexpr const char* kWebInterfaceScheme = "http://";

// Joining names and lists.
//: A list of two or more items: the items so far, then the next one.
inline constexpr CatalogText kListJoin = FL_TEXT("Lists", "%1, %2");
//: A name followed by one detail about it, e.g. an adapter and its address.
inline constexpr CatalogText kNameWithDetail = FL_TEXT("Lists", "%1 (%2)");
//: A name followed by two details, e.g. a module's host name, MAC and address.
inline constexpr CatalogText kNameWithTwoDetails = FL_TEXT("Lists", "%1 (%2, %3)");
//: A list that names some of the items and counts the others.
inline constexpr CatalogText kAndMore = FL_TEXT("Lists", "%1 and %2 more");
//: A module's MAC address followed by what is wrong with the request for it.
inline constexpr CatalogText kModuleProblem = FL_TEXT("Lists", "%1: %2");

inline constexpr CatalogText kAboutEntry = FL_TEXT("MainWindow", "&About Fendal Ladrin...");
inline constexpr CatalogText kAboutTitle = FL_TEXT("AboutBox", "About Fendal Ladrin");
inline constexpr CatalogText kCopyright =
    FL_TEXT("AboutBox", "Copyright (C) Ostrel. All rights reserved.");
//: %1: the program's version, e.g. 2.4.0.17.
inline constexpr CatalogText kVersionLine = FL_TEXT("AboutBox", "Version: %1");

inline constexpr CatalogText kCaptionError = FL_TEXT("Messages", "Error");
inline constexpr CatalogText kCaptionWarning = FL_TEXT("Messages", "Warning");

inline constexpr CatalogText kSocketInitFailed = FL_TEXT("Messages", "Socket init failed");
inline constexpr CatalogText kIncorrectLibraryVersion =
    FL_TEXT("Messages", "Incorrect VEMO.DLL version");
inline constexpr CatalogText kErrorLoadingLibrary = FL_TEXT("Messages", "Error loading VEMO.DLL");
inline constexpr CatalogText kNoAdapterList =
    FL_TEXT("Messages", "Unable to create network adapter list");
// How a module answered a configure request.
inline constexpr CatalogText kReconfigured = FL_TEXT("Answers", "Reconfigured");
inline constexpr CatalogText kInvalidPassword = FL_TEXT("Answers", "Invalid Password");
inline constexpr CatalogText kInvalidConfiguration = FL_TEXT("Answers", "Invalid Configuration");
//: No answer came within the wait; the change journal records it so.
inline constexpr CatalogText kNoAnswerOutcome = FL_TEXT("Answers", "no answer");
//: More modules answered than the table lists.
inline constexpr CatalogText kModuleListCut = FL_TEXT(
    "Messages", "More modules answered than the list holds: it shows the first 65536 only.");
inline constexpr CatalogText kIllegalHostname =
    FL_TEXT("Messages", "Illegal hostname! Only a-z, A-Z, 0-9, _ and - allowed.");
inline constexpr CatalogText kLastDigit255 =
    FL_TEXT("Messages", "Last digit of IP address can not be 255.");
//: A host name or password longer than a configure request can carry.
inline constexpr CatalogText kRequestTooLong =
    FL_TEXT("Messages", "Hostname or password too long to send to the module.");
//: A ";" would end a new password that travels in plain text.
inline constexpr CatalogText kNewPasswordSemicolon =
    FL_TEXT("Messages", "New password can not contain ; for this module.");
inline constexpr CatalogText kDhcpInitFailed = FL_TEXT("Messages", "DHCP server init failed");
//: The notice line about a module the DHCP server gave no address; %1: why
//: ("no address for MAC: reason").
inline constexpr CatalogText kDhcpNotice = FL_TEXT("Notices", "DHCP server: %1");
// Why the DHCP server gave a module no address, as the window tells it;
// vemo dhcp prints the English of dhcp/dhcp_decision.cpp.
//: %1: the module's MAC; %2: why it got no address.
inline constexpr CatalogText kDhcpNoAddress = FL_TEXT("DhcpServer", "no address for %1: %2");
inline constexpr CatalogText kDhcpEveryAddressTaken =
    FL_TEXT("DhcpServer",
            "every address of 10.200.1.0/24 is leased to another module or used by another host");
//: %1: the address the module asked for; %2: the address it is given.
inline constexpr CatalogText kDhcpAskedForAnother =
    FL_TEXT("DhcpServer", "it asked for %1, which is not the one it is given; it is given %2");
//: %1: the address the module asked for; %2: the address it is given.
inline constexpr CatalogText kDhcpAskedForNetwork =
    FL_TEXT("DhcpServer", "it asked for %1, which is the subnet's network address; it is given %2");
//: %1: the address the module asked for; %2: the address it is given.
inline constexpr CatalogText kDhcpAskedForBroadcast = FL_TEXT(
    "DhcpServer", "it asked for %1, which is the subnet's broadcast address; it is given %2");
//: %1: the address the module asked for; %2: the address it is given.
inline constexpr CatalogText kDhcpAskedForServers =
    FL_TEXT("DhcpServer", "it asked for %1, which is the responder's own address; it is given %2");
//: %1: the address the module asked for; %2: the MAC of the module that
//: found another host there; %3: the address it is given.
inline constexpr CatalogText kDhcpAskedForDeclined =
    FL_TEXT("DhcpServer",
            "it asked for %1, which is used by another host (%2 declined it); it is given %3");
//: %1: the address the module asked for; %2: the MAC of the module that has
//: it; %3: the address it is given.
inline constexpr CatalogText kDhcpAskedForLeased =
    FL_TEXT("DhcpServer", "it asked for %1, which is leased to %2; it is given %3");
//: %1: the address the module asked for; %2: the MAC of the module it was
//: offered to; %3: the address it is given.
inline constexpr CatalogText kDhcpAskedForOffered =
    FL_TEXT("DhcpServer", "it asked for %1, which was just offered to %2; it is given %3");
//: Asked after "Set" when a check before sending warned.
inline constexpr CatalogText kChangeWarningLead =
    FL_TEXT("ChangeWarning", "Before anything is sent, note:");
inline constexpr CatalogText kSetAnywayButton = FL_TEXT("ChangeWarning", "Set anyway");
inline constexpr CatalogText kBackButton = FL_TEXT("ChangeWarning", "Back");
//: A configure request was sent but could not be recorded; the reason
//: follows on the next line.
inline constexpr CatalogText kJournalNotWritten =
    FL_TEXT("Messages", "The change was sent, but it could not be recorded in the change journal:");

// Adapters whose endpoint could not be opened: a heading, then one line per
// adapter naming it and what stood in the way.
inline constexpr CatalogText kAdaptersUnusable = FL_TEXT(
    "Adapters", "These network adapters can't be used, so the modules behind them are not listed:");
//: One line of the list above. %1: the adapter, %2: its address, %3: what
//: stood in the way.
inline constexpr CatalogText kUnusableAdapterLine = FL_TEXT("Adapters", "%1 (%2): %3");
//: %1: the adapter's IPv4 address.
inline constexpr CatalogText kPortInUse = FL_TEXT("Adapters", "UDP port 3250 is in use on %1");
//: %1: the adapter's IPv4 address.
inline constexpr CatalogText kPortInUseWithHint =
    FL_TEXT("Adapters",
            "UDP port 3250 is in use on %1 (another instance of Fendal Ladrin or vemo, or another "
            "program, may be running)");
//: The last line of the list, once, when an adapter's port was in use.
inline constexpr CatalogText kPortInUseHint = FL_TEXT(
    "Adapters", "(another instance of Fendal Ladrin or vemo, or another program, may be running)");
//: %1: the adapter's IPv4 address.
inline constexpr CatalogText kAddressGone =
    FL_TEXT("Adapters", "no adapter has the address %1 any more");
inline constexpr CatalogText kEndpointFailed =
    FL_TEXT("Adapters", "its UDP endpoint could not be opened");
//: One adapter is to be used, but there is none.
inline constexpr CatalogText kNoAdapterToScan = FL_TEXT(
    "Adapters", "There is no network adapter to broadcast from, so nothing can be scanned.");

// The main window's buttons.
inline constexpr CatalogText kSettingsButton = FL_TEXT("MainWindow", "Settings");
inline constexpr CatalogText kScanButton = FL_TEXT("MainWindow", "Scan");
inline constexpr CatalogText kExitButton = FL_TEXT("MainWindow", "Exit");
//: The Exit button while the window hands a selection to another program.
inline constexpr CatalogText kHandOffButton = FL_TEXT("MainWindow", "OK");
//: Start-up in hand-off mode without a port to hand the selection to.
inline constexpr CatalogText kHandOffWithoutPort =
    FL_TEXT("MainWindow",
            "SOCKETCOMM was given without a usable port number (1 to 65535). "
            "The selection will not be sent.");

// The module table's column headings.
inline constexpr CatalogText kHeadingIp = FL_TEXT("Columns", "IP");
inline constexpr CatalogText kHeadingSn = FL_TEXT("Columns", "SN");
inline constexpr CatalogText kHeadingGw = FL_TEXT("Columns", "GW");
inline constexpr CatalogText kHeadingDhcp = FL_TEXT("Columns", "DHCP");
inline constexpr CatalogText kHeadingVersion = FL_TEXT("Columns", "Version");
inline constexpr CatalogText kHeadingType = FL_TEXT("Columns", "Type");
inline constexpr CatalogText kHeadingMac = FL_TEXT("Columns", "MAC");
inline constexpr CatalogText kHeadingHostName = FL_TEXT("Columns", "Host name");
inline constexpr CatalogText kHeadingDns1 = FL_TEXT("Columns", "DNS 1");
inline constexpr CatalogText kHeadingDns2 = FL_TEXT("Columns", "DNS 2");
inline constexpr CatalogText kHeadingPassword = FL_TEXT("Columns", "Password");
inline constexpr CatalogText kHeadingSeed = FL_TEXT("Columns", "Seed");
inline constexpr CatalogText kHeadingLastSeen = FL_TEXT("Columns", "Last seen");

// The words a cell of the module table shows in place of a module's value;
// the export and the clipboard keep the English.
//: The DHCP column of a module that takes its address from a DHCP server.
inline constexpr CatalogText kCellDhcpOn = FL_TEXT("Cells", "On");
//: The DHCP column of a module with a fixed address.
inline constexpr CatalogText kCellDhcpOff = FL_TEXT("Cells", "Off");
//: The password column of a module that asks for a password.
inline constexpr CatalogText kCellPasswordSet = FL_TEXT("Cells", "Set");
//: The password column of a module without a password.
inline constexpr CatalogText kCellPasswordNone = FL_TEXT("Cells", "None");
//: A cell whose value the module did not report; the column may be narrow.
inline constexpr CatalogText kCellNotAvailable = FL_TEXT("Cells", "N/A");

// The filter beside the buttons.
inline constexpr CatalogText kFilterPlaceholder =
    FL_TEXT("Filter", "Filter by address, MAC, type, version or host name (Ctrl+F)");
//: %1: the headings of every column the filter looks in, as a list.
inline constexpr CatalogText kFilterSearches = FL_TEXT("Filter", "Finds the text in: %1");
inline constexpr CatalogText kFilterAccessibleName = FL_TEXT("Filter", "Filter the modules");
//: %1 of %2 modules are shown.
inline constexpr CatalogText kFilterCount = FL_TEXT("Filter", "%1 of %2 modules");
// The notice line below the table and its drop-down of the last notices.
inline constexpr CatalogText kNoticeAccessibleName = FL_TEXT("Notices", "Notice");
inline constexpr CatalogText kNoticeHistoryName = FL_TEXT("Notices", "Last notices");
inline constexpr CatalogText kNoticeActionName = FL_TEXT("Notices", "Act on the notice");
//: The notice's button after a refused password: the configure dialog again.
inline constexpr CatalogText kConfigureAgainButton = FL_TEXT("Notices", "Configure again...");
//: Over the empty module table.
inline constexpr CatalogText kEmptyTableHintName = FL_TEXT("Notices", "No modules");
// What a screen reader says of the controls that have no label of their own.
inline constexpr CatalogText kFilterClearAccessibleName = FL_TEXT("Filter", "Clear the filter");
inline constexpr CatalogText kModuleTableAccessibleName = FL_TEXT("MainWindow", "Modules");
inline constexpr CatalogText kModuleTableAccessibleDescription =
    FL_TEXT("MainWindow",
            "One row per module that answered. Enter configures the selected module, "
            "Shift+F10 opens its menu.");
inline constexpr CatalogText kRefreshSecondsAccessibleName =
    FL_TEXT("SettingsDialog", "Refresh period in seconds");
inline constexpr CatalogText kHistoryListAccessibleName = FL_TEXT("History", "Changes made");
inline constexpr CatalogText kAssignPlanAccessibleName =
    FL_TEXT("AssignAddresses", "Modules and their new addresses");

// The notice line's sentences. %1 is the module as the notice names it: its
// host name, MAC and address, e.g. "line3 (02-1A-2B-3C-4D-5E, 192.168.0.20)".
//: %1: the module; %2: the seconds left.
inline constexpr CatalogText kPendingRequest =
    FL_TEXT("Notices", "Waiting for %1 to answer the configure request: %2 s left.");
//: %1: the module; %2: the seconds it was waited for.
inline constexpr CatalogText kNoAnswer =
    FL_TEXT("Notices",
            "%1 did not answer the configure request within %2 s. Check that the module is "
            "powered and connected, and that its network is reached through the adapter chosen "
            "in Settings; then press Scan to see what it holds.");
//: %1: the module; %2: its answer, e.g. "Reconfigured".
inline constexpr CatalogText kAnswered =
    FL_TEXT("Notices", "%1 answered the configure request: %2.");
inline constexpr CatalogText kRefusedPassword =
    FL_TEXT("Notices",
            "%1 refused the password. The values typed are kept: configure again to send them "
            "with the right password.");
inline constexpr CatalogText kNotListed =
    FL_TEXT("Notices",
            "%1 is not listed any more. Press Scan; once it is listed again, configure it again "
            "with the values typed.");
//: %1: the number of datagrams dropped.
inline constexpr CatalogText kDroppedAnswers =
    FL_TEXT("Notices",
            "While the scan's answers arrived, the kernel dropped %1 UDP datagrams for a full "
            "receive buffer: some modules may be missing. Raise the limit net.core.rmem_max, for "
            "example with \"sudo sysctl -w net.core.rmem_max=4194304\", and scan again.");
//: %1: the number of datagrams dropped; %2: the receive buffer's size.
inline constexpr CatalogText kDroppedAnswersOfBuffer =
    FL_TEXT("Notices",
            "While the scan's answers arrived, the kernel dropped %1 UDP datagrams for a full "
            "receive buffer (%2 bytes): some modules may be missing. Raise the limit "
            "net.core.rmem_max, for example with \"sudo sysctl -w net.core.rmem_max=4194304\", "
            "and scan again.");
inline constexpr CatalogText kNothingAnsweredNoAdapter =
    FL_TEXT("Notices",
            "No module has answered. No network adapter could be used for the scan. Check the "
            "network cable and the adapter chosen in Settings, then press Scan to try again.");
//: %1: the adapters the scan went out from, as a list of "eth0 (10.0.0.1)".
inline constexpr CatalogText kNothingAnswered =
    FL_TEXT("Notices",
            "No module has answered. Scanned from: %1. Check the network cable and the adapter "
            "chosen in Settings, then press Scan to try again.");
//: %1: the system's receive buffer in bytes; %2: about how many answers fit;
//: %3: the size the tool asks for.
inline constexpr CatalogText kReceiveBufferSmall =
    FL_TEXT("Notices",
            "The system grants a receive buffer of %1 bytes (room for about %2 answers at once), "
            "less than the %3 a large network needs: when many modules answer at once, some may "
            "be missed. Raise the limit net.core.rmem_max, for example with "
            "\"sudo sysctl -w net.core.rmem_max=4194304\", and keep it in /etc/sysctl.d.");
//: %1: the module's MAC; %2: its later answer; %3: the answer recorded
//: first, e.g. "Reconfigured" and "Invalid Password".
inline constexpr CatalogText kContradiction =
    FL_TEXT("Notices",
            "%1 answered %2 after %3 to the same request: one of the two answers was not its "
            "own; scan to see what it holds");

// What is wrong with a listed module: the IP cell's tooltip, one line each.
//: %1: the adapters, as a list of "eth0 (10.0.0.1, 10.0.0.0/24)".
inline constexpr CatalogText kReachableThrough = FL_TEXT("Findings", "reachable through %1");
//: %1: the module's subnet or address; %2: the adapters' subnets, as a list.
inline constexpr CatalogText kNotReachable =
    FL_TEXT("Findings",
            "not reachable from this computer: the module is in %1, this computer's adapters are "
            "in %2; give this computer an address in %1, or configure the module into one of the "
            "adapters' subnets");
//: Stands for the adapters' subnets in the sentence above.
inline constexpr CatalogText kNoIpv4Adapter =
    FL_TEXT("Findings", "none, this computer has no IPv4 adapter");
inline constexpr CatalogText kMaskCantBeRight =
    FL_TEXT("Findings", "subnet mask %1 can't be right");
inline constexpr CatalogText kNetworkAddress =
    FL_TEXT("Findings", "address %1 is the network address of %2");
inline constexpr CatalogText kBroadcastAddress =
    FL_TEXT("Findings", "address %1 is the broadcast address of %2");
inline constexpr CatalogText kGatewayOutsideSubnet =
    FL_TEXT("Findings", "gateway %1 is outside the module's subnet %2");
inline constexpr CatalogText kWaitingForAddress =
    FL_TEXT("Findings", "DHCP is on and the module has no address yet: waiting for one");
inline constexpr CatalogText kWaitingForAddressServerOff =
    FL_TEXT("Findings",
            "DHCP is on and the module has no address yet: waiting for one; the internal DHCP "
            "server can hand it one (Settings in the window, or vemo dhcp)");
inline constexpr CatalogText kNoAddressReported =
    FL_TEXT("Findings", "the module reports no IP address");
//: %1: the address; %2: the other modules' MACs, as a list.
inline constexpr CatalogText kSameAddress = FL_TEXT("Findings", "same IP address %1 as %2");

//: A row the live view no longer hears from; %1: the time it was last heard.
inline constexpr CatalogText kNotSeenSince = FL_TEXT("Findings", "not seen since %1");

// The checks before a change is sent.
inline constexpr CatalogText kMaskLeavesNoSubnet =
    FL_TEXT("ChangeChecks", "subnet mask %1 leaves no subnet");
inline constexpr CatalogText kMaskNotContiguous =
    FL_TEXT("ChangeChecks", "subnet mask %1 is not contiguous (ones, then zeros)");
//: %1: the new address; %2: the MACs of the modules that hold it, as a list.
inline constexpr CatalogText kHeldByListedModule =
    FL_TEXT("ChangeChecks", "IP address %1 is already held by the listed module %2");
//: %1: the new address; %2: why the probe could not run.
inline constexpr CatalogText kNotChecked =
    FL_TEXT("ChangeChecks", "IP address %1 could not be checked: %2");
//: %1: the new address; %2: how it was found, e.g. "ping".
inline constexpr CatalogText kAnswersOnNetwork =
    FL_TEXT("ChangeChecks", "IP address %1 answers on the network (found by %2)");
inline constexpr CatalogText kProbePing = FL_TEXT("ChangeChecks", "ping");
inline constexpr CatalogText kProbeNeighbourTable = FL_TEXT("ChangeChecks", "the neighbour table");
inline constexpr CatalogText kProbeNone = FL_TEXT("ChangeChecks", "no probe");
//: %1: the module's MAC.
inline constexpr CatalogText kPlainPassword =
    FL_TEXT("ChangeChecks",
            "the password would travel in plain text, but %1 answered with a seed before: another "
            "host may be answering in its name");

// The configure dialog and the module menu.
//: %1: the module's MAC.
inline constexpr CatalogText kConfigureTitle = FL_TEXT("ConfigureDialog", "Configure: %1");
inline constexpr CatalogText kEthernetConfiguration =
    FL_TEXT("ConfigureDialog", "Ethernet configuration");
//: Access key I: Alt+I reaches it. Mark another letter with "&" where the
//: translation lacks it, or add "(&I)" as is usual in Chinese.
inline constexpr CatalogText kIpAddressLabel = FL_TEXT("ConfigureDialog", "IP address:");
//: Access key S: Alt+S reaches it. Mark another letter with "&" where the
//: translation lacks it, or add "(&S)" as is usual in Chinese.
inline constexpr CatalogText kSubnetMaskLabel = FL_TEXT("ConfigureDialog", "Subnet mask:");
//: Access key g: Alt+g reaches it. Mark another letter with "&" where the
//: translation lacks it, or add "(&g)" as is usual in Chinese.
inline constexpr CatalogText kGatewayLabel = FL_TEXT("ConfigureDialog", "Default gateway:");
//: Access key P: Alt+P reaches it. Mark another letter with "&" where the
//: translation lacks it, or add "(&P)" as is usual in Chinese.
inline constexpr CatalogText kPrimaryDnsLabel = FL_TEXT("ConfigureDialog", "Primary DNS:");
//: Access key y: Alt+y reaches it. Mark another letter with "&" where the
//: translation lacks it, or add "(&y)" as is usual in Chinese.
inline constexpr CatalogText kSecondaryDnsLabel = FL_TEXT("ConfigureDialog", "Secondary DNS:");
//: Access key H: Alt+H reaches it. Mark another letter with "&" where the
//: translation lacks it, or add "(&H)" as is usual in Chinese.
inline constexpr CatalogText kHostnameLabel = FL_TEXT("ConfigureDialog", "Hostname:");
//: Access key w: Alt+w reaches it. Mark another letter with "&" where the
//: translation lacks it, or add "(&w)" as is usual in Chinese.
inline constexpr CatalogText kPasswordLabel = FL_TEXT("ConfigureDialog", "Password:");
//: Access key N: Alt+N reaches it. Mark another letter with "&" where the
//: translation lacks it, or add "(&N)" as is usual in Chinese.
inline constexpr CatalogText kNewPasswordLabel = FL_TEXT("ConfigureDialog", "New password:");
inline constexpr CatalogText kDhcpGroup = FL_TEXT("ConfigureDialog", "DHCP");
inline constexpr CatalogText kDhcpOn = FL_TEXT("ConfigureDialog", "On");
inline constexpr CatalogText kDhcpOff = FL_TEXT("ConfigureDialog", "Off");
//: What a screen reader calls the two buttons: the group's name with theirs.
inline constexpr CatalogText kDhcpOnAccessibleName = FL_TEXT("ConfigureDialog", "DHCP On");
inline constexpr CatalogText kDhcpOffAccessibleName = FL_TEXT("ConfigureDialog", "DHCP Off");
//: Access key C: Alt+C reaches it. Mark another letter with "&" where the
//: translation lacks it, or add "(&C)" as is usual in Chinese.
inline constexpr CatalogText kChangePassword = FL_TEXT("ConfigureDialog", "Change password");
inline constexpr CatalogText kSetButton = FL_TEXT("ConfigureDialog", "Set");
inline constexpr CatalogText kCancelButton = FL_TEXT("Buttons", "Cancel");
inline constexpr CatalogText kCloseButton = FL_TEXT("Buttons", "Close");
inline constexpr CatalogText kOkButton = FL_TEXT("Buttons", "OK");
inline constexpr CatalogText kMenuConfiguration = FL_TEXT("ModuleMenu", "Configuration");
inline constexpr CatalogText kMenuWebInterface = FL_TEXT("ModuleMenu", "Open Web-Interface");
inline constexpr CatalogText kMenuWink = FL_TEXT("ModuleMenu", "Wink");
inline constexpr CatalogText kMenuHistory = FL_TEXT("ModuleMenu", "History...");
inline constexpr CatalogText kMenuRestore = FL_TEXT("ModuleMenu", "Restore previous settings");
inline constexpr CatalogText kMenuAssignAddresses = FL_TEXT("ModuleMenu", "Assign addresses...");
inline constexpr CatalogText kMenuCopyIp = FL_TEXT("ModuleMenu", "Copy IP address");
inline constexpr CatalogText kMenuCopyMac = FL_TEXT("ModuleMenu", "Copy MAC address");
inline constexpr CatalogText kMenuExportList = FL_TEXT("ModuleMenu", "Export list...");

// The history of changes.
inline constexpr CatalogText kHistoryTitle = FL_TEXT("History", "History");
//: Access key M: Alt+M reaches it. Mark another letter with "&" where the
//: translation lacks it, or add "(&M)" as is usual in Chinese.
inline constexpr CatalogText kHistoryFilterLabel = FL_TEXT("History", "MAC:");
inline constexpr CatalogText kHistoryTimeHeading = FL_TEXT("History", "Time");
inline constexpr CatalogText kHistoryMacHeading = FL_TEXT("History", "MAC");
inline constexpr CatalogText kHistoryHostNameHeading = FL_TEXT("History", "Host name");
inline constexpr CatalogText kHistoryOutcomeHeading = FL_TEXT("History", "Outcome");
inline constexpr CatalogText kHistoryChangesHeading = FL_TEXT("History", "Changes");
//: The outcome of a change whose module answered otherwise afterwards, e.g.
//: "Reconfigured (after Invalid Password)".
inline constexpr CatalogText kOutcomeAfter = FL_TEXT("History", "%1 (after %2)");
// The history's description of a change, field by field.
//: One field a request changed: %1 the field's name, %2 its value before
//: ("?" when not known), %3 the value sent.
inline constexpr CatalogText kChangeOfField = FL_TEXT("History", "%1 %2 -> %3");
//: The module's IP address, in the description of a change.
inline constexpr CatalogText kChangeFieldIp = FL_TEXT("History", "ip");
//: The subnet mask, in the description of a change.
inline constexpr CatalogText kChangeFieldMask = FL_TEXT("History", "mask");
//: The default gateway, in the description of a change.
inline constexpr CatalogText kChangeFieldGateway = FL_TEXT("History", "gateway");
//: The first DNS server, in the description of a change.
inline constexpr CatalogText kChangeFieldDns1 = FL_TEXT("History", "dns1");
//: The second DNS server, in the description of a change.
inline constexpr CatalogText kChangeFieldDns2 = FL_TEXT("History", "dns2");
//: The module's host name, in the description of a change.
inline constexpr CatalogText kChangeFieldHostName = FL_TEXT("History", "hostname");
//: Whether the module takes its address from DHCP, in the description of a change.
inline constexpr CatalogText kChangeFieldDhcp = FL_TEXT("History", "dhcp");
//: DHCP switched on, as a value in the description of a change.
inline constexpr CatalogText kChangeDhcpOn = FL_TEXT("History", "on");
//: DHCP switched off, as a value in the description of a change.
inline constexpr CatalogText kChangeDhcpOff = FL_TEXT("History", "off");
//: The request set a new password (its value is never recorded).
inline constexpr CatalogText kChangeNewPassword = FL_TEXT("History", "new password");
//: A request that changed no field.
inline constexpr CatalogText kChangeNothing = FL_TEXT("History", "nothing changed");
inline constexpr CatalogText kNoEarlierSettings =
    FL_TEXT("History", "The change journal holds no earlier settings of this module.");

// "Assign addresses...": the selected modules given consecutive addresses.
inline constexpr CatalogText kAssignTitle = FL_TEXT("AssignAddresses", "Assign addresses");
//: Access key S: Alt+S reaches it. Mark another letter with "&" where the
//: translation lacks it, or add "(&S)" as is usual in Chinese.
inline constexpr CatalogText kStartAddressLabel = FL_TEXT("AssignAddresses", "Start address:");
//: Access key P: Alt+P reaches it. Mark another letter with "&" where the
//: translation lacks it, or add "(&P)" as is usual in Chinese.
inline constexpr CatalogText kAssignPasswordLabel =
    FL_TEXT("AssignAddresses", "Password (for modules that have one):");
inline constexpr CatalogText kAssignMacHeading = FL_TEXT("AssignAddresses", "MAC");
inline constexpr CatalogText kAssignCurrentHeading = FL_TEXT("AssignAddresses", "Current address");
inline constexpr CatalogText kAssignNewHeading = FL_TEXT("AssignAddresses", "New address");
inline constexpr CatalogText kAssignStatusHeading = FL_TEXT("AssignAddresses", "Checks and result");
inline constexpr CatalogText kAssignButton = FL_TEXT("AssignAddresses", "Assign");
inline constexpr CatalogText kAssignUnchanged = FL_TEXT("AssignAddresses", "unchanged");
inline constexpr CatalogText kAssignToConfigure = FL_TEXT("AssignAddresses", "to be configured");
inline constexpr CatalogText kAssignWaiting = FL_TEXT("AssignAddresses", "waiting");
inline constexpr CatalogText kAssignAwaiting =
    FL_TEXT("AssignAddresses", "sent, waiting for the answer");
inline constexpr CatalogText kAssignCancelled = FL_TEXT("AssignAddresses", "not sent (cancelled)");
inline constexpr CatalogText kAssignNotSent = FL_TEXT("AssignAddresses", "not sent (no library)");
inline constexpr CatalogText kAssignStillHeld =
    FL_TEXT("AssignAddresses", "not sent (the module at its new address did not move)");
inline constexpr CatalogText kAssignProbing =
    FL_TEXT("AssignAddresses", "Looking for hosts at the new addresses...");
//: Why a module can't be given an address at all.
inline constexpr CatalogText kAssignNoStart = FL_TEXT("AssignAddresses", "no start address");
inline constexpr CatalogText kAssignPastEnd =
    FL_TEXT("AssignAddresses", "the addresses run past 255.255.255.255");
//: %1: the address the module would get.
inline constexpr CatalogText kAssignLast255 =
    FL_TEXT("AssignAddresses", "IP address %1: the last number of an IP address can't be 255");
//: %1: an address of the run; %2: the start address's subnet, e.g. 10.0.0.0/24.
inline constexpr CatalogText kAssignPastSubnet =
    FL_TEXT("AssignAddresses", "IP address %1 runs past the subnet %2 of the start address");
inline constexpr CatalogText kAssignRefused =
    FL_TEXT("AssignAddresses", "Some modules can't be given these addresses.");
//: %1 of the %2 modules sent to have answered so far.
inline constexpr CatalogText kAssignProgress =
    FL_TEXT("AssignAddresses", "%1 of %2 modules answered");
inline constexpr CatalogText kAssignDone =
    FL_TEXT("AssignAddresses", "Done: %1 reconfigured, %2 failed, %3 unchanged");
inline constexpr CatalogText kAssignDoneNotSent =
    FL_TEXT("AssignAddresses", "Done: %1 reconfigured, %2 failed, %3 unchanged, %4 not sent");
inline constexpr CatalogText kAssignCancelledSummary =
    FL_TEXT("AssignAddresses", "Cancelled: %1 reconfigured, %2 failed, %3 unchanged");
inline constexpr CatalogText kAssignCancelledNotSent =
    FL_TEXT("AssignAddresses", "Cancelled: %1 reconfigured, %2 failed, %3 unchanged, %4 not sent");

// Export of the list.
inline constexpr CatalogText kExportTitle = FL_TEXT("ExportList", "Export list");
//: The file dialog's filter: keep "(*.csv)" as it is.
inline constexpr CatalogText kExportCsvFilter = FL_TEXT("ExportList", "CSV (*.csv)");
//: The file dialog's filter: keep "(*.json)" as it is.
inline constexpr CatalogText kExportJsonFilter = FL_TEXT("ExportList", "JSON (*.json)");
//: %1: the file; %2: why it could not be written.
inline constexpr CatalogText kExportFailed =
    FL_TEXT("ExportList", "The list could not be written: %1: %2");

// The settings dialog.
inline constexpr CatalogText kSettingsTitle = FL_TEXT("SettingsDialog", "Settings");
inline constexpr CatalogText kNetworkInterfaceGroup =
    FL_TEXT("SettingsDialog", "Network Interface");
//: Access key B: Alt+B reaches it. Mark another letter with "&" where the
//: translation lacks it, or add "(&B)" as is usual in Chinese.
inline constexpr CatalogText kUseSpecificAdapter =
    FL_TEXT("SettingsDialog", "Broadcast from a Specific Network Interface Controller");
//: Access key N: Alt+N reaches it. Mark another letter with "&" where the
//: translation lacks it, or add "(&N)" as is usual in Chinese.
inline constexpr CatalogText kAdapterLabel =
    FL_TEXT("SettingsDialog", "Network Interface Controller");
inline constexpr CatalogText kDhcpServerGroup = FL_TEXT("SettingsDialog", "Internal DHCP server");
inline constexpr CatalogText kDhcpServerWarning =
    FL_TEXT("SettingsDialog",
            "Warning! Internal DHCP server should only be used to recover modules that have been "
            "set to DHCP by mistake.");
//: Access key E: Alt+E reaches it. Mark another letter with "&" where the
//: translation lacks it, or add "(&E)" as is usual in Chinese.
inline constexpr CatalogText kEnableDhcpServer =
    FL_TEXT("SettingsDialog", "Enable internal DHCP server");
inline constexpr CatalogText kLiveViewGroup = FL_TEXT("SettingsDialog", "Live view");
//: The choice reads "Refresh every [N] s": the text before the number field.
//: Access key R: Alt+R reaches it. Mark another letter with "&" where the
//: translation lacks it, or add "(&R)" as is usual in Chinese.
inline constexpr CatalogText kRefreshEvery = FL_TEXT("SettingsDialog", "Refresh every");
//: The choice reads "Refresh every [N] s": the unit after the number field.
inline constexpr CatalogText kRefreshSecondsUnit = FL_TEXT("SettingsDialog", "s");

}  // namespace fl::text
