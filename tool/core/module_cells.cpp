#include "core/module_cells.h"

namespace fl {
namespace {

// Decimal digits of value, at least minDigits with leading zeros, as "%0*u"
// writes them. By hand: a large segment formats several of these per row,
// and the printf family costs more than the rest of a row.
void AppendDecimal(std::string& text, unsigned value, int minDigits = 1) {
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (; count < minDigits; ++count) digits[count] = '0';
    while (count > 0) text += digits[--count];
}

void AppendHexByte(std::string& text, std::uint8_t value) {
    constexpr const char* kHex = "0123456789ABCDEF";
    text += kHex[value >> 4];
    text += kHex[value & 0xFu];
}

}  // namespace

std::string FormatAddress(std::uint32_t address) {
    std::string text;
    text.reserve(15);
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (shift != 24) text += '.';
        AppendDecimal(text, (address >> shift) & 0xFFu);
    }
    return text;
}

std::string FormatMac(const MacAddress& mac) {
    std::string text;
    text.reserve(17);
    for (std::size_t i = 0; i < sizeof mac.bytes; ++i) {
        if (i != 0) text += '-';
        AppendHexByte(text, mac.bytes[i]);
    }
    return text;
}

std::string FormatVersion(std::uint8_t major, std::uint8_t minor, std::uint16_t build) {
    std::string text;
    AppendDecimal(text, major);
    text += '.';
    AppendDecimal(text, minor, 2);
    text += '.';
    AppendDecimal(text, build);
    return text;
}

std::string ClockText(std::time_t time) {
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) return kNotAvailable;
    std::string text;
    AppendDecimal(text, static_cast<unsigned>(local.tm_hour), 2);
    text += ':';
    AppendDecimal(text, static_cast<unsigned>(local.tm_min), 2);
    text += ':';
    AppendDecimal(text, static_cast<unsigned>(local.tm_sec), 2);
    return text;
}

void AppendCellText(const ScanResponse& r, int column, std::string& text) {
    const ModuleField& field = FieldOf(column);
    if (field.cell == ModuleField::Cell::HeardTime) return;
    if (r.*field.valid == 0) {
        text += kNotAvailable;
    } else if (field.cell == ModuleField::Cell::Flag) {
        text += (field.flag(r) ? field.yes : field.no).english;
    } else {
        text += field.text(r);
    }
}

RowCells ModuleCellTexts(const ScanResponse& r) {
    RowCells cells;
    for (int column = 0; column < kModuleColumnCount; ++column) {
        AppendCellText(r, column, cells[static_cast<std::size_t>(column)]);
    }
    return cells;
}

}  // namespace fl
