/*
 * Turns configure requests into journal lines and reads them back. Going out, MakeJournalEntry
 * builds an entry from a module's answer and the request, FormatJournalLine makes JSON of it and
 * AppendJournalEntry puts it at the end of the file. Coming back, ReadJournal splits the file into
 * lines and ParseJournalLine checks each through JsonReader, so a bad line costs one entry and not
 * the whole read. Writer and reader share the key names and the rule that an unknown value is
 * written as null, not left out. The remaining functions search the entries or word them for
 * people.
 */
#include "settings/change_journal.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string_view>

#include "core/field_text.h"
#include "core/json_string.h"
#include "core/module_cells.h"
#include "core/module_table.h"
#include "settings/own_file.h"

namespace fl {
namespace {

// 255.255.255.255 is left out of the request: the module keeps its value.
constexpr std::uint32_t kLeftOut = 0xFFFFFFFFu;

// A validity byte other than 1, such as 0 or 2, makes the value unknown, whatever the value field
// holds.
std::optional<std::uint32_t> Reported(std::uint8_t valid, std::uint32_t value) {
    if (valid != 1) return std::nullopt;
    return value;
}
std::optional<std::uint32_t> Sent(std::uint32_t value) {
    if (value == kLeftOut) return std::nullopt;
    return value;
}

// ---- writing

void AppendKey(std::string& out, const char* key) {
    // Expects an object already opened in out, since back() needs a character to look at. Right
    // after '{' no comma is due; after a finished value the last character is a quote, a brace or
    // the end of a word, so one is added.
    if (out.back() != '{') out += ", ";
    AppendJsonString(out, key);
    out += ": ";
}

// The key is written even when there is no value, because ReadAddress takes null but rejects an
// object in which the key is missing.
void AppendAddress(std::string& out, const char* key, const std::optional<std::uint32_t>& value) {
    AppendKey(out, key);
    if (value) {
        AppendJsonString(out, FormatAddress(*value));
    } else {
        out += "null";
    }
}

// Writes the members without the surrounding braces, so that FormatJournalLine can add "seed" or
// "new_password" to the same object before closing it.
void AppendValues(std::string& out, const JournalValues& values) {
    AppendAddress(out, "ip", values.ip);
    AppendAddress(out, "mask", values.mask);
    AppendAddress(out, "gateway", values.gateway);
    AppendAddress(out, "dns1", values.dns1);
    AppendAddress(out, "dns2", values.dns2);
    AppendKey(out, "hostname");
    if (values.hostname) {
        AppendJsonString(out, *values.hostname);
    } else {
        out += "null";
    }
    AppendKey(out, "dhcp");
    // Three states: unknown gives null, a known value gives true or false. The outer test must
    // come first, as an empty optional may not be dereferenced.
    out += values.dhcp ? (*values.dhcp ? "true" : "false") : "null";
}

// ---- reading: the small part of JSON the journal writes

struct JsonValue {
    // The kind tells which of the other fields counts: flag for Boolean, text for String, members
    // for Object. It starts as Null, so reading the word null has nothing to set.
    enum class Kind { Null, Boolean, String, Object } kind = Kind::Null;
    bool flag = false;
    std::string text;
    // Held by pointer because a JsonValue can't contain itself directly; each object owns its
    // members and frees them with itself.
    std::map<std::string, std::unique_ptr<JsonValue>> members;
};

// A recursive reader over one line, used once: pos_ only moves forward, and a failure at any depth
// comes back as null or nullopt and ends the whole read. Numbers and arrays are not understood, so
// a line holding one is rejected.
class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    std::unique_ptr<JsonValue> ReadDocument() {
        auto value = ReadValue(0);
        SkipSpace();
        // Text left over after the value makes the line invalid, so two entries run together on
        // one line are not taken for the first of them.
        if (!value || pos_ != text_.size()) return nullptr;
        return value;
    }

  private:
    void SkipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    // Skips blanks before looking, and leaves them skipped when the character doesn't match; pos_
    // then stands on the character that was found instead.
    bool Take(char c) {
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Skips no blanks itself; ReadValue has done so. Nor does it check where the word ends: in
    // "truex" it takes "true", and the x then fails as neither comma, brace nor end of text.
    bool TakeWord(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // Gives the text with its escapes resolved, or nothing when there is no opening quote, an
    // escape is not known or the closing quote is missing.
    std::optional<std::string> ReadString() {
        if (!Take('"')) return std::nullopt;
        std::string out;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) return std::nullopt;
            const char e = text_[pos_++];
            if (e == 'u') {
                // All four digits must be there before the loop reads them, since it doesn't check
                // pos_ again.
                if (pos_ + 4 > text_.size()) return std::nullopt;
                unsigned code = 0;
                for (int i = 0; i < 4; ++i) {
                    const char h = text_[pos_++];
                    const int digit = h >= '0' && h <= '9'   ? h - '0'
                                      : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                      : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                             : -1;
                    if (digit < 0) return std::nullopt;
                    code = code * 16 + static_cast<unsigned>(digit);
                }
                // The journal writes only bytes this way.
                if (code > 0xFF) return std::nullopt;
                out += static_cast<char>(code);
            } else if (e == '"' || e == '\\' || e == '/') {
                out += e;
            } else {
                return std::nullopt;
            }
        }
        return std::nullopt;  // cut off inside the text
    }

    // Reads one value and, for an object, its members through itself. Null means failure; a JSON
    // null is a real value of Kind::Null.
    std::unique_ptr<JsonValue> ReadValue(int depth) {
        SkipSpace();
        auto value = std::make_unique<JsonValue>();
        // The entry is depth 0, "before" and "sent" are depth 1 and their fields depth 2. Anything
        // nested deeper is refused, which also bounds the recursion on a damaged or foreign line.
        if (pos_ >= text_.size() || depth > 2) return nullptr;
        if (text_[pos_] == '"') {
            std::optional<std::string> text = ReadString();
            if (!text) return nullptr;
            value->kind = JsonValue::Kind::String;
            value->text = std::move(*text);
        } else if (text_[pos_] == '{') {
            ++pos_;
            value->kind = JsonValue::Kind::Object;
            // The empty object is handled here because the loop below demands a key first. For the
            // same reason a comma right before the closing brace is an error.
            if (Take('}')) return value;
            do {
                std::optional<std::string> key = ReadString();
                if (!key || !Take(':')) return nullptr;
                auto member = ReadValue(depth + 1);
                if (!member) return nullptr;
                // When a key occurs twice, the later value replaces the earlier one.
                value->members[*key] = std::move(member);
            } while (Take(','));
            if (!Take('}')) return nullptr;
        } else if (TakeWord("true")) {
            value->kind = JsonValue::Kind::Boolean;
            value->flag = true;
        } else if (TakeWord("false")) {
            value->kind = JsonValue::Kind::Boolean;
        } else if (!TakeWord("null")) {
            return nullptr;
        }
        return value;
    }

    // A view, not a copy: the line must outlive the reader. The JsonValue tree keeps strings of
    // its own and doesn't depend on it.
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Null means the key is absent, which callers tell apart from a member of Kind::Null. The pointer
// belongs to object and is valid only as long as object is.
const JsonValue* Member(const JsonValue& object, const char* key) {
    const auto found = object.members.find(key);
    return found == object.members.end() ? nullptr : found->second.get();
}

std::optional<std::uint32_t> ParseAddress(const std::string& text) {
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
    return ntohl(address.s_addr);
}

std::optional<MacAddress> ParseMac(const std::string& text) {
    MacAddress mac{};
    unsigned bytes[6];
    // The final %c in the format only matches if something follows the sixth pair. The count is
    // then 7 instead of 6 and the text is refused.
    char end = 0;
    if (text.size() != 17 ||
        std::sscanf(text.c_str(), "%2x-%2x-%2x-%2x-%2x-%2x%c", &bytes[0], &bytes[1], &bytes[2],
                    &bytes[3], &bytes[4], &bytes[5], &end) != 6) {
        return std::nullopt;
    }
    for (int i = 0; i < 6; ++i) mac.bytes[i] = static_cast<std::uint8_t>(bytes[i]);
    return mac;
}

// A value that is null or of the kind the key needs; false for anything else.
bool ReadAddress(const JsonValue& object, const char* key, std::optional<std::uint32_t>& to) {
    const JsonValue* value = Member(object, key);
    // Null is a valid "not known" and leaves to as it was; a missing key is an error. Both skip
    // the parsing below, but only null returns true.
    if (value == nullptr || value->kind == JsonValue::Kind::Null) return value != nullptr;
    if (value->kind != JsonValue::Kind::String) return false;
    to = ParseAddress(value->text);
    return to.has_value();
}

// Accepts a null pointer, so callers can pass the result of Member straight in. On false, values
// may already be partly filled and must be discarded.
bool ReadValues(const JsonValue* object, JournalValues& values) {
    if (object == nullptr || object->kind != JsonValue::Kind::Object) return false;
    if (!ReadAddress(*object, "ip", values.ip) || !ReadAddress(*object, "mask", values.mask) ||
        !ReadAddress(*object, "gateway", values.gateway) ||
        !ReadAddress(*object, "dns1", values.dns1) || !ReadAddress(*object, "dns2", values.dns2)) {
        return false;
    }
    const JsonValue* hostname = Member(*object, "hostname");
    if (hostname == nullptr) return false;
    if (hostname->kind == JsonValue::Kind::String) {
        values.hostname = hostname->text;
    } else if (hostname->kind != JsonValue::Kind::Null) {
        return false;
    }
    const JsonValue* dhcp = Member(*object, "dhcp");
    if (dhcp == nullptr) return false;
    if (dhcp->kind == JsonValue::Kind::Boolean) {
        values.dhcp = dhcp->flag;
    } else if (dhcp->kind != JsonValue::Kind::Null) {
        return false;
    }
    return true;
}

bool ReadFlag(const JsonValue& object, const char* key, bool& to) {
    const JsonValue* value = Member(object, key);
    if (value == nullptr || value->kind != JsonValue::Kind::Boolean) return false;
    to = value->flag;
    return true;
}

bool ReadText(const JsonValue& object, const char* key, std::string& to) {
    const JsonValue* value = Member(object, key);
    if (value == nullptr || value->kind != JsonValue::Kind::String) return false;
    to = value->text;
    return true;
}

}  // namespace

// In UTC, so entries don't depend on the time zone of the machine. The text takes 20 characters
// and its end mark, which fits the buffer.
std::string JournalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

JournalValues ReportedValues(const ScanResponse& record) {
    JournalValues values;
    values.ip = Reported(record.ip_valid, record.ip);
    values.mask = Reported(record.sn_valid, record.sn);
    values.gateway = Reported(record.gw_valid, record.gw);
    values.dns1 = Reported(record.dns1_valid, record.dns1);
    values.dns2 = Reported(record.dns2_valid, record.dns2);
    if (record.hn_valid == 1) values.hostname = std::string(FieldText(record.hn));
    // Two separate questions: dhcp_valid tells whether the setting is known, dhcp what it is.
    // Valid 1 with dhcp 0 is a known false; valid 0 leaves it unknown.
    if (record.dhcp_valid == 1) values.dhcp = record.dhcp == 1;
    return values;
}

// The outcome stays empty; the caller has to set it before the entry is journaled.
JournalEntry MakeJournalEntry(const ScanResponse& record, const ConfigureRequest& request) {
    JournalEntry entry;
    entry.time = JournalTimeNow();
    entry.mac = request.mac;
    entry.before = ReportedValues(record);
    entry.seedBefore = record.seed_valid == 1;
    entry.sent.ip = Sent(request.ip);
    entry.sent.mask = Sent(request.sn);
    entry.sent.gateway = Sent(request.gw);
    entry.sent.dns1 = Sent(request.dns1);
    entry.sent.dns2 = Sent(request.dns2);
    // Unlike the addresses, host name and DHCP have no value that stands for left out, so both are
    // always recorded as sent.
    entry.sent.hostname = std::string(FieldText(request.hn));
    entry.sent.dhcp = request.dhcp == 1;
    entry.newPassword = request.change_password == 1;
    return entry;
}

std::string FormatJournalLine(const JournalEntry& entry) {
    std::string line = "{";
    AppendKey(line, "time");
    AppendJsonString(line, entry.time);
    AppendKey(line, "mac");
    AppendJsonString(line, FormatMac(entry.mac));
    AppendKey(line, "before");
    line += "{";
    AppendValues(line, entry.before);
    // "seed" goes inside the "before" object and "new_password" inside "sent", which is where
    // ParseJournalLine looks for them.
    AppendKey(line, "seed");
    line += entry.seedBefore ? "true" : "false";
    line += "}";
    AppendKey(line, "sent");
    line += "{";
    AppendValues(line, entry.sent);
    AppendKey(line, "new_password");
    line += entry.newPassword ? "true" : "false";
    line += "}";
    AppendKey(line, "outcome");
    AppendJsonString(line, entry.outcome);
    if (!entry.contradicts.empty()) {
        AppendKey(line, "contradicts");
        AppendJsonString(line, entry.contradicts);
    }
    line += "}";
    return line;
}

JournalEntry ContradictionEntry(const JournalEntry& ended, const char* laterOutcome) {
    JournalEntry entry = ended;
    entry.time = JournalTimeNow();
    // Taken from ended, whose outcome is untouched by the assignment below. If ended was itself an
    // added entry, its older contradicts is replaced, so the new entry names only the outcome
    // directly before it.
    entry.contradicts = ended.outcome;
    entry.outcome = laterOutcome;
    return entry;
}

std::string JournalOutcomeText(const JournalEntry& entry) {
    if (entry.contradicts.empty()) return entry.outcome;
    return entry.outcome + " (after " + entry.contradicts + ")";
}

std::string FormatJournalValues(const JournalValues& values) {
    std::string out = "{";
    AppendValues(out, values);
    out += "}";
    return out;
}

// All or nothing: a key that is missing or of the wrong kind rejects the entry. Keys that are not
// looked up here are ignored.
std::optional<JournalEntry> ParseJournalLine(const std::string& line) {
    const std::unique_ptr<JsonValue> document = JsonReader(line).ReadDocument();
    if (!document || document->kind != JsonValue::Kind::Object) return std::nullopt;
    JournalEntry entry;
    std::string mac;
    if (!ReadText(*document, "time", entry.time) || !ReadText(*document, "mac", mac) ||
        !ReadText(*document, "outcome", entry.outcome)) {
        return std::nullopt;
    }
    const std::optional<MacAddress> parsedMac = ParseMac(mac);
    if (!parsedMac) return std::nullopt;
    entry.mac = *parsedMac;
    const JsonValue* before = Member(*document, "before");
    const JsonValue* sent = Member(*document, "sent");
    // The order matters: ReadValues returns false for a missing or non-object member, so before
    // and sent are only dereferenced once they are known to be objects.
    if (!ReadValues(before, entry.before) || !ReadValues(sent, entry.sent) ||
        !ReadFlag(*before, "seed", entry.seedBefore) ||
        !ReadFlag(*sent, "new_password", entry.newPassword)) {
        return std::nullopt;
    }
    // Only in entries added for a later answer.
    if (Member(*document, "contradicts") != nullptr &&
        !ReadText(*document, "contradicts", entry.contradicts)) {
        return std::nullopt;
    }
    return entry;
}

bool AppendJournalEntry(const std::string& path, const JournalEntry& entry, std::string& error) {
    if (path.empty()) {
        error = "no home folder for the change journal";
        return false;
    }
    // Read as well as appended: the last byte tells whether a torn line ends the file.
    const int fd = OpenOwnFile(path, OwnFileUse::Append, error);
    if (fd < 0) return false;
    std::string line = FormatJournalLine(entry) + "\n";
    // A line torn by a crash is ended first, so this one stands on its own.
    struct stat status {};
    // Starts as a line end so that an empty file, or one whose last byte can't be read, gets no
    // extra line break.
    char last = '\n';
    if (fstat(fd, &status) == 0 && status.st_size > 0 &&
        pread(fd, &last, 1, status.st_size - 1) == 1 && last != '\n') {
        line.insert(line.begin(), '\n');
    }
    // Entry and line end go out in one call on a descriptor opened with O_APPEND, so the system
    // places them at the end of the file as it is at that moment, even if another process has
    // appended since the fstat above.
    const ssize_t written = write(fd, line.data(), line.size());
    bool ok = written == static_cast<ssize_t>(line.size());
    if (!ok) error = path + ": " + (written < 0 ? std::strerror(errno) : "written in part");
    // Success is only reported once the system has been told to put the line on disk. After a
    // failure here the line may still be in the file.
    if (ok && fsync(fd) != 0) {
        error = path + ": " + std::strerror(errno);
        ok = false;
    }
    close(fd);
    return ok;
}

// An empty result with no entries and nullopt differ: the first means there is no history, the
// second that it could not be read, with the reason in error.
std::optional<JournalContents> ReadJournal(const std::string& path, std::string& error) {
    JournalContents contents;
    if (path.empty()) return contents;  // no home folder: no journal was ever written
    const int fd = OpenOwnFile(path, OwnFileUse::Read, error);
    if (fd == kOwnFileMissing) return contents;
    if (fd < 0) return std::nullopt;
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        error = path + ": " + std::strerror(errno);
        close(fd);
        return std::nullopt;
    }
    // The newest entries are at the end: of a larger file only its last
    // kJournalReadLimit bytes are read, from the first whole line in them.
    const auto size = static_cast<std::uint64_t>(status.st_size);
    // With a limit of 16,777,216 bytes, a file of 16,777,316 is read from offset 100; a file at or
    // below the limit is read from 0.
    const std::uint64_t from = size > kJournalReadLimit ? size - kJournalReadLimit : 0;
    contents.olderLeftOut = from > 0;
    std::string text(static_cast<std::size_t>(size - from), '\0');
    std::size_t got = 0;
    // pread may give fewer bytes than asked for, so it is repeated from where the last one
    // stopped. A call interrupted by a signal is simply tried again.
    while (got < text.size()) {
        const ssize_t n =
            pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(from + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ": " + std::strerror(errno);
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;  // cut short meanwhile
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    // Drops the zero bytes that were never filled when the file turned out shorter than its
    // reported size; they would otherwise be parsed as a line.
    text.resize(got);
    if (contents.olderLeftOut) {
        // The cut can fall inside an entry, so everything up to the first line end goes. Without
        // any line end there is no whole line to keep.
        const std::size_t firstEnd = text.find('\n');
        text.erase(0, firstEnd == std::string::npos ? text.size() : firstEnd + 1);
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line end is still tried. start then becomes text.size() + 1, which
        // ends the loop.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        if (std::optional<JournalEntry> entry = ParseJournalLine(line)) {
            contents.entries.push_back(std::move(*entry));
        } else {
            ++contents.unreadableLines;
        }
    }
    return contents;
}

namespace {

std::string AddressText(const std::optional<std::uint32_t>& address) {
    return address ? FormatAddress(*address) : "?";
}

// One field's change, unless the value stays as it was; before and after as
// sentences, so that words such as "on" are translated and values are not.
void AddChange(std::vector<Message>& changes, const CatalogText& name, const Message& before,
               const Message& after) {
    // Compares the worded messages, not the raw values, so an unknown value on both sides ("?" and
    // "?") counts as no change.
    if (before == after) return;
    changes.push_back(std::move(
        Message(text::kChangeOfField).Sentence(Message(name)).Sentence(before).Sentence(after)));
}

void AddAddressChange(std::vector<Message>& changes, const CatalogText& name,
                      const std::optional<std::uint32_t>& before,
                      const std::optional<std::uint32_t>& sent) {
    // Without this, a field that was left out would read as a change from its address to "?".
    if (!sent) return;  // left out of the request: kept as it was
    AddChange(changes, name, VerbatimMessage(AddressText(before)),
              VerbatimMessage(AddressText(sent)));
}

Message OnOff(const std::optional<bool>& value) {
    if (!value) return VerbatimMessage("?");
    return Message(*value ? text::kChangeDhcpOn : text::kChangeDhcpOff);
}

}  // namespace

Message ChangeMessage(const JournalEntry& entry) {
    std::vector<Message> changes;
    AddAddressChange(changes, text::kChangeFieldIp, entry.before.ip, entry.sent.ip);
    AddAddressChange(changes, text::kChangeFieldMask, entry.before.mask, entry.sent.mask);
    AddAddressChange(changes, text::kChangeFieldGateway, entry.before.gateway, entry.sent.gateway);
    AddAddressChange(changes, text::kChangeFieldDns1, entry.before.dns1, entry.sent.dns1);
    AddAddressChange(changes, text::kChangeFieldDns2, entry.before.dns2, entry.sent.dns2);
    // MakeJournalEntry always records a sent host name, but a line read from the file may hold
    // null, hence the "?" on both sides.
    AddChange(changes, text::kChangeFieldHostName,
              VerbatimMessage(entry.before.hostname.value_or("?")),
              VerbatimMessage(entry.sent.hostname.value_or("?")));
    AddChange(changes, text::kChangeFieldDhcp, OnOff(entry.before.dhcp), OnOff(entry.sent.dhcp));
    if (entry.newPassword) changes.push_back(Message(text::kChangeNewPassword));
    return changes.empty() ? Message(text::kChangeNothing) : JoinedList(changes);
}

std::string DescribeChange(const JournalEntry& entry) { return ChangeMessage(entry).English(); }

std::optional<JournalValues> ValuesBeforeLastChange(const std::vector<JournalEntry>& entries,
                                                    const MacAddress& mac) {
    // Searched from the newest entry back. If the module's last two outcomes are "Reconfigured"
    // and then "Invalid Password", the refused request is passed over and the values before the
    // successful one are given.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (SameMac(entry->mac, mac) && entry->outcome == "Reconfigured") return entry->before;
    }
    return std::nullopt;
}

// One entry with a seed is enough, wherever it stands; later entries without one don't cancel it.
bool JournalShowsSeed(const std::vector<JournalEntry>& entries, const MacAddress& mac) {
    for (const JournalEntry& entry : entries) {
        if (entry.seedBefore && SameMac(entry.mac, mac)) return true;
    }
    return false;
}

}  // namespace fl
