// Glyphs for the model tests: one with every part the native records and
// the undo snapshots carry, for any layer count.
#pragma once

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "model/glyph/glyph.h"

// The glyph's hints of one kind as (position, width) pairs.
inline std::vector<std::pair<int, int>> HintPairs(const GLYPH& g, int kind) {
  // A glyph without hints gives an empty list, as the loop condition tests the pointer first.
  std::vector<std::pair<int, int>> out;
  for (int i = 0; g.hints && i < g.hints->HintCount(kind); ++i)
    out.emplace_back(g.hints->Hint(kind, i)->position, g.hints->Hint(kind, i)->width);
  return out;
}

// Appends one node with as many points as the low four bits of header say. The pairs in coords are
// taken in turn, layer by layer within each point, and start over when used up; layer l is then
// moved by (7l, -3l). With two layers, {400, 0, 500, 200, 450, 400} gives point 0 (400, 0) and
// (507, 197), then point 1 (450, 400) and (407, -3). coords needs at least one pair and no odd
// number left over.
inline void AddNode(GLYPH& g, uint16_t header, std::initializer_list<int> coords) {
  NODE n;
  NODE::Init(&n, g.layers, header);
  auto it = coords.begin();
  int points = header & 0x0F;
  for (int p = 0; p < points; ++p)
    for (int l = 0; l < g.layers; ++l) {
      int x = *it++, y = *it++;
      n.SetXY(p, l, g.layers, x + 7 * l, y - 3 * l);
      if (it == coords.end()) it = coords.begin();
    }
  g.AppendNode(&n);
}

// A glyph with every part of the body and of the per-glyph records.
inline void FillGlyph(GLYPH& g) {
  // Expects a glyph with its layer count set and no parts yet, since hints, guides and the other
  // pointers are overwritten without being freed.
  const int L = g.layers;
  g.SetName("a_name_longer_than_fifteen", false);
  AddNode(g, nMOVE, {10, 20});
  AddNode(g, nLINE, {300, -20});
  AddNode(g, nCURVE, {400, 0, 500, 200, 450, 400});
  AddNode(g, nCURVE, {420, 600, 100, 700, -1200, 650});
  AddNode(g, nLINE, {10, 20});
  AddNode(g, uint16_t(nMOVE | nOPEN), {2000, 2000});
  AddNode(g, nOFF, {2100, 2300});
  // 70000 does not fit in 16 bits, so storing this coordinate in an int16_t would change it.
  AddNode(g, nLINE, {-2000, 70000});
  for (int l = 0; l < L; ++l) {
    g.metrics[l][0] = int16_t(500 + l);
    g.metrics[l][1] = int16_t(-l);
  }
  g.hints = new GLYPHHINTS(L);
  std::vector<SHINT> h(static_cast<size_t>(L), SHINT());
  for (int l = 0; l < L; ++l) h[size_t(l)] = SHINT{int16_t(100 + l), int16_t(-21)};
  g.hints->AddHint(1, h.data());
  g.hints->AddHint(2, h.data());
  g.hints->AddHint(2, h.data());
  REPLACERECORD r{2, 1};
  g.hints->replace.Append(&r, 1);
  r = {1, 1200};
  g.hints->replace.Append(&r, 1);
  g.hints->AddLink(1, HLINK{1, 2});
  g.hints->AddLink(2, HLINK{3, 4});
  g.guides = new GLYPHGUIDES(L);
  g.guides->AddGuide(1, h.data());
  g.guides->AddGuide(2, h.data());
  g.guides->AddGuide(2, h.data());
  GUIDENAME* gn = new GUIDENAME();
  std::memset(gn->name, 0, sizeof gn->name);
  std::strcpy(gn->name, "baseline");
  gn->number = 4;
  // Null entries are added until index 1 exists, which keeps the assignment below in range.
  while (g.guides->vnames.count < 2) {
    GUIDENAME* none = nullptr;
    g.guides->vnames.Append(&none, 1);
  }
  g.guides->vnames.data[1] = gn;
  g.components = NewComponentArray();
  SEACDATA c;
  c.index = 12;
  for (int l = 0; l < L; ++l) {
    c.shift[l] = PackShortPoint(-30 + l, 2000);
    c.scale[l][0] = 0.75;
    // One third has no exact binary form, so a trip through a narrower floating type changes it,
    // while 0.75 survives.
    c.scale[l][1] = 1.0 / 3.0;
  }
  g.components->Append(&c, 1);
  c.index = 0;
  g.components->Append(&c, 1);
  g.kernValues = new EXARRAY<short>(L);
  // kernRight and kernValues run in parallel: entry 1 pairs right 9 with -90 in layer 0 and -91 in
  // layer 1.
  for (int right : {5, 9}) {
    g.kernRight.Append(right);
    std::vector<short> v(static_cast<size_t>(L));
    for (int l = 0; l < L; ++l) v[size_t(l)] = short(-right * 10 - l);
    g.kernValues->Append(v.data(), 1);
  }
  g.ttdata = new GLYPHTTDATA();
  g.ttdata->advanceWidth = 600;
  g.ttdata->lsb = -5;
  g.ttdata->bbox[0] = 1;
  g.ttdata->contourCount = 2;
  // Ends are inclusive: points 0 to 2, then 3 to 4, so pointCount is the last end plus one.
  g.ttdata->endPoints = new uint16_t[2]{2, 4};
  g.ttdata->pointCount = 5;
  g.ttdata->points = new TTpoint[5];
  for (int i = 0; i < 5; ++i) g.ttdata->points[i] = TTpoint{uint8_t(i & 1), int16_t(i * 1000 - 30000), int16_t(-i)};
  uint8_t code[3] = {0xB0, 1, 0x2B};
  g.ttdata->instructionCount = 3;
  // A heap array of its own, because a pointer to the local code would dangle after the return.
  g.ttdata->instructions = new uint8_t[3]{0xB0, 1, 0x2B};
  g.ttdata->SetHdmx(code, 3);
  g.SetInstructions(code, 3);
  g.image.Allocate(37, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 37; ++x) g.image.SetPixel(x, y, (x * y) % 3 == 0);
  g.image_rect[0] = 0, g.image_rect[1] = -100, g.image_rect[2] = 370, g.image_rect[3] = 800;
  g.mask = new CONTOUR(L);
  NODE n;
  NODE::Init(&n, L, nMOVE);
  g.mask->AppendNode(&n);
  g.maskWeights.Init(L);
  IMAGE* strike = new IMAGE();
  strike->Allocate(12, 12);
  strike->Clear(0);
  strike->SetPixel(3, 4, 1);
  GLYPHBITMAP b{12, -1, 9, strike, 13, 5};
  g.bitmaps.Append(&b, 1);
  g.otdata = new OTGLYPHDATA();
  g.otdata->glyphClass = 2;
  OTANCHOR* a = g.otdata->AddAnchor("top");
  a->x.value = 250, a->y.value = 700, a->x.point = 3;
  g.otdata->AddCaret(120)->point = 7;
  int16_t value = -9;
  g.otdata->values.Append(&value, 1);
}
