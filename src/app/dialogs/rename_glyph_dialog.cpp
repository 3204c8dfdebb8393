#include "app/dialogs/rename_glyph_dialog.h"

#include <cstdio>

#include "framework/windows.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

enum : int32_t { kRenameNameField = 27510, kRenameUnicodeField = 27511 };

// Glyph names and Unicode values as the other name fields take them.
constexpr size_t kRenameNameMax = 255;
constexpr uint32_t kLastCodePoint = 0x10FFFF;

}  // namespace

bool ParseUnicodeList(const std::string& text, std::vector<uint32_t>& values) {
  values.clear();
  std::string piece;
  for (char c : text + " ") {
    if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r' || c == '\n') {
      if (piece.empty()) continue;
      if (piece.size() > 8 || piece.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
      const unsigned long value = std::strtoul(piece.c_str(), nullptr, 16);
      if (value > kLastCodePoint) return false;
      values.push_back(uint32_t(value));
      piece.clear();
    } else {
      piece += c;
    }
  }
  return true;
}

CRenameGlyph::CRenameGlyph(AFXHost* parent) : CFontCommandDialog(27498, parent) {}

void CRenameGlyph::DoDataExchange(CDataExchange* dx) {
  DDX_CFText(dx, kRenameNameField, name);
  DDX_CFText(dx, kRenameUnicodeField, unicodes);
}

int CRenameGlyph::OnInitDialog() {
  if (const GLYPH* g = font ? font->GetGlyph(glyph) : nullptr) {
    name = g->name ? g->name : "";
    unicodes.clear();
    for (int k = 0; k < g->UnicodeCount(); ++k) {
      char value[16];
      std::snprintf(value, sizeof value, "%04X", unsigned(g->GetUnicode(k)));
      unicodes += (k ? " " : "") + std::string(value);
    }
  }
  CFontCommandDialog::OnInitDialog();
  if (AFXHost* field = GetDlgItem(kRenameNameField)) field->SetFocus();
  return 1;
}

void CRenameGlyph::OnOK() {
  if (!UpdateData(true)) return;
  std::vector<uint32_t> values;
  if (name.empty() || name.size() > kRenameNameMax || name.find_first_of(" \t\r\n") != std::string::npos ||
      !ParseUnicodeList(unicodes, values))
    return;
  if (GLYPH* g = font ? font->GetGlyph(glyph) : nullptr) {
    font->RenameGlyph(glyph, name.c_str(), int(values.size()), values.data(), 0);
    g->SetModified(1);
    font->RebuildCellMap();
  }
  CFontCommandDialog::OnOK();
}
