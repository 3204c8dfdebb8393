// The code-page and encoding dialogs of Assign Names and the command.
#include "windows/fontdialogs/reencode_dlg.h"

#include <algorithm>
#include <vector>

#include "controls/bold_labels.h"
#include "framework/windows.h"
#include "model/encoding/code_page.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "platform/bundle.h"
#include "platform/kit/controls.h"
#include "windows/fontdialogs/fontdialogs_state.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace {

constexpr int32_t kList = 1589, kCurrentName = 1588, kCodePageNaming = 1590, kEncodingNaming = 1635,
                  kGenerateBox = 2065, kListLabel = 1944, kOptionsLabel = 1945;
constexpr unsigned kKeepUnicodes = 32;     // FONT::ApplyCodePageUnicodes: keep the old values
constexpr unsigned kKeepUnknownNames = 4;  // FONT::GenerateNames: keep names the table has none for

// The list's row: loaded from the index, saved into it.
void ExchangeRow(CDataExchange* dx, CListBox& list, int32_t& index) {
  if (dx->m_bSaveAndValidate)
    index = list.GetCurSel();
  else
    list.SetCurSel(index);
}

void ChooseRadio(AFXDialog& dialog, uint32_t id, int32_t first, int32_t& option) {
  dialog.UpdateData(true);
  if (id == uint32_t(first) || id == uint32_t(first + 1)) option = int32_t(id) - first;
  dialog.UpdateData(false);
}

CRefString RowText(const CListBox& list, int32_t row) {
  CRefString text;
  if (row >= 0 && row < list.GetCount()) list.GetText(row, text);
  return text;
}

}  // namespace

REENCODEOPTIONS& CodePageReencodeOptions() { return TheFontDialogsState().codePageReencode; }

REENCODEOPTIONS& EncodingReencodeOptions() { return TheFontDialogsState().encodingReencode; }

std::string CodePageRowText(const char* name) {
  std::string out;
  for (size_t p = 0; name && name[p]; ++p) {
    if (name[p] != '\t')
      out += name[p];
    else if (p > 0)
      out.append(6 - p % 6, ' ');
  }
  return out;
}

// ---- Code pages --------------------------------------------------------------

CReencodeDlg::CReencodeDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {
  // The rows are known before the dialog opens, so that the caller can
  // name its current code page by row.
  for (int32_t i = 0; i < CodePageCount() && rowCount < kMostRows; ++i)
    if (CodePageAt(i)->name[0]) rows[rowCount++] = i;
}

int32_t CReencodeDlg::CodePageOfRow(int32_t row) const { return row >= 0 && row < rowCount ? rows[row] : -1; }

int32_t CReencodeDlg::RowOfCodePage(int32_t page) const {
  for (int32_t row = 0; row < rowCount; ++row)
    if (rows[row] == page) return row;
  return -1;
}

void CReencodeDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kList, list_);
  ExchangeRow(dx, list_, index);
  DDX_Text(dx, kCurrentName, currentName);
  DDX_Radio(dx, kCodePageNaming, CodePageReencodeOptions().naming);
  DDX_Value(dx, kGenerateBox, CodePageReencodeOptions().generate);
}

int CReencodeDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetBoldLabels(*this, bold_, {kListLabel, kOptionsLabel});
  list_.ResetContent();
  for (int32_t row = 0; row < rowCount; ++row) list_.AddString(CodePageRowText(CodePageAt(rows[row])->name).c_str());
  currentName = RowText(list_, currentRow);
  UpdateData(false);
  SetButtonRole(1, 900);
  return 1;
}

void CReencodeDlg::OnUnhandledNotify(uint32_t id, uint32_t, LPARAM) {
  ChooseRadio(*this, id, kCodePageNaming, CodePageReencodeOptions().naming);
}

// ---- Encodings ---------------------------------------------------------------

CReencodeNames::CReencodeNames(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

void CReencodeNames::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kList, list_);
  ExchangeRow(dx, list_, index);
  DDX_Text(dx, kCurrentName, currentName);
  DDX_Radio(dx, kEncodingNaming, EncodingReencodeOptions().naming);
  DDX_Value(dx, kGenerateBox, EncodingReencodeOptions().generate);
}

int CReencodeNames::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetBoldLabels(*this, bold_, {kListLabel, kOptionsLabel});
  list_.ResetContent();
  list_.AddString(vx::BundleCopyLocalizedString("IDSD_IMPORTED", "IDSD_IMPORTED").c_str());
  const EXARRAY<ENCODINGRECORD>& records = ENCODINGLIBRARY::Records();
  for (int i = 0; i < records.count; ++i) list_.AddString(records.data[i].name);
  currentName = RowText(list_, currentRow);
  UpdateData(false);
  SetButtonRole(1, 900);
  return 1;
}

void CReencodeNames::OnUnhandledNotify(uint32_t id, uint32_t, LPARAM) {
  ChooseRadio(*this, id, kEncodingNaming, EncodingReencodeOptions().naming);
}

// ---- The command -------------------------------------------------------------

namespace {

// The glyphs of cells 0 to 255 take the code page's values for their cells,
// and the cells show the code page. A font mapped by a Unicode range is
// read through the code page its window showed last (its cells numbered
// by that page's codes, as the code-page mapping numbers them), so that any
// code page chosen is a change.
bool ReencodeByCodePage(FCHART* window, FONT* font) {
  CReencodeDlg dialog(AfxGetMainWnd());
  const bool ranges = font->cellKind != FONT::ckCodePage;
  const int32_t shown = ranges ? window->rememberedSelection[2] : window->CurrentMappingItem();
  dialog.currentRow = std::max(dialog.RowOfCodePage(shown), 0);
  dialog.index = dialog.currentRow;
  if (dialog.DoModal() != 900) return false;
  const int32_t page = dialog.CodePageOfRow(dialog.index);
  if (page < 0 || (page == shown && !ranges)) return false;
  if (ranges) window->SetMappingKind(FONT::ckCodePage);
  uint32_t codes[256];
  const CODEPAGE* chosen = CodePageAt(page);
  for (int c = 0; c < 256; ++c) codes[c] = chosen->Code(c) < 0 ? 0xFFFFu : uint32_t(chosen->Code(c));
  font->ApplyCodePageUnicodes(codes, CodePageReencodeOptions().naming == 1 ? kKeepUnicodes : 0);
  if (CodePageReencodeOptions().generate) font->GenerateNames(kKeepUnknownNames, nullptr);
  window->ShowReencodedCells(page);
  return true;
}

// The glyphs take the names the chosen encoding gives their cells, and the
// encoding becomes the font's.
bool ReencodeByEncoding(FCHART* window, FONT* font) {
  CReencodeNames dialog(AfxGetMainWnd());
  dialog.currentRow = std::max(window->CurrentMappingItem(), 0);
  dialog.index = dialog.currentRow;
  if (dialog.DoModal() != 900) return false;
  const EXARRAY<ENCODINGRECORD>& records = ENCODINGLIBRARY::Records();
  if (dialog.index < 0 || dialog.index > records.count || dialog.index == dialog.currentRow) return false;
  ENCODING chosen;
  int32_t identifier = 0;
  if (dialog.index == 0) {
    chosen.Assign(font->customEncoding ? font->customEncoding : font->encoding);
    chosen.FillUnencoded();
  } else {
    const ENCODINGRECORD& record = records.data[dialog.index - 1];
    chosen.Load(record.path);
    identifier = record.identifier;
  }
  if (!font->encoding) font->encoding = new ENCODING();
  if (!font->cellMapBuilt) font->MapCellsByEncoding();
  font->RenameByEncoding(&chosen.names, EncodingReencodeOptions().naming);
  if (EncodingReencodeOptions().generate) font->GenerateUnicode(0, nullptr);
  font->encoding->Assign(&chosen);
  font->encodingId = identifier;
  window->ShowReencodedCells(-1);
  return true;
}

}  // namespace

bool RunAssignNamesCommand(FCHART* window) {
  FONT* font = window ? window->GetFont() : nullptr;
  // The glyph-index mapping gives the cells no names or codes to take.
  if (!font || !window->chart || (!font->IsUnicodeMapped() && font->cellKind != FONT::ckEncoding)) return false;
  const bool done = font->IsUnicodeMapped() ? ReencodeByCodePage(window, font) : ReencodeByEncoding(window, font);
  if (!done) window->chart->SetFocus();
  return done;
}
