// Whole fonts between the program and a partner: a font, or some of its
// glyphs, sent as a native document, and a native document received into
// an open font (indices of components and kerning pairs mapped) or opened
// as a new font.
#include <algorithm>
#include <cstring>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "app/server/vx_server_streams.h"
#include "formats/native/kzd_file.h"
#include "formats/sfnt/tth_interpreter.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

using vx::SfntReader;
using vx::SfntWriter;

namespace {

// Statuses of operation 28.
constexpr int16_t kSendBadFont = 133;
constexpr int16_t kWriteFailed = -19;
constexpr int kDecomposeAll = 7;

void AppendToFont(FONT* font, GLYPH* glyph) { *font->glyphs->GetAt(font->glyphs->count) = glyph; }

// The font as a native document; false when the writer fails.
bool WriteDocument(FONT* font, std::string* bytes) {
  std::ostringstream out;
  KZDWRITER writer(out);
  if (!writer.WriteFont(font) || !writer.IsOk()) return false;
  *bytes = out.str();
  return true;
}

void RemoveComponent(GLYPH* glyph, int c) { glyph->components->RemoveAt(c); }

void RemoveKerningPairAt(GLYPH* glyph, int pair) {
  glyph->kernRight.RemoveAt(pair);
  if (glyph->kernValues) glyph->kernValues->RemoveAt(pair);
}

// Components and kerning pairs through the map (an index outside it, or
// mapped to -1, goes), from the last to the first.
void MapGlyphReferences(GLYPH* glyph, const std::vector<int>& map) {
  auto mapped = [&](int index) { return index >= 0 && size_t(index) < map.size() ? map[size_t(index)] : -1; };
  if (glyph->components)
    for (int c = glyph->components->count - 1; c >= 0; --c) {
      const int to = mapped(glyph->components->data[c].index);
      if (to < 0)
        RemoveComponent(glyph, c);
      else
        glyph->components->data[c].index = to;
    }
  for (int k = glyph->kernRight.count - 1; k >= 0; --k) {
    const int to = mapped(glyph->kernRight.data[k]);
    if (to < 0)
      RemoveKerningPairAt(glyph, k);
    else
      glyph->kernRight.Set(k, to);
  }
}

// A received glyph into the destination; its new index or -1.
int CopyGlyphInto(const FONT& source, int index, FONT* target, unsigned flags) {
  const GLYPH* from = source.GetGlyph(index);
  if (!from) return -1;
  auto copy = std::make_unique<GLYPH>(*from);
  copy->ClearTrueTypeData();
  // Hand-made TrueType hinting travels: its commands are rewritten for the
  // destination's stems and zones (added there where none fits), while the
  // outline is still in the source's units.
  if (copy->instructions && copy->instructionLength > 0) {
    TTH_INTERPRETER interpreter;
    interpreter.SetFont(target);
    interpreter.TransferHinting(const_cast<FONT*>(&source), copy.get());
  } else {
    copy->ClearInstructions();
  }
  const int su = source.UnitsPerEm(), tu = target->UnitsPerEm();
  if (su > 0 && tu > 0 && su != tu) {
    // The commands name points, which scaling keeps: they stay with the glyph.
    auto* instructions = copy->instructions;
    const auto length = copy->instructionLength;
    copy->instructions = nullptr;
    copy->instructionLength = 0;
    ScaleGlyph(copy.get(), double(tu) / double(su));
    copy->instructions = instructions;
    copy->instructionLength = length;
  }
  // A one-master glyph fills every master of the destination.
  while (copy->layers < target->LayerCount() && from->layers == 1) {
    std::unique_ptr<GLYPH> doubled(copy->DoubleLayers());
    if (!doubled || doubled->layers <= copy->layers) break;
    copy = std::move(doubled);
  }
  if (copy->layers != target->LayerCount()) return -1;
  return target->AddGlyph(copy.release(), flags);
}

// Answers 0, or -50 when the fonts cannot be merged.
int MergeFont(FONT* s, FONT* t, int32_t m, int32_t flags) {
  if (!s || !t) return -50;
  if (s->LayerCount() != t->LayerCount() && s->LayerCount() > 1) return -50;
  // Stored layout tables name glyphs by index, which the merge changes;
  // the other stored tables stay.
  t->RemoveBinaryLayoutTables(false);
  const int n = s->GlyphCount();
  if (m < 0 || m > n) m = n;
  if (flags & 0x02)
    for (int i = 0; i < n; ++i)
      if (GLYPH* g = s->GetGlyph(i)) {
        g->Decompose(s->glyphs, kDecomposeAll);
        g->UpdateHintReplaceFlags();
        g->CompareWithMask();
      }
  std::vector<int> map(size_t((flags & 0x02) ? m : n), -1);
  const unsigned addFlags = ((flags & 0x01) ? 0x08u : 0u) | ((flags & 0x10) ? 0x10u : 0u);
  for (int i = 0; i < m; ++i) map[size_t(i)] = CopyGlyphInto(*s, i, t, addFlags);
  for (size_t i = size_t(m); i < map.size(); ++i) {
    GLYPH* g = s->GetGlyph(int(i));
    if (!g) continue;
    if (!g->name || !g->name[0]) {
      char name[256] = {0};
      t->MakeNewGlyphName(t->GlyphCount(), name, false);
      g->SetName(name, true);
    }
    int found = -1;
    if ((flags & 0x04) && t->FindGlyphByName(g->name, &found, 1))
      map[i] = found;
    else if (flags & 0x08)
      map[i] = CopyGlyphInto(*s, int(i), t, 0);
  }
  for (int to : map)
    if (GLYPH* g = t->GetGlyph(to)) MapGlyphReferences(g, map);
  return 0;
}

// Components of a received font that name no glyph, or a glyph that is
// itself a composite, go.
void DropBrokenComponents(FONT* font) {
  for (int i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (!g || !g->components) continue;
    for (int c = g->components->count - 1; c >= 0; --c) {
      const GLYPH* base = font->GetGlyph(g->components->data[c].index);
      if (!base || (base->components && base->components->count > 0)) RemoveComponent(g, c);
    }
  }
}

}  // namespace

void SendDocumentOp(VXServerHost& host, SfntReader& r, SfntWriter& w) {
  const int32_t f = r.S32();
  const int32_t n = r.S32();
  const int32_t flags = r.S32();
  if (r.Failed()) return;
  std::vector<int32_t> requested;
  if (n > 0) {
    if (!r.Has(uint64_t(n) * 4)) return r.Fail();
    requested.resize(size_t(n));
    r.Bytes(requested.data(), requested.size() * 4);  // host order
  }
  FONT* font = host.GetFont(f);
  if (f < 0 || n == 0 || n < -1 || !font) {
    w.U16(uint16_t(kSendBadFont));
    return;
  }
  auto exported = std::make_unique<FONT>();
  int32_t appended = 0;
  if (n == -1) {
    exported->Assign(font, true);
    if (flags & 0x02)
      for (int i = 0; i < exported->GlyphCount(); ++i)
        if (GLYPH* g = exported->GetGlyph(i); g && g->components && g->components->count > 0)
          g->Decompose(exported->glyphs, kDecomposeAll);
  } else {
    std::unordered_map<int32_t, int32_t> positions;
    int32_t next = 0;
    for (int32_t index : requested)
      if (font->GetGlyph(index) && positions.emplace(index, next).second) ++next;
    exported->Assign(font, false);
    std::vector<int32_t> extras;
    std::unordered_map<int32_t, int32_t> extraAt;
    for (int32_t& index : requested) {
      const GLYPH* source = font->GetGlyph(index);
      if (!source) {
        index = -1;
        continue;
      }
      auto* copy = new GLYPH(*source);
      for (int k = copy->kernRight.count - 1; k >= 0; --k) {
        auto it = positions.find(copy->kernRight.data[k]);
        if (it == positions.end())
          RemoveKerningPairAt(copy, k);
        else
          copy->kernRight.Set(k, it->second);
      }
      if (flags & 0x02) {
        copy->Decompose(font->glyphs, kDecomposeAll);
      } else if (copy->components) {
        for (int c = 0; c < copy->components->count; ++c) {
          SEACDATA& component = copy->components->data[c];
          auto it = positions.find(component.index);
          if (it != positions.end()) {
            component.index = it->second;
            continue;
          }
          if (!font->GetGlyph(component.index)) continue;
          auto [place, added] = extraAt.emplace(component.index, int32_t(extras.size()));
          if (added) extras.push_back(component.index);
          component.index = next + place->second;
        }
      }
      AppendToFont(exported.get(), copy);
      ++appended;
    }
    for (int32_t index : extras) AppendToFont(exported.get(), new GLYPH(*font->GetGlyph(index)));
    exported->InvalidateNameIndex();
  }
  std::string bytes;
  if (!WriteDocument(exported.get(), &bytes)) {
    w.U16(uint16_t(kWriteFailed));
    return;
  }
  w.U16(0);
  if (n == -1) {
    w.U32(uint32_t(font->GlyphCount()));
  } else {
    w.U32(uint32_t(appended));
    w.Bytes(requested.data(), requested.size() * 4);  // host order, as received
  }
  w.U32(uint32_t(bytes.size()));
  w.Bytes(bytes.data(), bytes.size());
}

void ReceiveDocumentOp(VXServerHost& host, SfntReader& r, SfntWriter& w) {
  const int32_t f = r.S32();
  const int32_t m = r.S32();
  const int32_t flags = r.S32();
  const int32_t d = r.S32();
  if (r.Failed()) return;
  if (d < 0 || !r.Has(uint64_t(d))) return r.Fail();
  // The document is stepped over, so that the request may go on after it.
  std::istringstream in(std::string(reinterpret_cast<const char*>(r.Data() + r.Pos()), size_t(d)));
  r.Skip(uint64_t(d));
  FONT* received = nullptr;
  FONT* companion = nullptr;
  int status = 0;
  {
    KZDREADER reader(in);
    if (!reader.ReadFont(&received, &companion)) {
      status = reader.error ? reader.error : kWriteFailed;
      delete received;
      received = nullptr;
    }
  }
  delete companion;
  if (status == 0 && !received) status = kWriteFailed;
  std::unique_ptr<FONT> font(received);
  int32_t answered = -1;
  if (status == 0) {
    font->MapCellsByEncoding();
    DropBrokenComponents(font.get());
  }
  w.U16(uint16_t(int16_t(status)));
  if (status != 0) {
    if (f >= 0) answered = f;
  } else if (f >= 0 && f < host.FontCount()) {
    FONT* target = host.GetFont(f);
    answered = target && MergeFont(font.get(), target, m, flags) == 0 ? f : -1;
    if (answered >= 0) target->SetModified(1);
    w.U32(uint32_t(answered));
  } else {
    font->MapCellsByEncoding();
    if (flags & 0x02)
      for (int i = 0; i < font->GlyphCount(); ++i)
        if (GLYPH* g = font->GetGlyph(i); g && g->components && g->components->count > 0) {
          g->Decompose(font->glyphs, kDecomposeAll);
          g->UpdateHintReplaceFlags();
          g->CompareWithMask();
        }
    if (m >= 0 && m < font->GlyphCount()) font->DeleteGlyphs(m, font->GlyphCount() - 1);
    answered = host.AddReceivedFont(font.release());
    w.U32(uint32_t(answered));
  }
  if (answered >= 0) {
    host.SendToFrame(kMsgFontChanged, answered, 0);
    host.SendToFrame(kMsgSetFontIndex, answered, 0);
  }
}
