// A font that exercises every part of the native document, and helpers to
// write and read fonts through memory and files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "base/text_utils.h"
#include "formats/native/kzd_file.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/font/tt_info.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/ot_glyph_data.h"
#include "model/outline/contour.h"
#include "model/outline/node.h"
#include "opentype/ot_data.h"

namespace nativetest {

// Appends one node to every layer of the contour. The low four bits of `type` give the number of
// points, and `xy` must hold an x and a y for each, as its length isn't checked. Each further
// layer is shifted by (10, 5): the point (100, 0) becomes (110, 5) in layer 1, so a mix-up of
// masters shows in the coordinates.
inline void AddNode(CONTOUR& c, int type, std::initializer_list<int> xy) {
  NODE n{};
  n.header = uint16_t(type);
  const int layers = c.GetLayers();
  const int points = type & 0x0F;
  auto it = xy.begin();
  for (int p = 0; p < points; ++p) {
    int x = *it++, y = *it++;
    for (int l = 0; l < layers; ++l) n.SetXY(p, l, layers, x + 10 * l, y + 5 * l);
  }
  c.AppendNode(&n);
}

// Always four nodes, 0 to 3, the third with three points. For the box 10, 0, 400, 700 those are
// (400, 350), (400, 700) and (205, 700), the last x from 10 + 390 / 2.
inline void AddBox(CONTOUR& c, int x0, int y0, int x1, int y1) {
  AddNode(c, 0x11, {x0, y0});
  AddNode(c, 0x01, {x1, y0});
  AddNode(c, 0x23, {x1, y1 / 2, x1, y1, x0 + (x1 - x0) / 2, y1});
  AddNode(c, 0x01, {x0, y1});
}

// A rectangle of four straight sides (AddBox has a curved corner).
inline void AddRect(CONTOUR& c, int x0, int y0, int x1, int y1) {
  AddNode(c, 0x11, {x0, y0});
  AddNode(c, 0x01, {x1, y0});
  AddNode(c, 0x01, {x1, y1});
  AddNode(c, 0x01, {x0, y1});
}

// Two masters, glyphs with masks, images, bitmaps, hints and links, guides,
// components, kerning, Unicode values on both sides of U+FFFF, OpenType
// anchors, notes and custom data, an empty slot, font guides and contour,
// export options.
inline FONT* MakeRichFont() {
  FONT* f = new FONT(1);
  const int layers = 2;
  f->design->masterCount = layers;
  StrAssign(&f->info.font_name, "Veltrax-Test");
  StrAssign(&f->info.full_name, "Veltrax Test Regular");
  StrAssign(&f->info.family_name, "Veltrax Test");
  StrAssign(&f->info.style_name, "Regular");
  f->info.upm = 1000;
  if (!f->encoding) f->encoding = new ENCODING();
  f->encoding->SetName(65, "A");
  f->encoding->SetName(66, "B");
  f->encoding->SetName(32, "space");
  StrAssign(&f->defaultCharacter, "space");
  f->guides = new GLYPHGUIDES(layers);
  // One entry per master is filled, 700 and 710; glyph "A" reuses the array for its own guide.
  SHINT guide[16];
  guide[0].position = 700;
  guide[1].position = 710;
  f->guides->AddGuide(1, guide);
  f->fontContour = new CONTOUR(layers);
  AddBox(*f->fontContour, 0, 0, 40, 40);
  f->exportOptions = new EXPORTOPTIONS();
  f->exportFlags = 3;
  // TrueType data, a stored table, classes and feature text.
  f->ttInfo.cvt = new uint8_t[4]{0, 10, 0, 20};
  f->ttInfo.cvt_length = 4;
  TT_CUSTOM_TABLE* table = new TT_CUSTOM_TABLE();
  // Packed with the first letter in the lowest byte, which gives 0x42555347.
  table->tag = 'G' | 'S' << 8 | 'U' << 16 | 'B' << 24;
  const uint8_t tableBytes[] = {0, 1, 0, 0, 9};
  table->SetData(tableBytes, 5);
  *f->storedTables.GetAt(f->storedTables.count) = table;
  f->AddClass("_AB: A B");
  OT_DATA* layout = new OT_DATA();
  f->otData = layout;
  // The class and this text name glyphs A and B, which are appended only in the loop below.
  layout->ReadFeatureCode(std::string("languagesystem DFLT dflt;\nfeature kern {\n  pos A B -40;\n} kern;\n"));

  // Slots are A, B, empty, C. The null pointer takes a place in the array, so C has index 3 and
  // not 2.
  for (int i = 0; i < 4; ++i) {
    if (i == 2) {
      GLYPH* none = nullptr;
      f->glyphs->Append(&none, 1);
      continue;
    }
    GLYPH* g = new GLYPH(layers);
    const char* names[] = {"A", "B", "", "C"};
    g->SetName(names[i], false);
    // Advances differ by slot and by master: 500 and 600 for A, 501 and 601 for B, 503 and 603 for
    // C.
    g->SetAdvance(0, 500 + i);
    g->SetAdvance(1, 600 + i);
    AddBox(*g, 10, 0, 400, 700);
    if (i == 0) {
      g->AddUnicode(0x41);
      g->AddUnicode(0x1D400);
      g->mask = new CONTOUR(layers);
      AddBox(*g->mask, 20, 20, 300, 300);
      g->maskMetrics[0][0] = 500;
      g->maskMetrics[1][0] = 600;
      g->image.Allocate(16, 8);
      g->image.Clear(1);
      // One pixel unlike the rest, off the diagonal, so swapped coordinates or a lost picture can
      // be told from a right one.
      g->image.SetPixel(3, 4, 0);
      // Matches the 16 by 8 size allocated above.
      g->image_rect[2] = 16;
      g->image_rect[3] = 8;
      SHINT h[16];
      h[0].position = 100;
      h[1].position = 110;
      g->GetHints()->AddHint(1, h);
      HLINK link;
      link.node1 = 0;
      // The last of the four nodes AddBox made, so the link spans the whole outline.
      link.node2 = 3;
      g->GetHints()->AddLink(1, link);
      g->GetGuides()->AddGuide(2, guide);
      OTANCHOR* a = g->GetOTData()->AddAnchor("top");
      a->positions[0][0] = 250;
      a->positions[1][0] = 260;
      g->mark = 3;
      g->flags = 0x11;
      // One value of each sign, so a reader that drops the sign is noticed.
      g->rpoint[0] = 7;
      g->rpoint[1] = -7;
      g->SetNote("a note");
      g->SetCustomDict("/Key 1 def");
      const uint8_t data[] = {1, 2, 3, 4};
      g->SetCustomData(data, 4);
      // The partner is slot 1, glyph B, which is appended in the next pass. The row of values
      // belonging to it holds one number per master, -40 and -50.
      g->kernRight.Append(1);
      g->kernValues = new EXARRAY<short>(layers);
      short* v = g->kernValues->GetAt(0);
      v[0] = -40;
      v[1] = -50;
    }
    if (i == 1) {
      g->AddUnicode(0x42);
      GLYPHBITMAP b{};
      b.ppem = 12;
      b.xOffset = 1;
      b.advance = 7;
      b.image = new IMAGE();
      b.image->Allocate(5, 6);
      b.image->Clear(1);
      b.image->SetPixel(2, 2, 0);
      g->bitmaps.Append(&b, 1);
    }
    if (i == 3) {
      g->components = new EXARRAY<SEACDATA>(1);
      SEACDATA c;
      // Refers to slot 0, glyph A; C keeps its own box besides this component.
      c.index = 0;
      g->components->Append(&c, 1);
    }
    f->glyphs->Append(&g, 1);
  }
  // The glyphs went straight into the array, so a name index built earlier would not know them.
  f->InvalidateNameIndex();
  return f;
}

// A failed write is reported by EXPECT_EQ and the bytes written so far are still returned; a fatal
// ASSERT can't be used in a function that returns a value.
inline std::string WriteToBytes(FONT* font) {
  std::ostringstream out;
  KZDWRITER w(out);
  EXPECT_EQ(w.WriteFont(font), 1);
  return out.str();
}

// Reads the bytes; null (after deleting what was read) when the read fails.
inline FONT* ReadFromBytes(const std::string& bytes) {
  std::istringstream in(bytes);
  KZDREADER r(in);
  FONT* font = nullptr;
  // Both pointers start null, so deleting them is harmless when the reader sets neither. The
  // companion is dropped whatever the result, and the caller owns the font returned.
  FONT* companion = nullptr;
  int ok = r.ReadFont(&font, &companion);
  delete companion;
  if (!ok) {
    delete font;
    return nullptr;
  }
  return font;
}

}  // namespace nativetest
