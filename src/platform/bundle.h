// The application bundle's localised string tables, as Core Foundation's
// CFBundleCopyLocalizedString serves them on the Mac. Each table is a UTF-8
// text file "<table>.strings" in the strings folder of the data directory,
// written in the usual form:
//     /* comment */  "KEY" = "text with \"escapes\"\n";
// The default table is "Localizable"; the framework's own texts use "AFX".
// A table may be split over several files: "<table>.strings" and any
// "<table>.<part>.strings" beside it (the whole-table file first, then the
// parts in name order; later keys win),
// so that each part of the program can ship its texts in a file of its own.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

inline constexpr std::string_view kDefaultStringTable = "Localizable";

// The text of key in table (empty table name: the default table); nothing
// when the table or the key is missing.
std::optional<std::string> BundleLookupString(std::string_view key, std::string_view table = {});

// As CFBundleCopyLocalizedString: the text, or `value` when there is none.
std::string BundleCopyLocalizedString(std::string_view key, std::string_view value, std::string_view table = {});

// Reads the text of a .strings file into entries (later keys win). Returns
// false and a message with the line number at the first syntax error; the
// entries before it are kept.
bool ParseStringsText(std::string_view text, std::map<std::string, std::string>& entries, std::string* error);

// The folder the tables are read from: the one set here, else
// ApplicationDataDir()/strings.
std::filesystem::path StringTablesDir();
void SetStringTablesDir(const std::filesystem::path& dir);

// Forgets every loaded table and any folder set (tests).
void ResetStringTables();

}  // namespace vx
