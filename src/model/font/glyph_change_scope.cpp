// One change of a glyph: the step and the modified mark at its beginning,
// the cell picture and the font's notice at its end.
#include "model/font/glyph_change_scope.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "model/font/font.h"
#include "model/font/undo_history.h"
#include "model/glyph/glyph.h"

namespace {

// The changes open now (innermost last) and the pauses held. Both follow
// the scopes that set them, so they are back to empty whenever no change
// is under way; windows are driven from one thread.
struct CHANGESTATE {
  std::vector<std::pair<const FONT*, int>> open;
  int pauses = 0;
};

CHANGESTATE& State() {
  static CHANGESTATE state;
  return state;
}

bool InsideChangeOf(const FONT* font, int index) {
  const auto& open = State().open;
  return index >= 0 && std::find(open.begin(), open.end(), std::make_pair(font, index)) != open.end();
}

void RecordChange(FONT* font, int index, uint16_t kind) {
  if (!font || State().pauses > 0) return;
  font->SetModified(1);
  if (!font->undo || index < 0) return;
  GLYPH* glyph = font->GetGlyph(index);
  UNDOFONTDATA data = font->UndoData();
  font->undo->RecordStep(&data, glyph, index, kind);
}

void TellChange(FONT* font, const GLYPHNOTICE& notice) {
  if (!font) return;
  // An edited outline no longer has the fractions it was read with.
  if (GLYPH* glyph = font->GetGlyph(notice.glyph)) {
    glyph->ResetBoundsCache();
    glyph->DropStaleExactPoints();
  }
  if (font->glyphEvent) font->glyphEvent(FONT::geGlyphChanged, font, reinterpret_cast<intptr_t>(&notice));
}

}  // namespace

GLYPHCHANGE::GLYPHCHANGE(FONT* font, int index, uint16_t kind, const void* source)
    : font_(font), index_(index), source_(source), nested_(InsideChangeOf(font, index)) {
  if (nested_) return;
  RecordChange(font, index, kind);
  State().open.emplace_back(font, index);
}

GLYPHCHANGE::GLYPHCHANGE(BEGUN, FONT* font, int index, const void* source)
    : font_(font), index_(index), source_(source), nested_(InsideChangeOf(font, index)) {
  if (!nested_) State().open.emplace_back(font, index);
}

GLYPHCHANGE::~GLYPHCHANGE() {
  if (nested_) return;
  auto& open = State().open;
  const auto it = std::find(open.rbegin(), open.rend(), std::make_pair(static_cast<const FONT*>(font_), index_));
  if (it != open.rend()) open.erase(std::next(it).base());
  TellChange(font_, GLYPHNOTICE{index_, source_, false});
}

void GLYPHCHANGE::Begin(FONT* font, int index, uint16_t kind) {
  if (!InsideChangeOf(font, index)) RecordChange(font, index, kind);
}

void GLYPHCHANGE::End(FONT* font, int index, const void* source) {
  if (!InsideChangeOf(font, index)) TellChange(font, GLYPHNOTICE{index, source, false});
}

GLYPHCHANGE::PAUSE::PAUSE() { ++State().pauses; }
GLYPHCHANGE::PAUSE::~PAUSE() { --State().pauses; }
bool GLYPHCHANGE::Paused() { return State().pauses > 0; }

GLYPHGROUP::GLYPHGROUP(FONT* font) : history_(font ? font->undo : nullptr) {
  if (history_) history_->OpenGroup();
}

GLYPHGROUP::~GLYPHGROUP() {
  if (history_) history_->CloseGroup();
}

GLYPHCHANGES::GLYPHCHANGES(FONT* font, int size) : font_(font), size_(size) {}

GLYPHCHANGES::~GLYPHCHANGES() { Finish(); }

void GLYPHCHANGES::Finish() {
  if (finished_) return;
  finished_ = true;
  if (!TellsEachGlyph()) TellChange(font_, GLYPHNOTICE{-1, nullptr, false});
}

void GLYPHCHANGES::Begin(int index, uint16_t kind) { GLYPHCHANGE::Begin(font_, index, kind); }

void GLYPHCHANGES::End(int index) {
  if (InsideChangeOf(font_, index)) return;
  if (TellsEachGlyph()) {
    TellChange(font_, GLYPHNOTICE{index, nullptr, true});
  } else if (GLYPH* glyph = font_ ? font_->GetGlyph(index) : nullptr) {
    glyph->ResetBoundsCache();
    glyph->DropStaleExactPoints();
  }
}
