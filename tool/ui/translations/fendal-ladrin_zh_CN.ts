<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>AboutBox</name>
    <message>
        <source>About Fendal Ladrin</source>
        <translation>关于 Fendal Ladrin</translation>
    </message>
    <message>
        <source>Copyright (C) Ostrel. All rights reserved.</source>
        <translation>版权所有 (C) Ostrel。保留所有权利。</translation>
    </message>
    <message>
        <source>Version: %1</source>
        <extracomment>%1: the program&apos;s version, e.g. 2.4.0.17.</extracomment>
        <translation>版本：%1</translation>
    </message>
</context>
<context>
    <name>Adapters</name>
    <message>
        <source>These network adapters can&apos;t be used, so the modules behind them are not listed:</source>
        <translation>以下网络适配器无法使用，因此其后面的模块未被列出：</translation>
    </message>
    <message>
        <source>%1 (%2): %3</source>
        <extracomment>One line of the list above. %1: the adapter, %2: its address, %3: what stood in the way.</extracomment>
        <translation>%1 (%2)：%3</translation>
    </message>
    <message>
        <source>UDP port 3250 is in use on %1</source>
        <extracomment>%1: the adapter&apos;s IPv4 address.</extracomment>
        <translation>%1 上的 UDP 端口 3250 已被占用</translation>
    </message>
    <message>
        <source>UDP port 3250 is in use on %1 (another instance of Fendal Ladrin or vemo, or another program, may be running)</source>
        <extracomment>%1: the adapter&apos;s IPv4 address.</extracomment>
        <translation>%1 上的 UDP 端口 3250 已被占用（可能有另一个 Fendal Ladrin 或 vemo 实例，或其他程序正在运行）</translation>
    </message>
    <message>
        <source>(another instance of Fendal Ladrin or vemo, or another program, may be running)</source>
        <extracomment>The last line of the list, once, when an adapter&apos;s port was in use.</extracomment>
        <translation>（可能有另一个 Fendal Ladrin 或 vemo 实例，或其他程序正在运行）</translation>
    </message>
    <message>
        <source>no adapter has the address %1 any more</source>
        <extracomment>%1: the adapter&apos;s IPv4 address.</extracomment>
        <translation>已没有适配器使用地址 %1</translation>
    </message>
    <message>
        <source>its UDP endpoint could not be opened</source>
        <translation>无法打开其 UDP 端点</translation>
    </message>
    <message>
        <source>There is no network adapter to broadcast from, so nothing can be scanned.</source>
        <extracomment>One adapter is to be used, but there is none.</extracomment>
        <translation>没有可用于广播的网络适配器，因此无法扫描。</translation>
    </message>
</context>
<context>
    <name>Answers</name>
    <message>
        <source>Reconfigured</source>
        <translation>已重新配置</translation>
    </message>
    <message>
        <source>Invalid Password</source>
        <translation>密码无效</translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation>配置无效</translation>
    </message>
    <message>
        <source>no answer</source>
        <extracomment>No answer came within the wait; the change journal records it so.</extracomment>
        <translation>无应答</translation>
    </message>
</context>
<context>
    <name>AssignAddresses</name>
    <message>
        <source>Modules and their new addresses</source>
        <translation>模块及其新地址</translation>
    </message>
    <message>
        <source>Assign addresses</source>
        <translation>分配地址</translation>
    </message>
    <message>
        <source>Start address:</source>
        <extracomment>Access key S: Alt+S reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;S)&quot; as is usual in Chinese.</extracomment>
        <translation>起始地址(&amp;S):</translation>
    </message>
    <message>
        <source>Password (for modules that have one):</source>
        <extracomment>Access key P: Alt+P reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;P)&quot; as is usual in Chinese.</extracomment>
        <translation>密码（用于设有密码的模块）(&amp;P):</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Current address</source>
        <translation>当前地址</translation>
    </message>
    <message>
        <source>New address</source>
        <translation>新地址</translation>
    </message>
    <message>
        <source>Checks and result</source>
        <translation>检查与结果</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>分配</translation>
    </message>
    <message>
        <source>unchanged</source>
        <translation>未更改</translation>
    </message>
    <message>
        <source>to be configured</source>
        <translation>待配置</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>sent, waiting for the answer</source>
        <translation>已发送，等待应答</translation>
    </message>
    <message>
        <source>not sent (cancelled)</source>
        <translation>未发送（已取消）</translation>
    </message>
    <message>
        <source>not sent (no library)</source>
        <translation>未发送（没有库）</translation>
    </message>
    <message>
        <source>not sent (the module at its new address did not move)</source>
        <translation>未发送（其新地址上的模块未移走）</translation>
    </message>
    <message>
        <source>Looking for hosts at the new addresses...</source>
        <translation>正在查找新地址上的主机...</translation>
    </message>
    <message>
        <source>no start address</source>
        <extracomment>Why a module can&apos;t be given an address at all.</extracomment>
        <translation>没有起始地址</translation>
    </message>
    <message>
        <source>the addresses run past 255.255.255.255</source>
        <translation>地址超出了 255.255.255.255</translation>
    </message>
    <message>
        <source>IP address %1: the last number of an IP address can&apos;t be 255</source>
        <extracomment>%1: the address the module would get.</extracomment>
        <translation>IP 地址 %1：IP 地址的最后一个数字不能是 255</translation>
    </message>
    <message>
        <source>IP address %1 runs past the subnet %2 of the start address</source>
        <extracomment>%1: an address of the run; %2: the start address&apos;s subnet, e.g. 10.0.0.0/24.</extracomment>
        <translation>IP 地址 %1 超出了起始地址所在的子网 %2</translation>
    </message>
    <message>
        <source>Some modules can&apos;t be given these addresses.</source>
        <translation>部分模块无法分配这些地址。</translation>
    </message>
    <message>
        <source>%1 of %2 modules answered</source>
        <extracomment>%1 of the %2 modules sent to have answered so far.</extracomment>
        <translation>%2 个模块中已有 %1 个应答</translation>
    </message>
    <message>
        <source>Done: %1 reconfigured, %2 failed, %3 unchanged</source>
        <translation>完成：%1 个已重新配置，%2 个失败，%3 个未更改</translation>
    </message>
    <message>
        <source>Done: %1 reconfigured, %2 failed, %3 unchanged, %4 not sent</source>
        <translation>完成：%1 个已重新配置，%2 个失败，%3 个未更改，%4 个未发送</translation>
    </message>
    <message>
        <source>Cancelled: %1 reconfigured, %2 failed, %3 unchanged</source>
        <translation>已取消：%1 个已重新配置，%2 个失败，%3 个未更改</translation>
    </message>
    <message>
        <source>Cancelled: %1 reconfigured, %2 failed, %3 unchanged, %4 not sent</source>
        <translation>已取消：%1 个已重新配置，%2 个失败，%3 个未更改，%4 个未发送</translation>
    </message>
</context>
<context>
    <name>Buttons</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>Cells</name>
    <message>
        <source>On</source>
        <extracomment>The DHCP column of a module that takes its address from a DHCP server.</extracomment>
        <translation>开</translation>
    </message>
    <message>
        <source>Off</source>
        <extracomment>The DHCP column of a module with a fixed address.</extracomment>
        <translation>关</translation>
    </message>
    <message>
        <source>Set</source>
        <extracomment>The password column of a module that asks for a password.</extracomment>
        <translation>已设置</translation>
    </message>
    <message>
        <source>None</source>
        <extracomment>The password column of a module without a password.</extracomment>
        <translation>无</translation>
    </message>
    <message>
        <source>N/A</source>
        <extracomment>A cell whose value the module did not report; the column may be narrow.</extracomment>
        <translation>不适用</translation>
    </message>
</context>
<context>
    <name>ChangeChecks</name>
    <message>
        <source>subnet mask %1 leaves no subnet</source>
        <translation>子网掩码 %1 不构成子网</translation>
    </message>
    <message>
        <source>subnet mask %1 is not contiguous (ones, then zeros)</source>
        <translation>子网掩码 %1 不连续（应先全为 1，再全为 0）</translation>
    </message>
    <message>
        <source>IP address %1 is already held by the listed module %2</source>
        <extracomment>%1: the new address; %2: the MACs of the modules that hold it, as a list.</extracomment>
        <translation>IP 地址 %1 已被列表中的模块 %2 占用</translation>
    </message>
    <message>
        <source>IP address %1 could not be checked: %2</source>
        <extracomment>%1: the new address; %2: why the probe could not run.</extracomment>
        <translation>无法检查 IP 地址 %1：%2</translation>
    </message>
    <message>
        <source>IP address %1 answers on the network (found by %2)</source>
        <extracomment>%1: the new address; %2: how it was found, e.g. &quot;ping&quot;.</extracomment>
        <translation>网络上已有设备使用 IP 地址 %1（通过 %2 发现）</translation>
    </message>
    <message>
        <source>ping</source>
        <translation>ping</translation>
    </message>
    <message>
        <source>the neighbour table</source>
        <translation>邻居表</translation>
    </message>
    <message>
        <source>no probe</source>
        <translation>无探测手段</translation>
    </message>
    <message>
        <source>the password would travel in plain text, but %1 answered with a seed before: another host may be answering in its name</source>
        <extracomment>%1: the module&apos;s MAC.</extracomment>
        <translation>密码将以明文传输，但 %1 之前的应答中带有种子：可能有另一台主机在冒名应答</translation>
    </message>
</context>
<context>
    <name>ChangeWarning</name>
    <message>
        <source>Before anything is sent, note:</source>
        <extracomment>Asked after &quot;Set&quot; when a check before sending warned.</extracomment>
        <translation>发送之前请注意：</translation>
    </message>
    <message>
        <source>Set anyway</source>
        <translation>仍然应用</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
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
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>GW</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Host name</source>
        <translation>主机名</translation>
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
        <translation>密码</translation>
    </message>
    <message>
        <source>Seed</source>
        <translation>种子</translation>
    </message>
    <message>
        <source>Last seen</source>
        <translation>最近应答</translation>
    </message>
</context>
<context>
    <name>ConfigureDialog</name>
    <message>
        <source>Configure: %1</source>
        <extracomment>%1: the module&apos;s MAC.</extracomment>
        <translation>配置：%1</translation>
    </message>
    <message>
        <source>Ethernet configuration</source>
        <translation>以太网配置</translation>
    </message>
    <message>
        <source>IP address:</source>
        <extracomment>Access key I: Alt+I reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;I)&quot; as is usual in Chinese.</extracomment>
        <translation>IP 地址(&amp;I):</translation>
    </message>
    <message>
        <source>Subnet mask:</source>
        <extracomment>Access key S: Alt+S reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;S)&quot; as is usual in Chinese.</extracomment>
        <translation>子网掩码(&amp;U):</translation>
    </message>
    <message>
        <source>Default gateway:</source>
        <extracomment>Access key g: Alt+g reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;g)&quot; as is usual in Chinese.</extracomment>
        <translation>默认网关(&amp;G):</translation>
    </message>
    <message>
        <source>Primary DNS:</source>
        <extracomment>Access key P: Alt+P reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;P)&quot; as is usual in Chinese.</extracomment>
        <translation>首选 DNS 服务器(&amp;P):</translation>
    </message>
    <message>
        <source>Secondary DNS:</source>
        <extracomment>Access key y: Alt+y reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;y)&quot; as is usual in Chinese.</extracomment>
        <translation>备用 DNS 服务器(&amp;Y):</translation>
    </message>
    <message>
        <source>Hostname:</source>
        <extracomment>Access key H: Alt+H reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;H)&quot; as is usual in Chinese.</extracomment>
        <translation>主机名(&amp;H):</translation>
    </message>
    <message>
        <source>Password:</source>
        <extracomment>Access key w: Alt+w reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;w)&quot; as is usual in Chinese.</extracomment>
        <translation>密码(&amp;W):</translation>
    </message>
    <message>
        <source>New password:</source>
        <extracomment>Access key N: Alt+N reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;N)&quot; as is usual in Chinese.</extracomment>
        <translation>新密码(&amp;N):</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>On</source>
        <translation>开</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>DHCP On</source>
        <extracomment>What a screen reader calls the two buttons: the group&apos;s name with theirs.</extracomment>
        <translation>DHCP 开</translation>
    </message>
    <message>
        <source>DHCP Off</source>
        <translation>DHCP 关</translation>
    </message>
    <message>
        <source>Change password</source>
        <extracomment>Access key C: Alt+C reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;C)&quot; as is usual in Chinese.</extracomment>
        <translation>更改密码(&amp;C)</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>应用</translation>
    </message>
</context>
<context>
    <name>DhcpServer</name>
    <message>
        <source>no address for %1: %2</source>
        <extracomment>%1: the module&apos;s MAC; %2: why it got no address.</extracomment>
        <translation>未给 %1 分配地址：%2</translation>
    </message>
    <message>
        <source>every address of 10.200.1.0/24 is leased to another module or used by another host</source>
        <translation>10.200.1.0/24 的所有地址都已租给其他模块或被其他主机占用</translation>
    </message>
    <message>
        <source>it asked for %1, which is not the one it is given; it is given %2</source>
        <extracomment>%1: the address the module asked for; %2: the address it is given.</extracomment>
        <translation>它请求 %1，但这不是分配给它的地址；分配给它的是 %2</translation>
    </message>
    <message>
        <source>it asked for %1, which is the subnet&apos;s network address; it is given %2</source>
        <extracomment>%1: the address the module asked for; %2: the address it is given.</extracomment>
        <translation>它请求 %1，这是子网的网络地址；分配给它的是 %2</translation>
    </message>
    <message>
        <source>it asked for %1, which is the subnet&apos;s broadcast address; it is given %2</source>
        <extracomment>%1: the address the module asked for; %2: the address it is given.</extracomment>
        <translation>它请求 %1，这是子网的广播地址；分配给它的是 %2</translation>
    </message>
    <message>
        <source>it asked for %1, which is the responder&apos;s own address; it is given %2</source>
        <extracomment>%1: the address the module asked for; %2: the address it is given.</extracomment>
        <translation>它请求 %1，这是 DHCP 服务器自己的地址；分配给它的是 %2</translation>
    </message>
    <message>
        <source>it asked for %1, which is used by another host (%2 declined it); it is given %3</source>
        <extracomment>%1: the address the module asked for; %2: the MAC of the module that found another host there; %3: the address it is given.</extracomment>
        <translation>它请求 %1，该地址被另一台主机占用（%2 已拒绝该地址）；分配给它的是 %3</translation>
    </message>
    <message>
        <source>it asked for %1, which is leased to %2; it is given %3</source>
        <extracomment>%1: the address the module asked for; %2: the MAC of the module that has it; %3: the address it is given.</extracomment>
        <translation>它请求 %1，该地址已租给 %2；分配给它的是 %3</translation>
    </message>
    <message>
        <source>it asked for %1, which was just offered to %2; it is given %3</source>
        <extracomment>%1: the address the module asked for; %2: the MAC of the module it was offered to; %3: the address it is given.</extracomment>
        <translation>它请求 %1，该地址刚刚提供给了 %2；分配给它的是 %3</translation>
    </message>
</context>
<context>
    <name>ExportList</name>
    <message>
        <source>Export list</source>
        <translation>导出列表</translation>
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
        <translation>无法写入列表：%1：%2</translation>
    </message>
</context>
<context>
    <name>Filter</name>
    <message>
        <source>Filter by address, MAC, type, version or host name (Ctrl+F)</source>
        <translation>筛选 (Ctrl+F)：地址、MAC、类型、版本或主机名</translation>
    </message>
    <message>
        <source>Finds the text in: %1</source>
        <extracomment>%1: the headings of every column the filter looks in, as a list.</extracomment>
        <translation>在以下列中查找文本：%1</translation>
    </message>
    <message>
        <source>Filter the modules</source>
        <translation>筛选模块</translation>
    </message>
    <message>
        <source>%1 of %2 modules</source>
        <extracomment>%1 of %2 modules are shown.</extracomment>
        <translation>%1/%2 个模块</translation>
    </message>
    <message>
        <source>Clear the filter</source>
        <translation>清除筛选</translation>
    </message>
</context>
<context>
    <name>Findings</name>
    <message>
        <source>reachable through %1</source>
        <extracomment>%1: the adapters, as a list of &quot;eth0 (10.0.0.1, 10.0.0.0/24)&quot;.</extracomment>
        <translation>可通过 %1 到达</translation>
    </message>
    <message>
        <source>not reachable from this computer: the module is in %1, this computer&apos;s adapters are in %2; give this computer an address in %1, or configure the module into one of the adapters&apos; subnets</source>
        <extracomment>%1: the module&apos;s subnet or address; %2: the adapters&apos; subnets, as a list.</extracomment>
        <translation>从此计算机无法到达：模块位于 %1，而此计算机的适配器位于 %2；请给此计算机分配一个 %1 中的地址，或将模块配置到其中一个适配器的子网中</translation>
    </message>
    <message>
        <source>none, this computer has no IPv4 adapter</source>
        <extracomment>Stands for the adapters&apos; subnets in the sentence above.</extracomment>
        <translation>无，此计算机没有 IPv4 适配器</translation>
    </message>
    <message>
        <source>subnet mask %1 can&apos;t be right</source>
        <translation>子网掩码 %1 不可能正确</translation>
    </message>
    <message>
        <source>address %1 is the network address of %2</source>
        <translation>地址 %1 是 %2 的网络地址</translation>
    </message>
    <message>
        <source>address %1 is the broadcast address of %2</source>
        <translation>地址 %1 是 %2 的广播地址</translation>
    </message>
    <message>
        <source>gateway %1 is outside the module&apos;s subnet %2</source>
        <translation>网关 %1 不在模块的子网 %2 内</translation>
    </message>
    <message>
        <source>DHCP is on and the module has no address yet: waiting for one</source>
        <translation>DHCP 已开启，模块尚无地址：正在等待分配</translation>
    </message>
    <message>
        <source>DHCP is on and the module has no address yet: waiting for one; the internal DHCP server can hand it one (Settings in the window, or vemo dhcp)</source>
        <translation>DHCP 已开启，模块尚无地址：正在等待分配；内置 DHCP 服务器可为其分配一个（窗口中的“设置”，或 vemo dhcp）</translation>
    </message>
    <message>
        <source>the module reports no IP address</source>
        <translation>模块未报告 IP 地址</translation>
    </message>
    <message>
        <source>same IP address %1 as %2</source>
        <extracomment>%1: the address; %2: the other modules&apos; MACs, as a list.</extracomment>
        <translation>与 %2 的 IP 地址 %1 相同</translation>
    </message>
    <message>
        <source>not seen since %1</source>
        <extracomment>A row the live view no longer hears from; %1: the time it was last heard.</extracomment>
        <translation>自 %1 起未再应答</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>Changes made</source>
        <translation>已做的更改</translation>
    </message>
    <message>
        <source>History</source>
        <translation>历史记录</translation>
    </message>
    <message>
        <source>MAC:</source>
        <extracomment>Access key M: Alt+M reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;M)&quot; as is usual in Chinese.</extracomment>
        <translation>MAC(&amp;M):</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Host name</source>
        <translation>主机名</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>更改</translation>
    </message>
    <message>
        <source>The change journal holds no earlier settings of this module.</source>
        <translation>更改日志中没有此模块之前的设置。</translation>
    </message>
    <message>
        <source>%1 (after %2)</source>
        <extracomment>The outcome of a change whose module answered otherwise afterwards, e.g. &quot;Reconfigured (after Invalid Password)&quot;.</extracomment>
        <translation>%1（此前：%2）</translation>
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
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>gateway</source>
        <extracomment>The default gateway, in the description of a change.</extracomment>
        <translation>网关</translation>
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
        <translation>主机名</translation>
    </message>
    <message>
        <source>dhcp</source>
        <extracomment>Whether the module takes its address from DHCP, in the description of a change.</extracomment>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>on</source>
        <extracomment>DHCP switched on, as a value in the description of a change.</extracomment>
        <translation>开</translation>
    </message>
    <message>
        <source>off</source>
        <extracomment>DHCP switched off, as a value in the description of a change.</extracomment>
        <translation>关</translation>
    </message>
    <message>
        <source>new password</source>
        <extracomment>The request set a new password (its value is never recorded).</extracomment>
        <translation>新密码</translation>
    </message>
    <message>
        <source>nothing changed</source>
        <extracomment>A request that changed no field.</extracomment>
        <translation>无更改</translation>
    </message>
</context>
<context>
    <name>Lists</name>
    <message>
        <source>%1, %2</source>
        <extracomment>A list of two or more items: the items so far, then the next one.</extracomment>
        <translation>%1、%2</translation>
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
        <translation>%1 及另外 %2 个</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A module&apos;s MAC address followed by what is wrong with the request for it.</extracomment>
        <translation>%1：%2</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;About Fendal Ladrin...</source>
        <translation>关于 Fendal Ladrin(&amp;A)...</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>扫描</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>The Exit button while the window hands a selection to another program.</extracomment>
        <translation>确定</translation>
    </message>
    <message>
        <source>SOCKETCOMM was given without a usable port number (1 to 65535). The selection will not be sent.</source>
        <extracomment>Start-up in hand-off mode without a port to hand the selection to.</extracomment>
        <translation>指定了 SOCKETCOMM，但没有可用的端口号（1 到 65535）。所选模块将不会被发送。</translation>
    </message>
    <message>
        <source>Modules</source>
        <translation>模块</translation>
    </message>
    <message>
        <source>One row per module that answered. Enter configures the selected module, Shift+F10 opens its menu.</source>
        <translation>每个应答的模块占一行。按 Enter 配置所选模块，按 Shift+F10 打开其菜单。</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Socket init failed</source>
        <translation>套接字初始化失败</translation>
    </message>
    <message>
        <source>Incorrect VEMO.DLL version</source>
        <translation>VEMO.DLL 版本不正确</translation>
    </message>
    <message>
        <source>Error loading VEMO.DLL</source>
        <translation>加载 VEMO.DLL 时出错</translation>
    </message>
    <message>
        <source>Unable to create network adapter list</source>
        <translation>无法创建网络适配器列表</translation>
    </message>
    <message>
        <source>More modules answered than the list holds: it shows the first 65536 only.</source>
        <extracomment>More modules answered than the table lists.</extracomment>
        <translation>应答的模块数超出了列表容量：仅显示前 65536 个。</translation>
    </message>
    <message>
        <source>Illegal hostname! Only a-z, A-Z, 0-9, _ and - allowed.</source>
        <translation>主机名无效！只允许使用 a-z、A-Z、0-9、_ 和 -。</translation>
    </message>
    <message>
        <source>Last digit of IP address can not be 255.</source>
        <translation>IP 地址的最后一段不能为 255。</translation>
    </message>
    <message>
        <source>Hostname or password too long to send to the module.</source>
        <extracomment>A host name or password longer than a configure request can carry.</extracomment>
        <translation>主机名或密码过长，无法发送给模块。</translation>
    </message>
    <message>
        <source>New password can not contain ; for this module.</source>
        <extracomment>A &quot;;&quot; would end a new password that travels in plain text.</extracomment>
        <translation>此模块的新密码不能包含“;”。</translation>
    </message>
    <message>
        <source>DHCP server init failed</source>
        <translation>DHCP 服务器初始化失败</translation>
    </message>
    <message>
        <source>The change was sent, but it could not be recorded in the change journal:</source>
        <extracomment>A configure request was sent but could not be recorded; the reason follows on the next line.</extracomment>
        <translation>更改已发送，但无法记入更改日志：</translation>
    </message>
</context>
<context>
    <name>ModuleMenu</name>
    <message>
        <source>Configuration</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Open Web-Interface</source>
        <translation>打开 Web 界面</translation>
    </message>
    <message>
        <source>Wink</source>
        <translation>闪烁指示灯</translation>
    </message>
    <message>
        <source>History...</source>
        <translation>历史记录...</translation>
    </message>
    <message>
        <source>Restore previous settings</source>
        <translation>恢复之前的设置</translation>
    </message>
    <message>
        <source>Assign addresses...</source>
        <translation>分配地址...</translation>
    </message>
    <message>
        <source>Copy IP address</source>
        <translation>复制 IP 地址</translation>
    </message>
    <message>
        <source>Copy MAC address</source>
        <translation>复制 MAC 地址</translation>
    </message>
    <message>
        <source>Export list...</source>
        <translation>导出列表...</translation>
    </message>
</context>
<context>
    <name>Notices</name>
    <message>
        <source>DHCP server: %1</source>
        <extracomment>The notice line about a module the DHCP server gave no address; %1: why (&quot;no address for MAC: reason&quot;).</extracomment>
        <translation>DHCP 服务器：%1</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>通知</translation>
    </message>
    <message>
        <source>Last notices</source>
        <translation>最近的通知</translation>
    </message>
    <message>
        <source>Act on the notice</source>
        <translation>处理通知</translation>
    </message>
    <message>
        <source>Configure again...</source>
        <extracomment>The notice&apos;s button after a refused password: the configure dialog again.</extracomment>
        <translation>重新配置...</translation>
    </message>
    <message>
        <source>No modules</source>
        <extracomment>Over the empty module table.</extracomment>
        <translation>没有模块</translation>
    </message>
    <message>
        <source>Waiting for %1 to answer the configure request: %2 s left.</source>
        <extracomment>%1: the module; %2: the seconds left.</extracomment>
        <translation>正在等待 %1 应答配置请求：还剩 %2 秒。</translation>
    </message>
    <message>
        <source>%1 did not answer the configure request within %2 s. Check that the module is powered and connected, and that its network is reached through the adapter chosen in Settings; then press Scan to see what it holds.</source>
        <extracomment>%1: the module; %2: the seconds it was waited for.</extracomment>
        <translation>%1 未在 %2 秒内应答配置请求。请检查模块是否已通电并连接好，以及能否通过“设置”中选择的适配器到达其所在网络；然后按“扫描”查看其当前设置。</translation>
    </message>
    <message>
        <source>%1 answered the configure request: %2.</source>
        <extracomment>%1: the module; %2: its answer, e.g. &quot;Reconfigured&quot;.</extracomment>
        <translation>%1 已应答配置请求：%2。</translation>
    </message>
    <message>
        <source>%1 refused the password. The values typed are kept: configure again to send them with the right password.</source>
        <translation>%1 拒绝了密码。输入的值已保留：请重新配置，用正确的密码发送这些值。</translation>
    </message>
    <message>
        <source>%1 is not listed any more. Press Scan; once it is listed again, configure it again with the values typed.</source>
        <translation>%1 已不在列表中。请按“扫描”；待其重新列出后，用输入的值重新配置。</translation>
    </message>
    <message>
        <source>While the scan&apos;s answers arrived, the kernel dropped %1 UDP datagrams for a full receive buffer: some modules may be missing. Raise the limit net.core.rmem_max, for example with &quot;sudo sysctl -w net.core.rmem_max=4194304&quot;, and scan again.</source>
        <extracomment>%1: the number of datagrams dropped.</extracomment>
        <translation>接收扫描应答期间，内核因接收缓冲区已满而丢弃了 %1 个 UDP 数据报：可能有模块未列出。请提高 net.core.rmem_max 的限制，例如执行 &quot;sudo sysctl -w net.core.rmem_max=4194304&quot;，然后重新扫描。</translation>
    </message>
    <message>
        <source>While the scan&apos;s answers arrived, the kernel dropped %1 UDP datagrams for a full receive buffer (%2 bytes): some modules may be missing. Raise the limit net.core.rmem_max, for example with &quot;sudo sysctl -w net.core.rmem_max=4194304&quot;, and scan again.</source>
        <extracomment>%1: the number of datagrams dropped; %2: the receive buffer&apos;s size.</extracomment>
        <translation>接收扫描应答期间，内核因接收缓冲区（%2 字节）已满而丢弃了 %1 个 UDP 数据报：可能有模块未列出。请提高 net.core.rmem_max 的限制，例如执行 &quot;sudo sysctl -w net.core.rmem_max=4194304&quot;，然后重新扫描。</translation>
    </message>
    <message>
        <source>No module has answered. No network adapter could be used for the scan. Check the network cable and the adapter chosen in Settings, then press Scan to try again.</source>
        <translation>没有模块应答。没有可用于扫描的网络适配器。请检查网线和“设置”中所选适配器，然后按“扫描”重试。</translation>
    </message>
    <message>
        <source>No module has answered. Scanned from: %1. Check the network cable and the adapter chosen in Settings, then press Scan to try again.</source>
        <extracomment>%1: the adapters the scan went out from, as a list of &quot;eth0 (10.0.0.1)&quot;.</extracomment>
        <translation>没有模块应答。扫描所用适配器：%1。请检查网线和“设置”中所选适配器，然后按“扫描”重试。</translation>
    </message>
    <message>
        <source>The system grants a receive buffer of %1 bytes (room for about %2 answers at once), less than the %3 a large network needs: when many modules answer at once, some may be missed. Raise the limit net.core.rmem_max, for example with &quot;sudo sysctl -w net.core.rmem_max=4194304&quot;, and keep it in /etc/sysctl.d.</source>
        <extracomment>%1: the system&apos;s receive buffer in bytes; %2: about how many answers fit; %3: the size the tool asks for.</extracomment>
        <translation>系统分配的接收缓冲区为 %1 字节（约可同时容纳 %2 个应答），小于大型网络所需的 %3 字节：许多模块同时应答时，可能会漏掉一些。请提高 net.core.rmem_max 的限制，例如执行 &quot;sudo sysctl -w net.core.rmem_max=4194304&quot;，并将其写入 /etc/sysctl.d 以便保留。</translation>
    </message>
    <message>
        <source>%1 answered %2 after %3 to the same request: one of the two answers was not its own; scan to see what it holds</source>
        <extracomment>%1: the module&apos;s MAC; %2: its later answer; %3: the answer recorded first, e.g. &quot;Reconfigured&quot; and &quot;Invalid Password&quot;.</extracomment>
        <translation>%1 对同一请求先应答“%3”，后又应答“%2”：两个应答中有一个不是它发出的；请扫描查看其当前设置</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Refresh period in seconds</source>
        <translation>刷新周期（秒）</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Network Interface</source>
        <translation>网络接口</translation>
    </message>
    <message>
        <source>Broadcast from a Specific Network Interface Controller</source>
        <extracomment>Access key B: Alt+B reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;B)&quot; as is usual in Chinese.</extracomment>
        <translation>从指定的网络适配器广播(&amp;B)</translation>
    </message>
    <message>
        <source>Network Interface Controller</source>
        <extracomment>Access key N: Alt+N reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;N)&quot; as is usual in Chinese.</extracomment>
        <translation>网络适配器(&amp;N)</translation>
    </message>
    <message>
        <source>Internal DHCP server</source>
        <translation>内置 DHCP 服务器</translation>
    </message>
    <message>
        <source>Warning! Internal DHCP server should only be used to recover modules that have been set to DHCP by mistake.</source>
        <translation>警告！内置 DHCP 服务器只应用于恢复被误设为 DHCP 的模块。</translation>
    </message>
    <message>
        <source>Enable internal DHCP server</source>
        <extracomment>Access key E: Alt+E reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;E)&quot; as is usual in Chinese.</extracomment>
        <translation>启用内置 DHCP 服务器(&amp;E)</translation>
    </message>
    <message>
        <source>Live view</source>
        <translation>实时视图</translation>
    </message>
    <message>
        <source>Refresh every</source>
        <extracomment>The choice reads &quot;Refresh every [N] s&quot;: the text before the number field. Access key R: Alt+R reaches it. Mark another letter with &quot;&amp;&quot; where the translation lacks it, or add &quot;(&amp;R)&quot; as is usual in Chinese.</extracomment>
        <translation>刷新间隔(&amp;R)</translation>
    </message>
    <message>
        <source>s</source>
        <extracomment>The choice reads &quot;Refresh every [N] s&quot;: the unit after the number field.</extracomment>
        <translation>秒</translation>
    </message>
</context>
</TS>
