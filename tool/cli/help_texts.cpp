#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/library_session.h"
#include "cli/terminal_safe.h"
#include "platform/library_description.h"
#include "vemo/vemo_version.h"

namespace fl::cli {

// The raw string starts right after its opening parenthesis, so the output begins with the usage
// line and not with a blank one. It ends at the first closing parenthesis directly followed by a
// double quote; text holding that pair would cut it short. Other quotes need no backslash.
const char* ProgramHelp() {
    return R"(Usage: vemo COMMAND [OPTIONS]
Finds the network modules of the family on the local Ethernet segments and sets
their IP settings, through the discovery library libvemo.so.2 (UDP port 3250).

Commands:
  scan        list the modules that answer a scan
  configure   change a module's IP settings, host name, DHCP state or password
  wink        make a module show itself on site
  dhcp        answer modules stuck in DHCP mode with an address in 10.200.1.0/24
  history     list the configure requests sent, from the change journal

"vemo COMMAND --help" tells more about each command.

Options:
  --help      this text
  --version   the program's version and that of the library it loads

Exit status: 0 success; 1 scan: no module answered; 2 bad arguments or input,
or the library, an adapter or a socket could not be set up; 3 the module did not
answer the scan; 4 invalid password; 5 invalid configuration; 6 no answer to the
request; 7 scan: the list may be incomplete; 9 configure: refused by a check
before sending; 10 configure --plan: a module was missing, refused or not
reconfigured.
)";
}

// The statuses follow RunHistory: it returns kExitOk also when no entry matched or torn lines were
// skipped, and kExitUsage both for a bad argument and for a journal that can't be read.
const char* HistoryHelp() {
    return R"(Usage: vemo history [MAC] [--json]
Lists the configure requests sent by vemo and by the tool, newest first, from
the change journal ($XDG_STATE_HOME/Ostrel/Tessary Ladrin/changes.jsonl, else
~/.local/state/...): the time (UTC), the module, the outcome (Reconfigured,
Invalid Password, Invalid Configuration or no answer) and what the request
changed. The journal holds no password: of a new password only that one was set.

  MAC          only the requests to this module
  --json       an array of the journal's entries, each with the values the
               module reported before ("before") and those sent ("sent")
  --help, --version

A line torn by a crash is skipped, and said so on standard error. The journal
is read only when it is a regular file of the user's that no one else may
write, in folders no one else may write in; of a file larger than 16 MiB only
the newest entries.
Exit status: 0 listed (an empty journal too); 2 bad arguments, the journal
can't be read or is refused, or the list could not be written.
)";
}

const char* ScanHelp() {
    return R"(Usage: vemo scan [--adapter NAME|ADDRESS]... [--timeout MS] [--expect N]
                 [--settle MS] [--json|--csv] [--raw] [--check]
Sends one scan and lists the modules that answered within the timeout, one per
MAC address (the first answer counts), ordered by IP address.

  --adapter NAME|ADDRESS  broadcast from this adapter (interface name or IPv4
                          address); may be given more than once. Default: every
                          adapter with an IPv4 address.
  --timeout MS            how long to wait for answers (default 1000)
  --expect N              end once N modules answered (within the timeout)
  --settle MS             end once no answer came for MS after the last one
                          (within the timeout)
  --json                  a JSON array with every field of each module
  --csv                   CSV with a heading line and every field
  --raw                   the modules' texts byte for byte in the table and in
                          CSV; refused when standard output is a terminal
  --check                 what is wrong with each module instead of the table,
                          one line each (with --json: a findings array in
                          every module's object)
  --help, --version

Without --json or --csv a table with the columns IP, SN, GW, DHCP, Version, Type
and MAC is written; fields a module did not report read N/A. The script formats
carry mac, ip, sn, gw, dhcp, version, type, hostname, dns1, dns2, password_set,
protocol and seed (null in JSON, empty in CSV when not reported). A password is
never written. Without --raw every control character in a module's texts (C0,
DEL, C1, and bytes that are not well-formed UTF-8) is written as "?"; JSON
escapes them instead and keeps every byte. A CSV field that a spreadsheet would
take for a formula (starting with =, +, -, @, tab or carriage return) is quoted
with a ' before it.

--check works out, from the answers and this computer's adapters alone, each
module's findings: reachable through which adapter, or not reachable from this
computer (its subnet is no adapter's); the same IP address as another module;
DHCP on and still waiting for an address; no address; a subnet mask that is no
mask; an address that is its subnet's network or broadcast address; a gateway
outside the module's subnet. Each line reads "MAC IP kind: text", the kind one
of reachable, not-reachable, duplicate-address, waiting-for-address,
no-address, invalid-mask, network-address, broadcast-address,
gateway-outside-subnet. Every kind but reachable is a problem.

Without --expect or --settle the scan lasts the whole timeout. Give --expect
when you know how many modules there are: the scan ends as soon as they all
answered, and a missing one still ends it at the timeout. Give --settle when
you don't: modules on a segment answer within a few milliseconds of each other,
so a pause of some 50 to 100 ms after the last answer marks the end; a module
slower than that is left out, so keep the whole timeout for an inventory. Both
may be given; the first to be met ends the scan.

An adapter that can't be used (UDP port 3250 taken on it, for example by
another instance of vemo or Fendal Ladrin) is named on standard error with the
reason, and the other adapters are scanned. At most 65536 modules are listed.

Exit status: 0 at least one module answered (and, with --check, none has a
problem); 1 none did; 2 bad arguments or a set-up error; 7 the list may be
incomplete (or even empty): the kernel dropped answers, an adapter could not be
used, or more modules answered than the list holds; 8 --check found a problem.
)";
}

const char* ConfigureHelp() {
    return R"(Usage: vemo configure MAC [--ip A] [--mask A] [--gateway A] [--dns1 A] [--dns2 A]
                     [--hostname H] [--dhcp on|off] [--new-password] [--force]
                     [--adapter NAME|ADDRESS]... [--timeout MS] [--expect N]
                     [--settle MS]
       vemo configure --plan FILE [--dry-run] [--same-password] [--json] [--force]
                     [--adapter NAME|ADDRESS]... [--timeout MS] [--expect N]
                     [--settle MS]
Scans, takes the module's current settings from its answer, changes what is
given, and sends one configure request. What is not given is sent as the module
reported it (a field it did not report is sent as 0.0.0.0 or empty). The scan
ends with the module's answer unless the checks below need every answer: when
the request carries an IP address (another module may hold it), or when a
password may travel in plain text (the module may answer again with a seed).
Then, once the module answered, it ends as --expect or --settle say (see vemo
scan), by default once no answer came for 100 ms: give --expect with the number
of modules on the segments to send as soon as they all answered, or --settle
with the timeout to hear every module that answers within it. The command ends
with the answer to the request, listening 25 ms longer for a second answer that
says otherwise, or until the timeout when another host may answer in the
module's name (its MAC answered the scan, or the request, more than once).

Before sending, the change is refused when its IP address is held by another
module of the scan or answers on the network (ping, or the neighbour table where
ping sockets are not allowed), when address, mask and gateway don't fit
together, or when a password would travel in plain text to a MAC that answered
with a seed before. It is refused too when the change journal, which that last
check relies on, can't be read (see vemo history).

  MAC                     the module, like 02-1A-2B-3C-4D-5E
  --ip, --mask, --gateway, --dns1, --dns2 A
                          IPv4 address, subnet mask, default gateway, DNS servers
  --hostname H            host name: only a-z, A-Z, 0-9, _ and -
  --dhcp on|off           the module's DHCP state
  --new-password          set a new password (read as below)
  --force                 send although a check before sending warned
  --adapter NAME|ADDRESS  as for vemo scan
  --timeout MS            how long to wait for the module's answer to the scan,
                          and to the request (default 1000)
  --expect N, --settle MS end the scan early, as for vemo scan
  --help, --version

Passwords are never taken from the command line. When the module reports a
password, the current one is read first; with --new-password the new one next.
From a terminal they are asked for with echo off (the new one twice); otherwise
each is one line of standard input. When the module sent a seed, the password
travels only as an MD5-based proof and a new password only salted and hashed.

Exit status: 0 the module answered "Reconfigured"; 2 bad arguments or input (a
host name or IP address the tool refuses, a password line missing) or a set-up
error; 3 the module did not answer the scan; 4 the module refused the password
(Invalid Password); 5 the module refused the values (Invalid Configuration);
6 no answer to the request within the timeout; 9 refused by a check before
sending (nothing sent; --force sends anyway).

With --plan FILE, many modules from one scan: FILE is CSV with a heading line
naming its columns, mac and any of ip, mask, gateway, dns1, dns2, hostname and
dhcp (on or off), and one row per module; an empty cell keeps the module's
value. The whole file is read and every row matched and checked before anything
is sent; the modules are then configured one after another, each answer awaited,
and one line per module says what came of it. A module that already holds every
value of its row is "unchanged" and is sent nothing, so a plan can be run again
safely. Two rows giving one IP address are both refused, also with --force.

  --plan FILE             configure the modules of this plan
  --dry-run               print each module's values now and what would be sent
                          (never a password); send nothing
  --same-password         one line of standard input is the password of every
                          module; without it, line n is the password of the
                          plan's nth module (an empty line where none is needed)
  --json                  the report as a JSON array, one object per row
  --force                 send rows whose checks before sending warned

Exit status with --plan: 0 every module reconfigured or unchanged (with
--dry-run: none missing or refused); 2 the plan can't be read or a password
line is missing (nothing sent); 10 a module was missing, refused, or did not
answer "Reconfigured".
)";
}

// Unlike configure's scan, this one can end before the timeout, as LibrarySession::FindModule
// stops waiting once the MAC address has answered. Status 0 means only that the request went out:
// LibrarySession::Wink reports whether it was sent and waits for no reply.
const char* WinkHelp() {
    return R"(Usage: vemo wink MAC [--adapter NAME|ADDRESS]... [--timeout MS]
Scans until the module answers, then asks it to make itself noticeable.

  MAC                     the module, like 02-1A-2B-3C-4D-5E
  --adapter NAME|ADDRESS  as for vemo scan
  --timeout MS            how long to wait for the module's answer to the scan
                          (default 1000)
  --help, --version

Exit status: 0 the wink was sent; 2 bad arguments or a set-up error; 3 the
module did not answer the scan.
)";
}

const char* DhcpHelp() {
    return R"(Usage: vemo dhcp [--adapter NAME|ADDRESS]
Runs the internal DHCP responder in the foreground until SIGINT (Ctrl-C) or
SIGTERM: clients whose MAC address begins with the family's vendor prefix get
the address 10.200.1.n/24, n being the last byte of their MAC address, or the
next one up where that is the subnet's first or last address, the adapter's
own, or leased or offered to another client. Each reply is logged on standard
error with the address given and the client's MAC, and so is each client given
no address, with the reason.
Use it only to recover modules that were set to DHCP by mistake.

  --adapter NAME|ADDRESS  answer requests from this adapter only (default: all)
  --help, --version

UDP port 67 needs root or the capability cap_net_bind_service; the service
vemo-dhcp@ADAPTER (systemctl start vemo-dhcp@eth1) runs it with just that.

Exit status: 0 ended by a signal; 2 bad arguments, or port 67 can't be opened.
)";
}

// The library named is the one a command loads, loaded as a command does.
void PrintVersion() {
    // The library's path is a file name: any bytes but "/" and zero.
    WriteResult(std::string("vemo ") + VEMO_VERSION_TEXT + " (" +
                DescribeLoadedLibrary(FindCliLibrary()) + ")\n");
}

// Messages quote arguments, adapter names and module texts: none may steer the terminal.
void Complain(const char* command, const std::string& message) {
    // A null command stands for the program itself: the line then starts with "vemo:", and for
    // dhcp with "vemo dhcp:". The command is printed as it is, so it has to be a fixed name such
    // as a kCommand constant. The message is an argument and not the format, so a percent sign in
    // it does no harm. The newline is added here.
    std::fprintf(stderr, "vemo%s%s: %s\n", command != nullptr ? " " : "",
                 command != nullptr ? command : "", TerminalSafe(message).c_str());
}

}  // namespace fl::cli
