// The hinting, layer and blend actions: PostScript and TrueType
// autohinting, hint replacement, hints and links, re-linking TrueType stems
// and zones, dropping TrueType hinting, making a master layer from the
// others and blending the outline with its mask.
#include <cmath>
#include <memory>

#include "formats/sfnt/tth_hinting.h"
#include "formats/sfnt/tth_interpreter.h"
#include "framework/settings/options.h"
#include "geometry/boolean/blend_contours.h"
#include "geometry/editing/glyph_operations.h"
#include "geometry/hinting/glyph_autohint.h"
#include "geometry/hinting/stem_finder.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/outline/node.h"
#include "transform/action_kinds.h"
#include "transform/action_support.h"

int ACTION_AUTOHINT::Apply(GLYPH* g, FONT* font, int layer) {
  if (!g || g->nodeCount < 2) return 0;
  NODEINDEXGUARD index(g);
  const int l = SingleLayer(g, layer);
  // The program's own stem finder, with the font's zones of that master.
  int16_t pairs[STEMFINDER::kMaxZones][2];
  SHINT zones[STEMFINDER::kMaxZones];
  int zoneCount = 0;
  if (font) {
    GetZones(*font, pairs, &zoneCount, l);
    for (int z = 0; z < zoneCount; ++z) zones[z] = SHINT{pairs[z][0], pairs[z][1]};
  }
  const OPTIONS* o = AfxGetOptions();
  const AUTOHINTSETTINGS settings = o ? AUTOHINTSETTINGS::FromOptions(*o) : AUTOHINTSETTINGS();
  AutoHint(g, l, zones, zoneCount, 0, font ? font->UnitsPerEm() : 1000, &settings);
  g->UpdateHintReplaceFlags();
  return 1;
}

int ACTION_AUTOREPLACE::Apply(GLYPH* g, FONT*, int) {
  if (!g || !g->Present(2 + 4 + 256 + 512)) return 0;
  NODEINDEXGUARD index(g);
  BuildGlyphHintReplacement(g, true);
  return 1;
}

int ACTION_TOLINKS::Apply(GLYPH* g, FONT*, int layer) {
  if (g) ConvertGlyphHintsToLinks(g, SingleLayer(g, layer));
  return 1;
}

int ACTION_TOHINTS::Apply(GLYPH* g, FONT*, int) {
  if (g) ConvertGlyphLinksToHints(g);
  return 1;
}

int ACTION_TT_AUTOHINT::Apply(GLYPH* g, FONT* font, int) {
  if (!g || !font || (g->components && g->components->count > 0)) return 0;
  const OPTIONS* o = AfxGetOptions();
  TthAutohintGlyph(font, g, o ? uint32_t(o->TTHHintingOptions) : 0x3B07u);
  return 1;
}

namespace {
// Loads the glyph's stored commands at 48 pixels per em, lets `edit` change
// them and stores the compiled stream when it differs.
template <class F>
int EditTrueTypeCommands(GLYPH* g, FONT* font, F edit) {
  if (!g || !font) return 0;
  TTH_INTERPRETER in(g, font);
  in.SetPPM(48);
  in.LoadGlyphCommands(g);
  edit(in);
  in.SaveProgram(g);
  return 1;
}
}  // namespace

int ACTION_TT_REASSIGN::Apply(GLYPH* g, FONT* font, int) {
  return EditTrueTypeCommands(g, font, [](TTH_INTERPRETER& in) { in.ReassignStems(); });
}

int ACTION_TT_REASSIGNZONES::Apply(GLYPH* g, FONT* font, int) {
  return EditTrueTypeCommands(g, font, [](TTH_INTERPRETER& in) { in.ConvertAlignsToZones(); });
}

int ACTION_DROP_TTH::Apply(GLYPH* g, FONT*, int) {
  if (!g || !g->Present(4096 + 8192)) return 0;
  g->ClearTrueTypeCaches();
  return 1;
}

int ACTION_MAKELAYER::Apply(GLYPH* g, FONT* font, int layer) {
  if (!g || !font) return 0;
  const int n = g->layers;
  if (n == 1) return 0;
  if (n == 2) {
    g->ExpandLayer(layer < 0 ? 0 : 1 - std::min(layer, 1));
    return 1;
  }
  // Eight and sixteen masters cannot be made from their neighbours this
  // way: nothing is done, and the action says so.
  if (n != 4) return 0;
  if (layer < 0 || layer >= 4 || !font->design) return 0;
  const MMDESIGN& d = *font->design;
  auto distance = [&](int a, int b) {
    double s = 0;
    for (int k = 0; k < 2; ++k) s += std::fabs(d.masters[a].position[k] - d.masters[b].position[k]);
    return s;
  };
  const int T = layer;
  int A = -1, B = -1, C = -1;
  for (int m = 0; m < 4 && A < 0; ++m)
    if (m != T && distance(m, T) == 2.0) A = m;
  if (A < 0) return 0;
  for (int m = 0; m < 4; ++m) {
    if (m == T || m == A) continue;
    if (B < 0)
      B = m;
    else if (C < 0)
      C = m;
  }
  for (int i = 0; i < g->nodeCount; ++i) {
    NODE* node = g->GetNode(i);
    for (int p = 0; p < node->PointCount(); ++p) {
      const int x = node->X(p, B, 4) + node->X(p, C, 4) - node->X(p, A, 4);
      const int y = node->Y(p, B, 4) + node->Y(p, C, 4) - node->Y(p, A, 4);
      node->SetXY(p, T, 4, int16_t(x), int16_t(y));
    }
  }
  g->metrics[T][0] = int16_t(g->metrics[B][0] + g->metrics[C][0] - g->metrics[A][0]);
  g->InvalidateCaches();
  return 1;
}

int ACTION_BLEND::Apply(GLYPH* g, FONT* font, int layer) {
  if (!g || !g->mask) return 0;
  GLYPH maskCopy(1);
  {
    const CONTOUR oneLayer(g->mask, 0, nullptr);
    maskCopy.CONTOUR::Assign(&oneLayer);
  }
  if (font) maskCopy.Decompose(FontGlyphs(font), 1);
  GLYPH glyphCopy(*g, 0, nullptr);
  if (maskCopy.IsOuterContourClockwise(0) != glyphCopy.IsOuterContourClockwise(0)) glyphCopy.ReverseContours(nullptr);
  int ok = 0;
  (void)layer;  // the copies hold one layer; the blend is made there
  std::unique_ptr<CONTOUR> blended = BlendGlyphs(&ok, &maskCopy, &glyphCopy, 0, 0, percentage / 100.0);
  if (ok && blended && blended->nodeCount > 0) {
    g->InvalidateCaches();
    g->AssignAnyLayers(blended.get(), 0);
  }
  return 1;
}
