<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>AboutBox</name>
    <message>
        <source>About Fendal Ladrin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright (C) Ostrel. All rights reserved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version: %1</source>
        <extracomment>%1: the program&apos;s version, e.g. 2.4.0.17.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adapters</name>
    <message>
        <source>These network adapters can&apos;t be used, so the modules behind them are not listed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2): %3</source>
        <extracomment>One line of the list above. %1: the adapter, %2: its address, %3: what stood in the way.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UDP port 3250 is in use on %1</source>
        <extracomment>%1: the adapter&apos;s IPv4 address.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UDP port 3250 is in use on %1 (another instance of Fendal Ladrin or vemo, or another program, may be running)</source>
        <extracomment>%1: the adapter&apos;s IPv4 address.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(another instance of Fendal Ladrin or vemo, or another program, may be running)</source>
        <extracomment>The last line of the list, once, when an adapter&apos;s port was in use.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no adapter has the address %1 any more</source>
        <extracomment>%1: the adapter&apos;s IPv4 address.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its UDP endpoint could not be opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no network adapter to broadcast from, so nothing can be scanned.</source>
        <extracomment>One adapter is to be used, but there is none.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Answers</name>
    <message>
        <source>Reconfigured</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no answer</source>
        <extracomment>No answer came within the wait; the change journal records it so.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AssignAddresses</name>
    <message>
        <source>Modules and their new addresses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assign addresses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start address:</source>
        <extracomment>Access key S: Alt+S reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;S)&quot; as is usual in Chinese.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password (for modules that have one):</source>
        <extracomment>Access key P: Alt+P reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;P)&quot; as is usual in Chinese.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checks and result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assign</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unchanged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>to be configured</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>waiting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sent, waiting for the answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not sent (cancelled)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not sent (no library)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not sent (the module at its new address did not move)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Looking for hosts at the new addresses...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no start address</source>
        <extracomment>Why a module can&apos;t be given an address at all.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the addresses run past 255.255.255.255</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP address %1: the last number of an IP address can&apos;t be 255</source>
        <extracomment>%1: the address the module would get.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP address %1 runs past the subnet %2 of the start address</source>
        <extracomment>%1: an address of the run; %2: the start address&apos;s subnet, e.g. 10.0.0.0/24.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some modules can&apos;t be given these addresses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 modules answered</source>
        <extracomment>%1 of the %2 modules sent to have answered so far.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done: %1 reconfigured, %2 failed, %3 unchanged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done: %1 reconfigured, %2 failed, %3 unchanged, %4 not sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled: %1 reconfigured, %2 failed, %3 unchanged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled: %1 reconfigured, %2 failed, %3 unchanged, %4 not sent</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Buttons</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChangeChecks</name>
    <message>
        <source>subnet mask %1 leaves no subnet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>subnet mask %1 is not contiguous (ones, then zeros)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP address %1 is already held by the listed module %2</source>
        <extracomment>%1: the new address; %2: the MACs of the modules that hold it, as a list.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP address %1 could not be checked: %2</source>
        <extracomment>%1: the new address; %2: why the probe could not run.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP address %1 answers on the network (found by %2)</source>
        <extracomment>%1: the new address; %2: how it was found, e.g. &quot;ping&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the neighbour table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no probe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the password would travel in plain text, but %1 answered with a seed before: another host may be answering in its name</source>
        <extracomment>%1: the module&apos;s MAC.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChangeWarning</name>
    <message>
        <source>Before anything is sent, note:</source>
        <extracomment>Asked after &quot;Set&quot; when a check before sending warned.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set anyway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Columns</name>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DNS 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DNS 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last seen</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConfigureDialog</name>
    <message>
        <source>Configure: %1</source>
        <extracomment>%1: the module&apos;s MAC.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ethernet configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP address:</source>
        <extracomment>Access key I: Alt+I reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;I)&quot; as is usual in Chinese.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet mask:</source>
        <extracomment>Access key S: Alt+S reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;S)&quot; as is usual in Chinese.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default gateway:</source>
        <extracomment>Access key g: Alt+g reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;g)&quot; as is usual in Chinese.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Primary DNS:</source>
        <extracomment>Access key P: Alt+P reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;P)&quot; as is usual in Chinese.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secondary DNS:</source>
        <extracomment>Access key y: Alt+y reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;y)&quot; as is usual in Chinese.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hostname:</source>
        <extracomment>Access key H: Alt+H reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;H)&quot; as is usual in Chinese.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <extracomment>Access key w: Alt+w reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;w)&quot; as is usual in Chinese.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New password:</source>
        <extracomment>Access key N: Alt+N reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;N)&quot; as is usual in Chinese.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DHCP On</source>
        <extracomment>What a screen reader calls the two buttons: the group&apos;s name with theirs.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DHCP Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change password</source>
        <extracomment>Access key C: Alt+C reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;C)&quot; as is usual in Chinese.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExportList</name>
    <message>
        <source>Export list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <extracomment>The file dialog&apos;s filter: keep &quot;(*.csv)&quot; as it is.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JSON (*.json)</source>
        <extracomment>The file dialog&apos;s filter: keep &quot;(*.json)&quot; as it is.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The list could not be written: %1: %2</source>
        <extracomment>%1: the file; %2: why it could not be written.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Filter</name>
    <message>
        <source>Filter by address, MAC, type, version or host name (Ctrl+F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finds the text in: %1</source>
        <extracomment>%1: the headings of every column the filter looks in, as a list.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter the modules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 modules</source>
        <extracomment>%1 of %2 modules are shown.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear the filter</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Findings</name>
    <message>
        <source>reachable through %1</source>
        <extracomment>%1: the adapters, as a list of &quot;eth0 (10.0.0.1, 10.0.0.0/24)&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not reachable from this computer: the module is in %1, this computer&apos;s adapters are in %2; give this computer an address in %1, or configure the module into one of the adapters&apos; subnets</source>
        <extracomment>%1: the module&apos;s subnet or address; %2: the adapters&apos; subnets, as a list.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none, this computer has no IPv4 adapter</source>
        <extracomment>Stands for the adapters&apos; subnets in the sentence above.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>subnet mask %1 can&apos;t be right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>address %1 is the network address of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>address %1 is the broadcast address of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gateway %1 is outside the module&apos;s subnet %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DHCP is on and the module has no address yet: waiting for one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DHCP is on and the module has no address yet: waiting for one; the internal DHCP server can hand it one (Settings in the window, or vemo dhcp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the module reports no IP address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>same IP address %1 as %2</source>
        <extracomment>%1: the address; %2: the other modules&apos; MACs, as a list.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not seen since %1</source>
        <extracomment>A row the live view no longer hears from; %1: the time it was last heard.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>Changes made</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC:</source>
        <extracomment>Access key M: Alt+M reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;M)&quot; as is usual in Chinese.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The change journal holds no earlier settings of this module.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (after %2)</source>
        <extracomment>The outcome of a change whose module answered otherwise afterwards, e.g. &quot;Reconfigured (after Invalid Password)&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Lists</name>
    <message>
        <source>%1, %2</source>
        <extracomment>A list of two or more items: the items so far, then the next one.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <extracomment>A name followed by one detail about it, e.g. an adapter and its address.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2, %3)</source>
        <extracomment>A name followed by two details, e.g. a module&apos;s host name, MAC and address.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <extracomment>A list that names some of the items and counts the others.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A module&apos;s MAC address followed by what is wrong with the request for it.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;About Fendal Ladrin...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>The Exit button while the window hands a selection to another program.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SOCKETCOMM was given without a usable port number (1 to 65535). The selection will not be sent.</source>
        <extracomment>Start-up in hand-off mode without a port to hand the selection to.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One row per module that answered. Enter configures the selected module, Shift+F10 opens its menu.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Socket init failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorrect VEMO.DLL version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error loading VEMO.DLL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to create network adapter list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More modules answered than the list holds: it shows the first 65536 only.</source>
        <extracomment>More modules answered than the table lists.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illegal hostname! Only a-z, A-Z, 0-9, _ and - allowed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last digit of IP address can not be 255.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hostname or password too long to send to the module.</source>
        <extracomment>A host name or password longer than a configure request can carry.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New password can not contain ; for this module.</source>
        <extracomment>A &quot;;&quot; would end a new password that travels in plain text.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DHCP server init failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The change was sent, but it could not be recorded in the change journal:</source>
        <extracomment>A configure request was sent but could not be recorded; the reason follows on the next line.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModuleMenu</name>
    <message>
        <source>Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Web-Interface</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wink</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore previous settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assign addresses...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy IP address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy MAC address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export list...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Notices</name>
    <message>
        <source>DHCP server: %1</source>
        <extracomment>The notice line about a module the DHCP server gave no address; %1: the server&apos;s own words (&quot;no address for MAC: reason&quot;), which stay English.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last notices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Act on the notice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configure again...</source>
        <extracomment>The notice&apos;s button after a refused password: the configure dialog again.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No modules</source>
        <extracomment>Over the empty module table.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for %1 to answer the configure request: %2 s left.</source>
        <extracomment>%1: the module; %2: the seconds left.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 did not answer the configure request within %2 s. Check that the module is powered and connected, and that its network is reached through the adapter chosen in Settings; then press Scan to see what it holds.</source>
        <extracomment>%1: the module; %2: the seconds it was waited for.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 answered the configure request: %2.</source>
        <extracomment>%1: the module; %2: its answer, e.g. &quot;Reconfigured&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 refused the password. The values typed are kept: configure again to send them with the right password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not listed any more. Press Scan; once it is listed again, configure it again with the values typed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>While the scan&apos;s answers arrived, the kernel dropped %1 UDP datagrams for a full receive buffer: some modules may be missing. Raise the limit net.core.rmem_max, for example with &quot;sudo sysctl -w net.core.rmem_max=4194304&quot;, and scan again.</source>
        <extracomment>%1: the number of datagrams dropped.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>While the scan&apos;s answers arrived, the kernel dropped %1 UDP datagrams for a full receive buffer (%2 bytes): some modules may be missing. Raise the limit net.core.rmem_max, for example with &quot;sudo sysctl -w net.core.rmem_max=4194304&quot;, and scan again.</source>
        <extracomment>%1: the number of datagrams dropped; %2: the receive buffer&apos;s size.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No module has answered. No network adapter could be used for the scan. Check the network cable and the adapter chosen in Settings, then press Scan to try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No module has answered. Scanned from: %1. Check the network cable and the adapter chosen in Settings, then press Scan to try again.</source>
        <extracomment>%1: the adapters the scan went out from, as a list of &quot;eth0 (10.0.0.1)&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system grants a receive buffer of %1 bytes (room for about %2 answers at once), less than the %3 a large network needs: when many modules answer at once, some may be missed. Raise the limit net.core.rmem_max, for example with &quot;sudo sysctl -w net.core.rmem_max=4194304&quot;, and keep it in /etc/sysctl.d.</source>
        <extracomment>%1: the system&apos;s receive buffer in bytes; %2: about how many answers fit; %3: the size the tool asks for.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 answered %2 after %3 to the same request: one of the two answers was not its own; scan to see what it holds</source>
        <extracomment>%1: the module&apos;s MAC; %2: its later answer; %3: the answer recorded first, e.g. &quot;Reconfigured&quot; and &quot;Invalid Password&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Refresh period in seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Interface</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Broadcast from a Specific Network Interface Controller</source>
        <extracomment>Access key B: Alt+B reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;B)&quot; as is usual in Chinese.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Interface Controller</source>
        <extracomment>Access key N: Alt+N reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;N)&quot; as is usual in Chinese.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internal DHCP server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! Internal DHCP server should only be used to recover modules that have been set to DHCP by mistake.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable internal DHCP server</source>
        <extracomment>Access key E: Alt+E reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;E)&quot; as is usual in Chinese.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Live view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh every</source>
        <extracomment>The choice reads &quot;Refresh every [N] s&quot;: the text before the number field. Access key R: Alt+R reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;R)&quot; as is usual in Chinese.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>s</source>
        <extracomment>The choice reads &quot;Refresh every [N] s&quot;: the unit after the number field.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
