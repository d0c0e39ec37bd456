<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>AboutBox</name>
    <message>
        <source>About Fendal Ladrin</source>
        <translation>Über Fendal Ladrin</translation>
    </message>
    <message>
        <source>Copyright (C) Ostrel. All rights reserved.</source>
        <translation>Copyright (C) Ostrel. Alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>Version: %1</source>
        <extracomment>%1: the program&apos;s version, e.g. 2.4.0.17.</extracomment>
        <translation>Version: %1</translation>
    </message>
</context>
<context>
    <name>Adapters</name>
    <message>
        <source>These network adapters can&apos;t be used, so the modules behind them are not listed:</source>
        <translation>Diese Netzwerkadapter können nicht verwendet werden, daher werden die Module dahinter nicht aufgelistet:</translation>
    </message>
    <message>
        <source>%1 (%2): %3</source>
        <extracomment>One line of the list above. %1: the adapter, %2: its address, %3: what stood in the way.</extracomment>
        <translation>%1 (%2): %3</translation>
    </message>
    <message>
        <source>UDP port 3250 is in use on %1</source>
        <extracomment>%1: the adapter&apos;s IPv4 address.</extracomment>
        <translation>UDP-Port 3250 wird auf %1 bereits verwendet</translation>
    </message>
    <message>
        <source>UDP port 3250 is in use on %1 (another instance of Fendal Ladrin or vemo, or another program, may be running)</source>
        <extracomment>%1: the adapter&apos;s IPv4 address.</extracomment>
        <translation>UDP-Port 3250 wird auf %1 bereits verwendet (möglicherweise läuft eine weitere Instanz von Fendal Ladrin oder vemo oder ein anderes Programm)</translation>
    </message>
    <message>
        <source>(another instance of Fendal Ladrin or vemo, or another program, may be running)</source>
        <extracomment>The last line of the list, once, when an adapter&apos;s port was in use.</extracomment>
        <translation>(möglicherweise läuft eine weitere Instanz von Fendal Ladrin oder vemo oder ein anderes Programm)</translation>
    </message>
    <message>
        <source>no adapter has the address %1 any more</source>
        <extracomment>%1: the adapter&apos;s IPv4 address.</extracomment>
        <translation>kein Adapter hat mehr die Adresse %1</translation>
    </message>
    <message>
        <source>its UDP endpoint could not be opened</source>
        <translation>der UDP-Endpunkt konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>There is no network adapter to broadcast from, so nothing can be scanned.</source>
        <extracomment>One adapter is to be used, but there is none.</extracomment>
        <translation>Es gibt keinen Netzwerkadapter für den Broadcast, daher kann nichts gesucht werden.</translation>
    </message>
</context>
<context>
    <name>Answers</name>
    <message>
        <source>Reconfigured</source>
        <translation>Neu konfiguriert</translation>
    </message>
    <message>
        <source>Invalid Password</source>
        <translation>Ungültiges Kennwort</translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation>Ungültige Konfiguration</translation>
    </message>
    <message>
        <source>no answer</source>
        <extracomment>No answer came within the wait; the change journal records it so.</extracomment>
        <translation>keine Antwort</translation>
    </message>
</context>
<context>
    <name>AssignAddresses</name>
    <message>
        <source>Modules and their new addresses</source>
        <translation>Module und ihre neuen Adressen</translation>
    </message>
    <message>
        <source>Assign addresses</source>
        <translation>Adressen zuweisen</translation>
    </message>
    <message>
        <source>Start address:</source>
        <extracomment>Access key S: Alt+S reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;S)&quot; as is usual in Chinese.</extracomment>
        <translation>Startadresse:</translation>
    </message>
    <message>
        <source>Password (for modules that have one):</source>
        <extracomment>Access key P: Alt+P reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;P)&quot; as is usual in Chinese.</extracomment>
        <translation>&amp;Kennwort (für Module mit Kennwort):</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Current address</source>
        <translation>Aktuelle Adresse</translation>
    </message>
    <message>
        <source>New address</source>
        <translation>Neue Adresse</translation>
    </message>
    <message>
        <source>Checks and result</source>
        <translation>Prüfungen und Ergebnis</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>Zuweisen</translation>
    </message>
    <message>
        <source>unchanged</source>
        <translation>unverändert</translation>
    </message>
    <message>
        <source>to be configured</source>
        <translation>wird konfiguriert</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>wartet</translation>
    </message>
    <message>
        <source>sent, waiting for the answer</source>
        <translation>gesendet, wartet auf Antwort</translation>
    </message>
    <message>
        <source>not sent (cancelled)</source>
        <translation>nicht gesendet (abgebrochen)</translation>
    </message>
    <message>
        <source>not sent (no library)</source>
        <translation>nicht gesendet (keine Bibliothek)</translation>
    </message>
    <message>
        <source>not sent (the module at its new address did not move)</source>
        <translation>nicht gesendet (das Modul auf seiner neuen Adresse hat sie nicht freigegeben)</translation>
    </message>
    <message>
        <source>Looking for hosts at the new addresses...</source>
        <translation>Suche nach Hosts auf den neuen Adressen...</translation>
    </message>
    <message>
        <source>no start address</source>
        <extracomment>Why a module can&apos;t be given an address at all.</extracomment>
        <translation>keine Startadresse</translation>
    </message>
    <message>
        <source>the addresses run past 255.255.255.255</source>
        <translation>die Adressen reichen über 255.255.255.255 hinaus</translation>
    </message>
    <message>
        <source>IP address %1: the last number of an IP address can&apos;t be 255</source>
        <extracomment>%1: the address the module would get.</extracomment>
        <translation>IP-Adresse %1: Die letzte Zahl einer IP-Adresse darf nicht 255 sein</translation>
    </message>
    <message>
        <source>IP address %1 runs past the subnet %2 of the start address</source>
        <extracomment>%1: an address of the run; %2: the start address&apos;s subnet, e.g. 10.0.0.0/24.</extracomment>
        <translation>IP-Adresse %1 liegt außerhalb des Subnetzes %2 der Startadresse</translation>
    </message>
    <message>
        <source>Some modules can&apos;t be given these addresses.</source>
        <translation>Einigen Modulen können diese Adressen nicht zugewiesen werden.</translation>
    </message>
    <message>
        <source>%1 of %2 modules answered</source>
        <extracomment>%1 of the %2 modules sent to have answered so far.</extracomment>
        <translation>%1 von %2 Modulen haben geantwortet</translation>
    </message>
    <message>
        <source>Done: %1 reconfigured, %2 failed, %3 unchanged</source>
        <translation>Fertig: %1 neu konfiguriert, %2 fehlgeschlagen, %3 unverändert</translation>
    </message>
    <message>
        <source>Done: %1 reconfigured, %2 failed, %3 unchanged, %4 not sent</source>
        <translation>Fertig: %1 neu konfiguriert, %2 fehlgeschlagen, %3 unverändert, %4 nicht gesendet</translation>
    </message>
    <message>
        <source>Cancelled: %1 reconfigured, %2 failed, %3 unchanged</source>
        <translation>Abgebrochen: %1 neu konfiguriert, %2 fehlgeschlagen, %3 unverändert</translation>
    </message>
    <message>
        <source>Cancelled: %1 reconfigured, %2 failed, %3 unchanged, %4 not sent</source>
        <translation>Abgebrochen: %1 neu konfiguriert, %2 fehlgeschlagen, %3 unverändert, %4 nicht gesendet</translation>
    </message>
</context>
<context>
    <name>Buttons</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Cells</name>
    <message>
        <source>On</source>
        <extracomment>The DHCP column of a module that takes its address from a DHCP server.</extracomment>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <extracomment>The DHCP column of a module with a fixed address.</extracomment>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Set</source>
        <extracomment>The password column of a module that asks for a password.</extracomment>
        <translation>Gesetzt</translation>
    </message>
    <message>
        <source>None</source>
        <extracomment>The password column of a module without a password.</extracomment>
        <translation>Keins</translation>
    </message>
    <message>
        <source>N/A</source>
        <extracomment>A cell whose value the module did not report; the column may be narrow.</extracomment>
        <translation>k. A.</translation>
    </message>
</context>
<context>
    <name>ChangeChecks</name>
    <message>
        <source>subnet mask %1 leaves no subnet</source>
        <translation>Subnetzmaske %1 lässt kein Subnetz übrig</translation>
    </message>
    <message>
        <source>subnet mask %1 is not contiguous (ones, then zeros)</source>
        <translation>Subnetzmaske %1 ist nicht zusammenhängend (erst Einsen, dann Nullen)</translation>
    </message>
    <message>
        <source>IP address %1 is already held by the listed module %2</source>
        <extracomment>%1: the new address; %2: the MACs of the modules that hold it, as a list.</extracomment>
        <translation>IP-Adresse %1 ist bereits durch das aufgelistete Modul %2 belegt</translation>
    </message>
    <message>
        <source>IP address %1 could not be checked: %2</source>
        <extracomment>%1: the new address; %2: why the probe could not run.</extracomment>
        <translation>IP-Adresse %1 konnte nicht geprüft werden: %2</translation>
    </message>
    <message>
        <source>IP address %1 answers on the network (found by %2)</source>
        <extracomment>%1: the new address; %2: how it was found, e.g. &quot;ping&quot;.</extracomment>
        <translation>IP-Adresse %1 antwortet im Netzwerk (gefunden per %2)</translation>
    </message>
    <message>
        <source>ping</source>
        <translation>Ping</translation>
    </message>
    <message>
        <source>the neighbour table</source>
        <translation>Nachbartabelle</translation>
    </message>
    <message>
        <source>no probe</source>
        <translation>keine Prüfung</translation>
    </message>
    <message>
        <source>the password would travel in plain text, but %1 answered with a seed before: another host may be answering in its name</source>
        <extracomment>%1: the module&apos;s MAC.</extracomment>
        <translation>das Kennwort würde im Klartext übertragen, aber %1 hat zuvor mit einem Seed geantwortet: Möglicherweise antwortet ein anderer Host in seinem Namen</translation>
    </message>
</context>
<context>
    <name>ChangeWarning</name>
    <message>
        <source>Before anything is sent, note:</source>
        <extracomment>Asked after &quot;Set&quot; when a check before sending warned.</extracomment>
        <translation>Bevor etwas gesendet wird, beachten Sie:</translation>
    </message>
    <message>
        <source>Set anyway</source>
        <translation>Trotzdem übernehmen</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>Columns</name>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>SN</source>
        <translation>Subnetzmaske</translation>
    </message>
    <message>
        <source>GW</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Host name</source>
        <translation>Hostname</translation>
    </message>
    <message>
        <source>DNS 1</source>
        <translation>DNS 1</translation>
    </message>
    <message>
        <source>DNS 2</source>
        <translation>DNS 2</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Kennwort</translation>
    </message>
    <message>
        <source>Seed</source>
        <translation>Seed</translation>
    </message>
    <message>
        <source>Last seen</source>
        <translation>Zuletzt gesehen</translation>
    </message>
</context>
<context>
    <name>ConfigureDialog</name>
    <message>
        <source>Configure: %1</source>
        <extracomment>%1: the module&apos;s MAC.</extracomment>
        <translation>Konfigurieren: %1</translation>
    </message>
    <message>
        <source>Ethernet configuration</source>
        <translation>Ethernet-Konfiguration</translation>
    </message>
    <message>
        <source>IP address:</source>
        <extracomment>Access key I: Alt+I reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;I)&quot; as is usual in Chinese.</extracomment>
        <translation>IP-Adresse:</translation>
    </message>
    <message>
        <source>Subnet mask:</source>
        <extracomment>Access key S: Alt+S reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;S)&quot; as is usual in Chinese.</extracomment>
        <translation>Subnetzmaske:</translation>
    </message>
    <message>
        <source>Default gateway:</source>
        <extracomment>Access key g: Alt+g reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;g)&quot; as is usual in Chinese.</extracomment>
        <translation>Standardgateway:</translation>
    </message>
    <message>
        <source>Primary DNS:</source>
        <extracomment>Access key P: Alt+P reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;P)&quot; as is usual in Chinese.</extracomment>
        <translation>&amp;Bevorzugter DNS-Server:</translation>
    </message>
    <message>
        <source>Secondary DNS:</source>
        <extracomment>Access key y: Alt+y reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;y)&quot; as is usual in Chinese.</extracomment>
        <translation>&amp;Alternativer DNS-Server:</translation>
    </message>
    <message>
        <source>Hostname:</source>
        <extracomment>Access key H: Alt+H reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;H)&quot; as is usual in Chinese.</extracomment>
        <translation>Hostname:</translation>
    </message>
    <message>
        <source>Password:</source>
        <extracomment>Access key w: Alt+w reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;w)&quot; as is usual in Chinese.</extracomment>
        <translation>Kennwort:</translation>
    </message>
    <message>
        <source>New password:</source>
        <extracomment>Access key N: Alt+N reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;N)&quot; as is usual in Chinese.</extracomment>
        <translation>Neues Kennwort:</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>DHCP On</source>
        <extracomment>What a screen reader calls the two buttons: the group&apos;s name with theirs.</extracomment>
        <translation>DHCP ein</translation>
    </message>
    <message>
        <source>DHCP Off</source>
        <translation>DHCP aus</translation>
    </message>
    <message>
        <source>Change password</source>
        <extracomment>Access key C: Alt+C reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;C)&quot; as is usual in Chinese.</extracomment>
        <translation>&amp;Kennwort ändern</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Übernehmen</translation>
    </message>
</context>
<context>
    <name>DhcpServer</name>
    <message>
        <source>no address for %1: %2</source>
        <extracomment>%1: the module&apos;s MAC; %2: why it got no address.</extracomment>
        <translation>keine Adresse für %1: %2</translation>
    </message>
    <message>
        <source>every address of 10.200.1.0/24 is leased to another module or used by another host</source>
        <translation>jede Adresse von 10.200.1.0/24 ist an ein anderes Modul vergeben oder von einem anderen Host belegt</translation>
    </message>
    <message>
        <source>it asked for %1, which is not the one it is given; it is given %2</source>
        <extracomment>%1: the address the module asked for; %2: the address it is given.</extracomment>
        <translation>es fragte nach %1, doch diese Adresse ist nicht die seine; es erhält %2</translation>
    </message>
    <message>
        <source>it asked for %1, which is the subnet&apos;s network address; it is given %2</source>
        <extracomment>%1: the address the module asked for; %2: the address it is given.</extracomment>
        <translation>es fragte nach %1, der Netzadresse des Subnetzes; es erhält %2</translation>
    </message>
    <message>
        <source>it asked for %1, which is the subnet&apos;s broadcast address; it is given %2</source>
        <extracomment>%1: the address the module asked for; %2: the address it is given.</extracomment>
        <translation>es fragte nach %1, der Broadcast-Adresse des Subnetzes; es erhält %2</translation>
    </message>
    <message>
        <source>it asked for %1, which is the responder&apos;s own address; it is given %2</source>
        <extracomment>%1: the address the module asked for; %2: the address it is given.</extracomment>
        <translation>es fragte nach %1, der eigenen Adresse des DHCP-Servers; es erhält %2</translation>
    </message>
    <message>
        <source>it asked for %1, which is used by another host (%2 declined it); it is given %3</source>
        <extracomment>%1: the address the module asked for; %2: the MAC of the module that found another host there; %3: the address it is given.</extracomment>
        <translation>es fragte nach %1, die ein anderer Host belegt (%2 hat sie abgelehnt); es erhält %3</translation>
    </message>
    <message>
        <source>it asked for %1, which is leased to %2; it is given %3</source>
        <extracomment>%1: the address the module asked for; %2: the MAC of the module that has it; %3: the address it is given.</extracomment>
        <translation>es fragte nach %1, die an %2 vergeben ist; es erhält %3</translation>
    </message>
    <message>
        <source>it asked for %1, which was just offered to %2; it is given %3</source>
        <extracomment>%1: the address the module asked for; %2: the MAC of the module it was offered to; %3: the address it is given.</extracomment>
        <translation>es fragte nach %1, die gerade %2 angeboten wurde; es erhält %3</translation>
    </message>
</context>
<context>
    <name>ExportList</name>
    <message>
        <source>Export list</source>
        <translation>Liste exportieren</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <extracomment>The file dialog&apos;s filter: keep &quot;(*.csv)&quot; as it is.</extracomment>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>JSON (*.json)</source>
        <extracomment>The file dialog&apos;s filter: keep &quot;(*.json)&quot; as it is.</extracomment>
        <translation>JSON (*.json)</translation>
    </message>
    <message>
        <source>The list could not be written: %1: %2</source>
        <extracomment>%1: the file; %2: why it could not be written.</extracomment>
        <translation>Die Liste konnte nicht geschrieben werden: %1: %2</translation>
    </message>
</context>
<context>
    <name>Filter</name>
    <message>
        <source>Filter by address, MAC, type, version or host name (Ctrl+F)</source>
        <translation>Nach Adresse, MAC, Typ, Version oder Hostname filtern (Strg+F)</translation>
    </message>
    <message>
        <source>Finds the text in: %1</source>
        <extracomment>%1: the headings of every column the filter looks in, as a list.</extracomment>
        <translation>Sucht den Text in: %1</translation>
    </message>
    <message>
        <source>Filter the modules</source>
        <translation>Module filtern</translation>
    </message>
    <message>
        <source>%1 of %2 modules</source>
        <extracomment>%1 of %2 modules are shown.</extracomment>
        <translation>%1 von %2 Modulen</translation>
    </message>
    <message>
        <source>Clear the filter</source>
        <translation>Filter leeren</translation>
    </message>
</context>
<context>
    <name>Findings</name>
    <message>
        <source>reachable through %1</source>
        <extracomment>%1: the adapters, as a list of &quot;eth0 (10.0.0.1, 10.0.0.0/24)&quot;.</extracomment>
        <translation>erreichbar über %1</translation>
    </message>
    <message>
        <source>not reachable from this computer: the module is in %1, this computer&apos;s adapters are in %2; give this computer an address in %1, or configure the module into one of the adapters&apos; subnets</source>
        <extracomment>%1: the module&apos;s subnet or address; %2: the adapters&apos; subnets, as a list.</extracomment>
        <translation>von diesem Computer nicht erreichbar: Das Modul ist in %1, die Adapter dieses Computers sind in %2; geben Sie diesem Computer eine Adresse in %1 oder konfigurieren Sie das Modul in eines der Subnetze der Adapter</translation>
    </message>
    <message>
        <source>none, this computer has no IPv4 adapter</source>
        <extracomment>Stands for the adapters&apos; subnets in the sentence above.</extracomment>
        <translation>keine, dieser Computer hat keinen IPv4-Adapter</translation>
    </message>
    <message>
        <source>subnet mask %1 can&apos;t be right</source>
        <translation>Subnetzmaske %1 kann nicht stimmen</translation>
    </message>
    <message>
        <source>address %1 is the network address of %2</source>
        <translation>Adresse %1 ist die Netzwerkadresse von %2</translation>
    </message>
    <message>
        <source>address %1 is the broadcast address of %2</source>
        <translation>Adresse %1 ist die Broadcastadresse von %2</translation>
    </message>
    <message>
        <source>gateway %1 is outside the module&apos;s subnet %2</source>
        <translation>Gateway %1 liegt außerhalb des Subnetzes %2 des Moduls</translation>
    </message>
    <message>
        <source>DHCP is on and the module has no address yet: waiting for one</source>
        <translation>DHCP ist eingeschaltet und das Modul hat noch keine Adresse: Es wartet auf eine</translation>
    </message>
    <message>
        <source>DHCP is on and the module has no address yet: waiting for one; the internal DHCP server can hand it one (Settings in the window, or vemo dhcp)</source>
        <translation>DHCP ist eingeschaltet und das Modul hat noch keine Adresse: Es wartet auf eine; der interne DHCP-Server kann ihm eine zuteilen (Einstellungen im Fenster oder vemo dhcp)</translation>
    </message>
    <message>
        <source>the module reports no IP address</source>
        <translation>das Modul meldet keine IP-Adresse</translation>
    </message>
    <message>
        <source>same IP address %1 as %2</source>
        <extracomment>%1: the address; %2: the other modules&apos; MACs, as a list.</extracomment>
        <translation>gleiche IP-Adresse %1 wie %2</translation>
    </message>
    <message>
        <source>not seen since %1</source>
        <extracomment>A row the live view no longer hears from; %1: the time it was last heard.</extracomment>
        <translation>seit %1 nicht mehr gesehen</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>Changes made</source>
        <translation>Vorgenommene Änderungen</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>MAC:</source>
        <extracomment>Access key M: Alt+M reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;M)&quot; as is usual in Chinese.</extracomment>
        <translation>MAC:</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Host name</source>
        <translation>Hostname</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Änderungen</translation>
    </message>
    <message>
        <source>The change journal holds no earlier settings of this module.</source>
        <translation>Das Änderungsprotokoll enthält keine früheren Einstellungen dieses Moduls.</translation>
    </message>
    <message>
        <source>%1 (after %2)</source>
        <extracomment>The outcome of a change whose module answered otherwise afterwards, e.g. &quot;Reconfigured (after Invalid Password)&quot;.</extracomment>
        <translation>%1 (nach %2)</translation>
    </message>
    <message>
        <source>%1 %2 -&gt; %3</source>
        <extracomment>One field a request changed: %1 the field&apos;s name, %2 its value before (&quot;?&quot; when not known), %3 the value sent.</extracomment>
        <translation>%1 %2 -&gt; %3</translation>
    </message>
    <message>
        <source>ip</source>
        <extracomment>The module&apos;s IP address, in the description of a change.</extracomment>
        <translation>IP</translation>
    </message>
    <message>
        <source>mask</source>
        <extracomment>The subnet mask, in the description of a change.</extracomment>
        <translation>Subnetzmaske</translation>
    </message>
    <message>
        <source>gateway</source>
        <extracomment>The default gateway, in the description of a change.</extracomment>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>dns1</source>
        <extracomment>The first DNS server, in the description of a change.</extracomment>
        <translation>DNS 1</translation>
    </message>
    <message>
        <source>dns2</source>
        <extracomment>The second DNS server, in the description of a change.</extracomment>
        <translation>DNS 2</translation>
    </message>
    <message>
        <source>hostname</source>
        <extracomment>The module&apos;s host name, in the description of a change.</extracomment>
        <translation>Hostname</translation>
    </message>
    <message>
        <source>dhcp</source>
        <extracomment>Whether the module takes its address from DHCP, in the description of a change.</extracomment>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>on</source>
        <extracomment>DHCP switched on, as a value in the description of a change.</extracomment>
        <translation>ein</translation>
    </message>
    <message>
        <source>off</source>
        <extracomment>DHCP switched off, as a value in the description of a change.</extracomment>
        <translation>aus</translation>
    </message>
    <message>
        <source>new password</source>
        <extracomment>The request set a new password (its value is never recorded).</extracomment>
        <translation>neues Kennwort</translation>
    </message>
    <message>
        <source>nothing changed</source>
        <extracomment>A request that changed no field.</extracomment>
        <translation>nichts geändert</translation>
    </message>
</context>
<context>
    <name>Lists</name>
    <message>
        <source>%1, %2</source>
        <extracomment>A list of two or more items: the items so far, then the next one.</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <extracomment>A name followed by one detail about it, e.g. an adapter and its address.</extracomment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 (%2, %3)</source>
        <extracomment>A name followed by two details, e.g. a module&apos;s host name, MAC and address.</extracomment>
        <translation>%1 (%2, %3)</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <extracomment>A list that names some of the items and counts the others.</extracomment>
        <translation>%1 und %2 weitere</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A module&apos;s MAC address followed by what is wrong with the request for it.</extracomment>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;About Fendal Ladrin...</source>
        <translation>Ü&amp;ber Fendal Ladrin...</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>The Exit button while the window hands a selection to another program.</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <source>SOCKETCOMM was given without a usable port number (1 to 65535). The selection will not be sent.</source>
        <extracomment>Start-up in hand-off mode without a port to hand the selection to.</extracomment>
        <translation>SOCKETCOMM wurde ohne verwendbare Portnummer (1 bis 65535) angegeben. Die Auswahl wird nicht gesendet.</translation>
    </message>
    <message>
        <source>Modules</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>One row per module that answered. Enter configures the selected module, Shift+F10 opens its menu.</source>
        <translation>Eine Zeile je Modul, das geantwortet hat. Die Eingabetaste konfiguriert das ausgewählte Modul, Umschalt+F10 öffnet sein Menü.</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Socket init failed</source>
        <translation>Socket-Initialisierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Incorrect VEMO.DLL version</source>
        <translation>Falsche Version von VEMO.DLL</translation>
    </message>
    <message>
        <source>Error loading VEMO.DLL</source>
        <translation>Fehler beim Laden von VEMO.DLL</translation>
    </message>
    <message>
        <source>Unable to create network adapter list</source>
        <translation>Die Liste der Netzwerkadapter kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>More modules answered than the list holds: it shows the first 65536 only.</source>
        <extracomment>More modules answered than the table lists.</extracomment>
        <translation>Es haben mehr Module geantwortet, als die Liste fasst: Sie zeigt nur die ersten 65.536.</translation>
    </message>
    <message>
        <source>Illegal hostname! Only a-z, A-Z, 0-9, _ and - allowed.</source>
        <translation>Ungültiger Hostname! Nur a-z, A-Z, 0-9, _ und - sind erlaubt.</translation>
    </message>
    <message>
        <source>Last digit of IP address can not be 255.</source>
        <translation>Die letzte Zahl der IP-Adresse darf nicht 255 sein.</translation>
    </message>
    <message>
        <source>Hostname or password too long to send to the module.</source>
        <extracomment>A host name or password longer than a configure request can carry.</extracomment>
        <translation>Hostname oder Kennwort ist zu lang, um an das Modul gesendet zu werden.</translation>
    </message>
    <message>
        <source>New password can not contain ; for this module.</source>
        <extracomment>A &quot;;&quot; would end a new password that travels in plain text.</extracomment>
        <translation>Das neue Kennwort darf für dieses Modul kein ; enthalten.</translation>
    </message>
    <message>
        <source>DHCP server init failed</source>
        <translation>Initialisierung des DHCP-Servers fehlgeschlagen</translation>
    </message>
    <message>
        <source>The change was sent, but it could not be recorded in the change journal:</source>
        <extracomment>A configure request was sent but could not be recorded; the reason follows on the next line.</extracomment>
        <translation>Die Änderung wurde gesendet, konnte aber nicht im Änderungsprotokoll vermerkt werden:</translation>
    </message>
</context>
<context>
    <name>ModuleMenu</name>
    <message>
        <source>Configuration</source>
        <translation>Konfiguration</translation>
    </message>
    <message>
        <source>Open Web-Interface</source>
        <translation>Weboberfläche öffnen</translation>
    </message>
    <message>
        <source>Wink</source>
        <translation>Blinken lassen</translation>
    </message>
    <message>
        <source>History...</source>
        <translation>Verlauf...</translation>
    </message>
    <message>
        <source>Restore previous settings</source>
        <translation>Vorherige Einstellungen wiederherstellen</translation>
    </message>
    <message>
        <source>Assign addresses...</source>
        <translation>Adressen zuweisen...</translation>
    </message>
    <message>
        <source>Copy IP address</source>
        <translation>IP-Adresse kopieren</translation>
    </message>
    <message>
        <source>Copy MAC address</source>
        <translation>MAC-Adresse kopieren</translation>
    </message>
    <message>
        <source>Export list...</source>
        <translation>Liste exportieren...</translation>
    </message>
</context>
<context>
    <name>Notices</name>
    <message>
        <source>DHCP server: %1</source>
        <extracomment>The notice line about a module the DHCP server gave no address; %1: why (&quot;no address for MAC: reason&quot;).</extracomment>
        <translation>DHCP-Server: %1</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Last notices</source>
        <translation>Letzte Hinweise</translation>
    </message>
    <message>
        <source>Act on the notice</source>
        <translation>Auf den Hinweis reagieren</translation>
    </message>
    <message>
        <source>Configure again...</source>
        <extracomment>The notice&apos;s button after a refused password: the configure dialog again.</extracomment>
        <translation>Erneut konfigurieren...</translation>
    </message>
    <message>
        <source>No modules</source>
        <extracomment>Over the empty module table.</extracomment>
        <translation>Keine Module</translation>
    </message>
    <message>
        <source>Waiting for %1 to answer the configure request: %2 s left.</source>
        <extracomment>%1: the module; %2: the seconds left.</extracomment>
        <translation>Warte auf die Antwort von %1 auf die Konfigurationsanfrage: noch %2 s.</translation>
    </message>
    <message>
        <source>%1 did not answer the configure request within %2 s. Check that the module is powered and connected, and that its network is reached through the adapter chosen in Settings; then press Scan to see what it holds.</source>
        <extracomment>%1: the module; %2: the seconds it was waited for.</extracomment>
        <translation>%1 hat nicht innerhalb von %2 s auf die Konfigurationsanfrage geantwortet. Prüfen Sie, ob das Modul eingeschaltet und angeschlossen ist und ob sein Netzwerk über den in den Einstellungen gewählten Adapter erreichbar ist; drücken Sie dann „Suchen“, um zu sehen, welche Einstellungen es hat.</translation>
    </message>
    <message>
        <source>%1 answered the configure request: %2.</source>
        <extracomment>%1: the module; %2: its answer, e.g. &quot;Reconfigured&quot;.</extracomment>
        <translation>%1 hat auf die Konfigurationsanfrage geantwortet: %2.</translation>
    </message>
    <message>
        <source>%1 refused the password. The values typed are kept: configure again to send them with the right password.</source>
        <translation>%1 hat das Kennwort abgelehnt. Die eingegebenen Werte bleiben erhalten: Konfigurieren Sie erneut, um sie mit dem richtigen Kennwort zu senden.</translation>
    </message>
    <message>
        <source>%1 is not listed any more. Press Scan; once it is listed again, configure it again with the values typed.</source>
        <translation>%1 wird nicht mehr aufgelistet. Drücken Sie „Suchen“; sobald es wieder aufgelistet ist, konfigurieren Sie es erneut mit den eingegebenen Werten.</translation>
    </message>
    <message>
        <source>While the scan&apos;s answers arrived, the kernel dropped %1 UDP datagrams for a full receive buffer: some modules may be missing. Raise the limit net.core.rmem_max, for example with &quot;sudo sysctl -w net.core.rmem_max=4194304&quot;, and scan again.</source>
        <extracomment>%1: the number of datagrams dropped.</extracomment>
        <translation>Während die Antworten der Suche eintrafen, hat der Kernel %1 UDP-Datagramme wegen eines vollen Empfangspuffers verworfen: Möglicherweise fehlen Module. Erhöhen Sie die Grenze net.core.rmem_max, zum Beispiel mit „sudo sysctl -w net.core.rmem_max=4194304“, und suchen Sie erneut.</translation>
    </message>
    <message>
        <source>While the scan&apos;s answers arrived, the kernel dropped %1 UDP datagrams for a full receive buffer (%2 bytes): some modules may be missing. Raise the limit net.core.rmem_max, for example with &quot;sudo sysctl -w net.core.rmem_max=4194304&quot;, and scan again.</source>
        <extracomment>%1: the number of datagrams dropped; %2: the receive buffer&apos;s size.</extracomment>
        <translation>Während die Antworten der Suche eintrafen, hat der Kernel %1 UDP-Datagramme wegen eines vollen Empfangspuffers (%2 Byte) verworfen: Möglicherweise fehlen Module. Erhöhen Sie die Grenze net.core.rmem_max, zum Beispiel mit „sudo sysctl -w net.core.rmem_max=4194304“, und suchen Sie erneut.</translation>
    </message>
    <message>
        <source>No module has answered. No network adapter could be used for the scan. Check the network cable and the adapter chosen in Settings, then press Scan to try again.</source>
        <translation>Kein Modul hat geantwortet. Für die Suche konnte kein Netzwerkadapter verwendet werden. Prüfen Sie das Netzwerkkabel und den in den Einstellungen gewählten Adapter und drücken Sie dann „Suchen“, um es erneut zu versuchen.</translation>
    </message>
    <message>
        <source>No module has answered. Scanned from: %1. Check the network cable and the adapter chosen in Settings, then press Scan to try again.</source>
        <extracomment>%1: the adapters the scan went out from, as a list of &quot;eth0 (10.0.0.1)&quot;.</extracomment>
        <translation>Kein Modul hat geantwortet. Gesucht über: %1. Prüfen Sie das Netzwerkkabel und den in den Einstellungen gewählten Adapter und drücken Sie dann „Suchen“, um es erneut zu versuchen.</translation>
    </message>
    <message>
        <source>The system grants a receive buffer of %1 bytes (room for about %2 answers at once), less than the %3 a large network needs: when many modules answer at once, some may be missed. Raise the limit net.core.rmem_max, for example with &quot;sudo sysctl -w net.core.rmem_max=4194304&quot;, and keep it in /etc/sysctl.d.</source>
        <extracomment>%1: the system&apos;s receive buffer in bytes; %2: about how many answers fit; %3: the size the tool asks for.</extracomment>
        <translation>Das System gewährt einen Empfangspuffer von %1 Byte (Platz für etwa %2 Antworten auf einmal), weniger als die %3, die ein großes Netzwerk braucht: Wenn viele Module auf einmal antworten, können einige verloren gehen. Erhöhen Sie die Grenze net.core.rmem_max, zum Beispiel mit „sudo sysctl -w net.core.rmem_max=4194304“, und legen Sie sie dauerhaft in /etc/sysctl.d ab.</translation>
    </message>
    <message>
        <source>%1 answered %2 after %3 to the same request: one of the two answers was not its own; scan to see what it holds</source>
        <extracomment>%1: the module&apos;s MAC; %2: its later answer; %3: the answer recorded first, e.g. &quot;Reconfigured&quot; and &quot;Invalid Password&quot;.</extracomment>
        <translation>%1 hat auf dieselbe Anfrage nach %3 mit %2 geantwortet: Eine der beiden Antworten stammte nicht von ihm; suchen Sie, um zu sehen, welche Einstellungen es hat</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Refresh period in seconds</source>
        <translation>Aktualisierungsintervall in Sekunden</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Network Interface</source>
        <translation>Netzwerkschnittstelle</translation>
    </message>
    <message>
        <source>Broadcast from a Specific Network Interface Controller</source>
        <extracomment>Access key B: Alt+B reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;B)&quot; as is usual in Chinese.</extracomment>
        <translation>Broadcast über einen bestimmten Netzwerkadapter</translation>
    </message>
    <message>
        <source>Network Interface Controller</source>
        <extracomment>Access key N: Alt+N reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;N)&quot; as is usual in Chinese.</extracomment>
        <translation>Netzwerkadapter</translation>
    </message>
    <message>
        <source>Internal DHCP server</source>
        <translation>Interner DHCP-Server</translation>
    </message>
    <message>
        <source>Warning! Internal DHCP server should only be used to recover modules that have been set to DHCP by mistake.</source>
        <translation>Warnung! Der interne DHCP-Server sollte nur verwendet werden, um Module zurückzuholen, die versehentlich auf DHCP gestellt wurden.</translation>
    </message>
    <message>
        <source>Enable internal DHCP server</source>
        <extracomment>Access key E: Alt+E reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;E)&quot; as is usual in Chinese.</extracomment>
        <translation>&amp;Internen DHCP-Server aktivieren</translation>
    </message>
    <message>
        <source>Live view</source>
        <translation>Live-Ansicht</translation>
    </message>
    <message>
        <source>Refresh every</source>
        <extracomment>The choice reads &quot;Refresh every [N] s&quot;: the text before the number field. Access key R: Alt+R reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;R)&quot; as is usual in Chinese.</extracomment>
        <translation>&amp;Aktualisieren alle</translation>
    </message>
    <message>
        <source>s</source>
        <extracomment>The choice reads &quot;Refresh every [N] s&quot;: the unit after the number field.</extracomment>
        <translation>s</translation>
    </message>
</context>
</TS>
