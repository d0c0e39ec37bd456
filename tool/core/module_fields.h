// Every field of a module the tool shows or writes out, described once: its
// column heading and width, how its cell is drawn, whether the filter looks
// in it, and its JSON and CSV key. The window's columns, its filter, the
// export and vemo's listings all read this table, so a field added here
// appears everywhere alike.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/message.h"
#include "vemo/vemo.h"

namespace fl {

// Column numbers of the module table. The first seven are the tool's own
// columns, shown unless the user chose otherwise; the rest can be added.
enum ModuleColumn : int {
    kColumnIp = 0,
    kColumnSn,
    kColumnGw,
    kColumnDhcp,
    kColumnVersion,
    kColumnType,
    kColumnMac,
    kColumnHostName,
    kColumnDns1,
    kColumnDns2,
    kColumnPassword,
    kColumnSeed,
    kColumnLastSeen,
    kModuleColumnCount
};

// How many columns, from the first, are shown when nothing else was chosen.
inline constexpr int kDefaultColumnCount = kColumnMac + 1;

// The protocol version: written out, but no column of the table.
inline constexpr int kFieldProtocol = kModuleColumnCount;
inline constexpr int kModuleFieldCount = kFieldProtocol + 1;

struct ModuleField {
    // How a cell is drawn: the answer's text, one of two words for a yes/no
    // value, or the time the module was last heard (kept by the table, not
    // part of the answer).
    enum class Cell { Text, Flag, HeardTime };

    // The JSON and CSV key, and the name the window's settings store the
    // column by; never changes once released.
    const char* key;
    // The column heading in English, an entry of the catalog; null for a
    // field without a column.
    const char* heading;
    // The column's width at the design font, in pixels.
    int width;
    Cell cell;
    // Whether the window's filter looks in the cell, shown or not.
    bool searched;
    // Whether JSON and CSV carry the field.
    bool exported;
    // The answer's validity flag for the field; null for a HeardTime cell.
    // The cell shows the field for any flag but 0; the export, for 1 alone,
    // as each has always done.
    std::uint8_t ScanResponse::*valid;
    // The text of a Text field when valid: what its cell shows and what is exported.
    std::string (*text)(const ScanResponse&);
    // The value of a Flag field when valid, and the cell's words for it.
    bool (*flag)(const ScanResponse&);
    CatalogText yes;
    CatalogText no;
    // When set, the exported text of a Text field, where it differs from the cell's.
    std::string (*exportText)(const ScanResponse&);
};

// Every field, indexed by ModuleColumn, then kFieldProtocol.
std::span<const ModuleField, kModuleFieldCount> ModuleFields();
const ModuleField& FieldOf(int field);

// The exported fields in the order of the JSON keys and CSV columns.
std::span<const int> ExportOrder();

// The column whose key is key; nothing for a key that names no column.
std::optional<int> ColumnForKey(std::string_view key);

// "heading,width;..." for the first count columns, as AddColumns reads it.
std::string ColumnSpec(int count = kModuleColumnCount);

// The headings of the columns the filter looks in, as a list.
Message SearchedHeadings();

// The column's heading as the catalog holds it, for the window to translate.
CatalogText HeadingText(int column);

}  // namespace fl
