// Kerning pairs by glyph names, to compare a font's with an AFM file's as
// fontTools' afmLib reads it.
#pragma once

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/test_files.h"

using NamedPairs = std::map<std::pair<std::string, std::string>, int>;

// The pairs of every glyph of the font in one master.
inline NamedPairs FontKerningByName(const FONT& f, int layer = 0) {
  NamedPairs out;
  for (int g = 0; g < f.GlyphCount(); ++g) {
    const GLYPH* glyph = f.GetGlyph(g);
    for (int k = 0; glyph && k < glyph->KerningPairCount(); ++k)
      out[{glyph->name, f.GetGlyph(glyph->kernRight.data[k])->name}] = glyph->GetKerningValue(k, layer, nullptr);
  }
  return out;
}

// The KPX pairs of an AFM file as fontTools reads them (empty when it
// cannot).
inline NamedPairs AfmKerningByFontTools(const std::filesystem::path& afm) {
  const std::string listed = RunCapture(
      {"/usr/bin/python3", "-c",
       "import sys\nfrom fontTools import afmLib\nfor (l, r), v in afmLib.AFM(sys.argv[1])._kerning.items(): "
       "print(l, r, v)",
       afm.string()});
  NamedPairs out;
  std::istringstream in(listed);
  std::string l, r;
  int v;
  while (in >> l >> r >> v) out[{l, r}] = v;
  return out;
}
