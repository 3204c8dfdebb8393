// Copy, paste, paste special, append and dropped cells of the font window.
#include "windows/fontwindow/chart_clipboard.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/fmain.h"
#include "base/pack_stream.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/clipboard.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/font/glyph_transfer.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_stream.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_events.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace {

// The parts bit of Paste Special that pairs glyphs by name.
constexpr uint32_t kPartsByName = 0x4000;

// Placement flags of FONT::PlaceGlyph.
constexpr unsigned kPlaceNew = 16;
constexpr unsigned kPlaceReplace = 8;

// Tells the windows that glyphs changed: one notice a glyph, or one for all.
void NotifyGlyphs(FCHART* window, const std::vector<int>& indices, uint32_t message = kMsgFontGlyphChanged) {
  auto send = [&](int g) {
    if (AfxGetMainWnd())
      SendToMainWindow(message, WPARAM(g), LPARAM(window->fontNumber));
    else
      window->SendMessage(message, WPARAM(g), LPARAM(window->fontNumber));
  };
  if (int(indices.size()) > kChartMostSingleNotices) {
    send(-1);
    return;
  }
  for (int g : indices) send(g);
}

// The bytes of a flavour of the scrap, or false when it is not there.
bool ReadFlavor(OSType flavor, std::vector<uint8_t>* bytes) {
  if (!IsClipboardFormatAvailable(false, ClipFormat(uint32_t(flavor)))) return false;
  HGLOBAL h = GetClipboardData(false, ClipFormat(uint32_t(flavor)));
  if (!h) return false;
  const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
  bytes->assign(p, p + GlobalSize(h));
  GlobalUnlock(h);
  GlobalFree(h);
  return true;
}

// A glyph block taken from the clipboard with its header.
struct ClipBlock {
  std::vector<uint8_t> bytes;
  bool plain = false;  // read with the second reader ('VxCl' alone)
  int count = 0, layers = 0, tag = 0, token = 0, unitsPerEm = 0;
};

// 'VxCl' when the clipboard holds it, else 'VxC4'; the 'VxC4' reader
// serves whenever 'VxC4' is there.
bool TakeBlock(ClipBlock* b) {
  if (!OpenClipboard(false)) return false;
  const bool hasBlock = IsClipboardFormatAvailable(false, ClipFormat(uint32_t(kGlyphBlockFlavor)));
  const bool ok = ReadFlavor(kPlainGlyphBlockFlavor, &b->bytes) || ReadFlavor(kGlyphBlockFlavor, &b->bytes);
  CloseClipboard();
  if (!ok || b->bytes.empty()) return false;
  b->plain = !hasBlock;
  return GLYPHTRANSFER::ReadHeader(b->bytes.data(), int(b->bytes.size()), &b->count, &b->layers, &b->tag, &b->token,
                                   &b->unitsPerEm);
}

bool Unpack(GLYPHTRANSFER& t, const ClipBlock& b, const FONT* font) {
  const int size = int(b.bytes.size());
  if (!b.plain) {
    t.Unpack(size, b.bytes.data(), 0, font);
  } else {
    int tag = 0, token = 0, upm = 0;
    t.UnpackPlain(size, b.bytes.data(), &tag, &token, &upm);
  }
  // Records after a damaged one are lost; what was read is pasted.
  return t.glyphs.count > 0;
}

// The clipboard's block unpacked for Paste and Append: false when there is
// none, when its masters fit neither the font's nor one (with the
// message), or when no glyph reads.
bool TakePastableBlock(const FONT* font, ClipBlock* b, GLYPHTRANSFER& t) {
  if (!TakeBlock(b)) return false;
  if (b->layers != font->LayerCount() && b->layers != 1) {
    if (ChartQuestions().message) ChartQuestions().message("IDSD_UNEQUAL_LAYERSNUM");
    return false;
  }
  return Unpack(t, *b, font);
}

// Takes glyph i out of the transfer (the caller owns it then).
GLYPH* TakeGlyph(GLYPHTRANSFER& t, int i) {
  GLYPH* g = t.glyphs.data[i];
  t.glyphs.data[i] = nullptr;
  return g;
}

// No glyph of the block has a place in the font yet.
void ClearTargets(GLYPHTRANSFER& t) {
  t.listToTarget.count = 0;
  for (int i = 0; i < t.glyphs.count; ++i) {
    const int none = -1;
    t.listToTarget.Append(&none, 1);
  }
}

// Puts `now` where the transfer's second pass held `was`.
void ReplaceInSecondPass(GLYPHTRANSFER& t, GLYPH* was, GLYPH* now) {
  for (int k = 0; k < t.secondPass.count; ++k)
    if (t.secondPass.data[k] == was) t.secondPass.data[k] = now;
}

// Doubles a one-master glyph until it has the font's masters; the glyph
// itself when nothing is to be done or doubling fails.
GLYPH* DoubleToMasters(GLYPH* g, int masters) {
  while (g && g->layers < masters) {
    GLYPH* doubled = g->DoubleLayers();
    if (!doubled) break;
    delete g;
    g = doubled;
  }
  return g;
}

void ScaleGlyph(GLYPH* g, int fromUnits, int toUnits) {
  if (!g || fromUnits <= 0 || toUnits <= 0 || fromUnits == toUnits) return;
  const double r = double(toUnits) / double(fromUnits);
  g->Transform(-1, r, r, 0, 95);
}

// A pasted glyph fitted to the font (Paste and Append): kerning, units per
// em, masters and TrueType data. Answers the glyph to place (a doubled
// copy replaces the one given).
GLYPH* FitPastedGlyph(GLYPHTRANSFER& t, GLYPH* g, FONT* font, const ClipBlock& b, const FONT* source,
                      bool trueTypeAnswer) {
  if (!AfxGetOptionsOrDefaults().ChartCopyKerning || b.plain) g->ClearKerning();
  ScaleGlyph(g, b.unitsPerEm, font->UnitsPerEm());
  GLYPH* fitted = DoubleToMasters(g, font->LayerCount());
  if (fitted != g) ReplaceInSecondPass(t, g, fitted);
  if (source != font) {
    // The TrueType hint converter is not here: instructions made for
    // another font are kept only when the user let TrueType data over.
    if (!trueTypeAnswer) {
      fitted->ClearTrueTypeCaches();
      fitted->ClearInstructions();
    }
  }
  fitted->UpdateHintReplaceFlags();
  fitted->CompareWithMask();
  return fitted;
}

// Whether TrueType data of the source may come over.
bool TrueTypeAnswer(const FONT* source, const FONT* font) {
  if (!source || source == font) return false;
  return AfxGetMainWnd() ? AskMainFrame(10, reinterpret_cast<LPARAM>(source)) == 1 : true;
}

std::string GlyphName(const GLYPH* g) { return g && g->name ? g->name : ""; }

// The names of the glyphs in the cells (a glyph of several cells once, at
// its last cell).
std::vector<std::string> NamesInCells(FONT* font, const std::vector<int32_t>& cells) {
  std::vector<int> seen;
  std::vector<std::string> names;
  for (size_t k = cells.size(); k-- > 0;) {
    const int g = font->CellToGlyphIndex(cells[k]);
    if (g < 0 || !font->GetGlyph(g)) continue;
    if (font->IsUnicodeMapped()) {
      if (std::find(seen.begin(), seen.end(), g) != seen.end()) continue;
      seen.push_back(g);
    }
    names.push_back(GlyphName(font->GetGlyph(g)));
  }
  std::reverse(names.begin(), names.end());
  return names;
}

// Many glyphs placed one after another: names are found by a scan, as each
// placement would otherwise sort the font's whole name index again.
class LinearNameLookup {
 public:
  explicit LinearNameLookup(FONT* font) : font_(font), saved_(font->useNameIndex) { font->useNameIndex = 0; }
  ~LinearNameLookup() { font_->useNameIndex = saved_; }
  LinearNameLookup(const LinearNameLookup&) = delete;
  LinearNameLookup& operator=(const LinearNameLookup&) = delete;

 private:
  FONT* font_;
  int32_t saved_;
};

// The overlap question: false stops; *flags loses the replace bit when the
// user keeps the glyphs.
bool AskAboutOverlap(const std::vector<std::string>& names, unsigned* flags) {
  if (names.empty()) return true;
  bool keep = false;
  if (!ChartQuestions().overlap || ChartQuestions().overlap(names, &keep) != kChartAnswerOK) return false;
  if (keep) *flags &= ~kPlaceReplace;
  return true;
}

void AfterPlacing(FCHART* window, FONT* font) {
  CFontChart* chart = window->chart;
  font->RebuildCellMap(AfxGetOptionsOrDefaults());
  chart->SetCellCount(font->lastCell + 1, false, false);
  font->SetModified(1);
  chart->Refresh();
}

// One glyph of the native glyph stream ('VxGl') into the current cell.
bool PasteOneGlyph(FCHART* window, FONT* font, const std::vector<uint8_t>& bytes) {
  CFontChart* chart = window->chart;
  auto g = std::make_unique<GLYPH>(1);
  PACKSTREAM s;
  s.Attach(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()));
  const int read = ReadGlyphParts(*g, s);
  s.Detach();
  if (!read) return false;
  g->ClearKerning();
  const int masters = font->LayerCount();
  if (g->layers != masters) {
    if (g->layers != 1) {
      if (ChartQuestions().message) ChartQuestions().message("IDSD_UNEQUAL_LAYERSNUM");
      return false;
    }
    g.reset(DoubleToMasters(g.release(), masters));
  }
  const int32_t cell = chart->currentCell;
  unsigned flags = kPlaceReplace;
  const int held = font->CellToGlyphIndex(cell);
  if (held >= 0 && font->GetGlyph(held) && (!font->IsUnicodeMapped() || font->GetGlyph(held)->UnicodeCount() < 2))
    if (!AskAboutOverlap({GlyphName(font->GetGlyph(held))}, &flags)) return false;
  g->UpdateHintReplaceFlags();
  g->CompareWithMask();
  const int index = font->PlaceGlyph(cell, g.release(), flags);
  NotifyGlyphs(window, {index});
  AfterPlacing(window, font);
  chart->SetCurrentCell(cell);
  return true;
}

// The cells of the selection, ascending.
std::vector<int32_t> SelectedCells(CFontChart* chart) {
  std::vector<int32_t> cells;
  for (int32_t c = 0; c < chart->count; ++c)
    if (chart->IsSelected(c)) cells.push_back(c);
  return cells;
}

void SelectCells(CFontChart* chart, const std::vector<int32_t>& cells) {
  chart->DeselectAll();
  for (int32_t c : cells)
    if (c >= 0 && c < chart->count) chart->SetSelected(c, true);
  chart->Invalidate();
  chart->NotifySelection();
}

}  // namespace

FONT* OpenFontOfBlock(uint32_t token) {
  if (token == 0) return nullptr;
  OPENFONTLIST& list = TheFontList();
  for (int i = 0; i < list.Count(); ++i) {
    FONT* f = list.GetFont(i);
    if (!f || f->transferToken != token) continue;
    if (AfxGetMainWnd() && AskMainFrame(1012, reinterpret_cast<LPARAM>(f)) == 0) return nullptr;
    return f;
  }
  return nullptr;
}

bool ChartCanPaste() {
  if (!OpenClipboard(false)) return false;
  const bool can = IsClipboardFormatAvailable(false, ClipFormat(uint32_t(kGlyphBlockFlavor))) ||
                   IsClipboardFormatAvailable(false, ClipFormat(uint32_t(kPlainGlyphBlockFlavor))) ||
                   IsClipboardFormatAvailable(false, ClipFormat(uint32_t(kOneGlyphFlavor)));
  CloseClipboard();
  return can;
}

bool ChartCopy(FCHART* window) {
  FONT* font = window ? window->GetFont() : nullptr;
  CFontChart* chart = window ? window->chart : nullptr;
  if (!font || !chart) return false;
  if (!OpenClipboard(false)) return false;
  if (!EmptyClipboard()) {
    CloseClipboard();
    return false;
  }
  GLYPHTRANSFER t;
  std::string text;
  for (int32_t cell : SelectedCells(chart)) {
    const GLYPH* g = font->GetGlyphAtCell(cell);
    if (!g) continue;
    t.AddGlyph(g, cell);
    if (g->name && g->name[0]) text += std::string("/") + g->name;
  }
  int size = 0;
  std::unique_ptr<uint8_t[]> block(t.Pack(&size, 0, font));
  SetClipboardBytes(false, ClipFormat(uint32_t(kGlyphBlockFlavor)), block.get(), size_t(size));
  if (!text.empty()) SetClipboardText(text.data(), int32_t(text.size()), true);
  CloseClipboard();
  return true;
}

bool ChartPaste(FCHART* window) {
  FONT* font = window ? window->GetFont() : nullptr;
  CFontChart* chart = window ? window->chart : nullptr;
  if (!font || !chart || !ConfirmOriginalOpenTypeTables(font)) return false;
  std::vector<uint8_t> one;
  if (OpenClipboard(false)) {
    const bool hasOne = ReadFlavor(kOneGlyphFlavor, &one);
    CloseClipboard();
    if (hasOne) return PasteOneGlyph(window, font, one);
  }
  if (!chart->AnySelected() || font->cellKind == FONT::ckGlyphIndex) return ChartAppend(window);

  ClipBlock b;
  GLYPHTRANSFER t;
  if (!TakePastableBlock(font, &b, t)) return false;
  FONT* source = OpenFontOfBlock(uint32_t(b.token));

  // One selected cell a glyph, from the first selected cell on.
  std::vector<int32_t> targets = SelectedCells(chart);
  if (int(targets.size()) > t.glyphs.count) targets.resize(size_t(t.glyphs.count));
  unsigned flags = kPlaceReplace;
  if (!AskAboutOverlap(NamesInCells(font, targets), &flags)) return false;
  const bool trueType = TrueTypeAnswer(source, font);

  ClearTargets(t);
  std::vector<int> placed;
  LinearNameLookup bulk(font);
  for (size_t i = 0; i < targets.size(); ++i) {
    GLYPH* g = b.plain ? t.glyphs.data[i] : t.RemapComponents(int(i), font);
    if (!g) continue;
    TakeGlyph(t, int(i));
    g = FitPastedGlyph(t, g, font, b, source, trueType);
    const int index = font->PlaceGlyph(targets[i], g, flags);
    t.listToTarget.data[i] = index;
    if (index >= 0) placed.push_back(index);
  }
  t.FinishSecondPass();
  NotifyGlyphs(window, placed);
  AfterPlacing(window, font);
  SendPanelCommand(2014, reinterpret_cast<LPARAM>(window));
  SelectCells(chart, targets);
  if (ChartQuestions().afterPaste) ChartQuestions().afterPaste(window);
  return true;
}

bool ChartAppend(FCHART* window) {
  FONT* font = window ? window->GetFont() : nullptr;
  CFontChart* chart = window ? window->chart : nullptr;
  if (!font || !chart || !ConfirmOriginalOpenTypeTables(font)) return false;
  ClipBlock b;
  GLYPHTRANSFER t;
  if (!TakePastableBlock(font, &b, t)) return false;
  // The block names its source by a token: a font closed since the copy is
  // none, never a font object that is gone.
  FONT* source = OpenFontOfBlock(uint32_t(b.token));
  const bool trueType = TrueTypeAnswer(source, font);
  ClearTargets(t);
  {
    LinearNameLookup bulk(font);
    for (int i = 0; i < t.glyphs.count; ++i) {
      GLYPH* g = b.plain ? t.glyphs.data[i] : t.RemapComponents(i, font);
      if (!g) continue;
      TakeGlyph(t, i);
      g = FitPastedGlyph(t, g, font, b, source, trueType);
      t.listToTarget.data[i] = font->PlaceGlyph(-1, g, kPlaceNew);
    }
  }
  t.FinishSecondPass();
  AfterPlacing(window, font);
  NotifyFontChanged(window->fontNumber, 6);
  SendPanelCommand(2014, reinterpret_cast<LPARAM>(window));
  // The appended glyphs are the selection the suffix command renames.
  if (ChartQuestions().afterPaste) {
    std::vector<int32_t> appended;
    for (int i = 0; i < t.listToTarget.count; ++i)
      if (const int g = t.listToTarget.data[i]; g >= 0) appended.push_back(font->CellToGlyphIndexReverse(g));
    SelectCells(chart, appended);
    ChartQuestions().afterPaste(window);
  }
  return true;
}

bool ChartPasteSpecial(FCHART* window) {
  FONT* font = window ? window->GetFont() : nullptr;
  CFontChart* chart = window ? window->chart : nullptr;
  if (!font || !chart || !ConfirmOriginalOpenTypeTables(font)) return false;
  ClipBlock b;
  if (!TakeBlock(&b)) return false;
  FONT* source = OpenFontOfBlock(uint32_t(b.token));
  if (b.layers != font->LayerCount()) {
    if (ChartQuestions().message) ChartQuestions().message("IDSD_UNEQUAL_LAYERSNUM");
    return false;
  }
  if (b.tag != 0) {
    if (ChartQuestions().message) ChartQuestions().message("IDSD_PASTE_SPECIAL_IS_AVAILABLE_ONLY_IF");
    return false;
  }
  uint32_t parts = 0;
  if (!ChartQuestions().pasteSpecialParts || !ChartQuestions().pasteSpecialParts(source == font, &parts) ||
      (parts & ~kPartsByName) == 0)
    return false;
  GLYPHTRANSFER t;
  if (!Unpack(t, b, font)) return false;
  const OPTIONS& options = AfxGetOptionsOrDefaults();

  // The targets: glyph indices of the font.
  std::vector<int> targets;
  std::vector<int> sourceOf;  // per target, the pasted glyph serving it
  if (!(parts & kPartsByName)) {
    std::vector<int32_t> cells{chart->currentCell};
    for (int32_t c : SelectedCells(chart))
      if (c != chart->currentCell) cells.push_back(c);
    std::sort(cells.begin() + 1, cells.end());
    for (int32_t c : cells) {
      int g = font->CellToGlyphIndex(c);
      if (g < 0 || !font->GetGlyph(g)) g = font->PlaceGlyph(c, new GLYPH(font->LayerCount()), 0);
      if (g < 0) continue;
      sourceOf.push_back(std::min(int(targets.size()), t.glyphs.count - 1));
      targets.push_back(g);
    }
  } else {
    for (int i = 0; i < t.glyphs.count; ++i) {
      const GLYPH* p = t.glyphs.data[i];
      if (!p || !p->name || !p->name[0]) continue;
      int g = -1;
      if (!font->FindGlyphByName(p->name, &g, 1)) {
        auto* made = new GLYPH(font->LayerCount());
        made->SetName(p->name, true);
        made->CopyUnicodes(p);
        g = font->AddGlyph(made, kPlaceNew);
      }
      if (g < 0) continue;
      targets.push_back(g);
      sourceOf.push_back(i);
    }
  }
  if (targets.empty()) return false;

  SendToMainWindow(kMsgGlyphEditsBegin, 0, reinterpret_cast<LPARAM>(font));
  GLYPHCHANGES changes(font, int(targets.size()));
  std::vector<bool> remapped(size_t(t.glyphs.count), false);
  for (size_t i = 0; i < targets.size(); ++i) {
    const int index = targets[i];
    GLYPH* target = font->GetGlyph(index);
    if (!target) continue;
    changes.Begin(index);
    target->SetModified(1);
    const int k = sourceOf[i];
    GLYPH* pasted = t.glyphs.data[k];
    if (!b.plain && !remapped[size_t(k)]) {
      pasted = t.RemapComponents(k, font);
      remapped[size_t(k)] = true;
    }
    if (!pasted) continue;
    std::unique_ptr<GLYPH> scaled;
    if (b.unitsPerEm > 0 && b.unitsPerEm != font->UnitsPerEm()) {
      scaled = std::make_unique<GLYPH>(*pasted);
      ScaleGlyph(scaled.get(), b.unitsPerEm, font->UnitsPerEm());
      pasted = scaled.get();
    }
    const EXARRAY<GLYPH*>* sourceGlyphs = source ? source->glyphs : nullptr;
    target->CopyParts(pasted, parts & ~kPartsByName, index, font->glyphs, sourceGlyphs, 0, 0, options);
    changes.End(index);
  }
  // Pairs that point into the block go to the glyphs placed for them (none
  // here: the block's glyphs were copied, not placed).
  ClearTargets(t);
  t.FinishSecondPass();
  changes.Finish();
  if (changes.TellsEachGlyph()) SendToMainWindow(kMsgGlyphEditsEnd, 0, reinterpret_cast<LPARAM>(font));
  font->SetModified(1);
  for (int g : targets) chart->InvalidateGlyph(g);
  AfterPlacing(window, font);
  return true;
}

// ---- Drops of cells -------------------------------------------------------------

namespace {

// A moved run of cells within one font.
bool MoveCells(CFontChart* target, FONT* font, const std::vector<int32_t>& from, int32_t drop, unsigned flags) {
  const int32_t first = from.front();
  bool changed = false;
  if (drop > first) {
    for (size_t k = from.size(); k-- > 0;) changed |= font->MoveCell(from[k], drop + int32_t(k), flags) >= 0;
  } else {
    for (size_t k = 0; k < from.size(); ++k) changed |= font->MoveCell(from[k], drop + int32_t(k), flags) >= 0;
  }
  if (changed) {
    font->RebuildCellMap(AfxGetOptionsOrDefaults());
    target->SetCellCount(font->lastCell + 1, false, false);
    target->Refresh();
  }
  return changed;
}

// A copy of a glyph of another font fitted to this one.
GLYPH* CopyForDrop(const GLYPH* g, FONT* font, const FONT* from) {
  auto* copy = new GLYPH(*g);
  const int fromUnits = from->UnitsPerEm(), toUnits = font->UnitsPerEm();
  if (fromUnits != toUnits) {
    copy->ClearTrueTypeCaches();
    copy->Decompose(from->glyphs, 7);
    ScaleGlyph(copy, fromUnits, toUnits);
  }
  copy = DoubleToMasters(copy, font->LayerCount());
  copy->ClearTrueTypeData();
  // Instructions made for another font's outlines and programs do not
  // carry over without the hint converter: they are dropped.
  copy->ClearInstructions();
  copy->ClearKerning();
  return copy;
}

}  // namespace

bool ChartDropCells(CFontChart* target, CFontChart* source, int32_t dropCell, uint32_t modifiers) {
  FONT* font = target ? target->font : nullptr;
  FONT* from = source ? source->font : nullptr;
  if (!font || !from || !ConfirmOriginalOpenTypeTables(font)) return false;
  const bool option = modifiers & 0x800, command = modifiers & 0x100, shift = modifiers & 0x200;
  const bool byIndex = font->cellKind == FONT::ckGlyphIndex;
  const bool move = from == font && !(command && !option && !byIndex);
  if (from != font && from->LayerCount() != font->LayerCount() && from->LayerCount() != 1) return false;
  const std::vector<int32_t> cells = SelectedCells(source);
  const int32_t n = int32_t(cells.size());
  if (n == 0 || dropCell < 0) return false;
  if (move && dropCell == cells.front()) return false;
  if (byIndex) dropCell = std::clamp(dropCell, 0, std::max(target->count - n, 0));
  const bool newAtEnd = shift && from != font;

  unsigned flags = 9;
  if (!newAtEnd && !byIndex) {
    std::vector<int32_t> over;
    const int32_t end = dropCell + n - 1;
    if (!move) {
      for (int32_t c = dropCell; c <= end; ++c) over.push_back(c);
    } else if (dropCell > cells.front()) {
      for (int32_t c = std::max(cells.back() + 1, dropCell); c <= end; ++c) over.push_back(c);
    } else {
      for (int32_t c = dropCell; c <= std::min(end, cells.front() - 1); ++c) over.push_back(c);
    }
    over.erase(std::remove_if(over.begin(), over.end(), [&](int32_t c) { return c >= target->count; }), over.end());
    const std::vector<std::string> names = NamesInCells(font, over);
    if (!option && !names.empty()) {
      bool keep = false;
      if (!ChartQuestions().overlap || ChartQuestions().overlap(names, &keep) != kChartAnswerOK) return false;
      if (keep) flags = 1;
    }
  }
  if (command && option) flags |= 32;
  if (move && option && font->cellKind == FONT::ckEncoding && !(font->encodingId >= 1 && font->encodingId <= 4) &&
      font->encodingId != 8)
    flags |= 64;
  if (newAtEnd) flags = kPlaceNew;

  if (move) {
    MoveCells(target, font, cells, dropCell, flags);
  } else {
    if (from != font && from->UnitsPerEm() != font->UnitsPerEm() && font->GlyphCount() == 0 &&
        ChartQuestions().changeUnitsPerEm && ChartQuestions().changeUnitsPerEm())
      font->ChangeUnitsPerEm(from->UnitsPerEm(), 95);
    const bool decomposed = from->UnitsPerEm() != font->UnitsPerEm();
    // Pairs (source index, destination index) of the copied glyphs.
    std::vector<std::pair<int, int>> copied;
    LinearNameLookup bulk(font);
    for (int32_t k = 0; k < n; ++k) {
      const int s = from->CellToGlyphIndex(cells[size_t(k)]);
      const GLYPH* g = s >= 0 ? from->GetGlyph(s) : nullptr;
      if (!g) continue;
      const int d = font->PlaceGlyph(newAtEnd ? -1 : dropCell + k, CopyForDrop(g, font, from), flags);
      copied.emplace_back(s, d);
    }
    // Components still name source glyphs: a copied base goes to its copy,
    // another to a glyph of the same name and outline in this font.
    auto copiedAs = [&](int s) {
      for (const auto& [a, b] : copied)
        if (a == s) return b;
      return -1;
    };
    auto sameNamed = [&](int s, bool needSameShape) {
      const GLYPH* base = from->GetGlyph(s);
      int d = -1;
      if (!base || !base->name || !font->FindGlyphByName(base->name, &d, 1)) return -1;
      if (needSameShape && !font->GetGlyph(d)->IsSameShape(base)) return -1;
      return d;
    };
    std::vector<int> problems;
    bool missing = false;
    if (!decomposed)
      for (const auto& [s, d] : copied) {
        GLYPH* g = d >= 0 ? font->GetGlyph(d) : nullptr;
        if (!g || !g->components) continue;
        bool problem = false;
        for (int c = 0; c < g->components->count; ++c) {
          const int base = g->components->data[c].index;
          if (copiedAs(base) >= 0 || sameNamed(base, true) >= 0) continue;
          problem = true;
          if (sameNamed(base, false) < 0) missing = true;
        }
        if (problem) problems.push_back(d);
      }
    bool decompose = false;
    if (!problems.empty())
      decompose = !ChartQuestions().components || ChartQuestions().components(missing) != kChartAnswerOK;
    if (decompose) {
      for (int d : problems) {
        GLYPH* g = font->GetGlyph(d);
        g->ClearInstructions();
        g->Decompose(from->glyphs, 7);
      }
    } else if (!problems.empty()) {
      // Bases neither copied nor matched by name and outline: with a base
      // missing they are copied in as new glyphs, else remapped to the
      // glyphs of their names.
      for (int d : problems) {
        GLYPH* g = font->GetGlyph(d);
        for (int c = 0; c < g->components->count; ++c) {
          const int base = g->components->data[c].index;
          if (copiedAs(base) >= 0 || sameNamed(base, true) >= 0) continue;
          if (!missing) continue;
          const GLYPH* b = from->GetGlyph(base);
          if (!b) continue;
          copied.emplace_back(base, font->PlaceGlyph(-1, CopyForDrop(b, font, from), kPlaceNew));
        }
      }
    }
    if (!decomposed)
      for (const auto& [s, d] : copied) {
        GLYPH* g = d >= 0 ? font->GetGlyph(d) : nullptr;
        if (!g || !g->components) continue;
        for (int c = g->components->count - 1; c >= 0; --c) {
          const int base = g->components->data[c].index;
          int to = copiedAs(base);
          if (to < 0) to = sameNamed(base, false);
          if (to < 0)
            g->components->RemoveAt(c);
          else
            g->components->data[c].index = to;
        }
      }
    font->RebuildCellMap(AfxGetOptionsOrDefaults());
    target->SetCellCount(font->lastCell + 1, false, false);
  }
  auto* window = dynamic_cast<FCHART*>(target->GetParent());
  NotifyFontChanged(window ? window->fontNumber : -1, 4);
  font->SetModified(1);
  target->DeselectAll();
  if (newAtEnd) {
    target->SetSelected(target->currentCell, true);
  } else {
    target->AddRange(dropCell, std::min(dropCell + n - 1, target->count - 1));
    target->SetCurrentCell(std::min(dropCell + n - 1, target->count - 1));
  }
  target->NotifySelection();
  target->Refresh();
  return true;
}
