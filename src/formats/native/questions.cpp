// The questions of the open and generate procedures. They are asked only
// while the list's interactive flag is set; without a dialog layer (or with
// the flag clear) each takes the default of its process-wide values.
#include "formats/native/open_font_list.h"
#include "formats/native/open_questions.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

// The outline a glyph keeps as its outline: with its mask shown, the one
// kept in the mask slot.
const CONTOUR* KeptOutline(const GLYPH* g) { return g->maskShown ? g->mask : g; }

}  // namespace

OPENQUESTIONS& OpenQuestions() {
  static OPENQUESTIONS values;
  return values;
}

int OPENFONTLIST::CheckOpenContours(FONT* font, int index) {
  if (!font) return 0;
  bool any = false;
  for (int i = 0; i < font->GlyphCount() && !any; ++i) {
    const GLYPH* g = font->GetGlyph(i);
    const CONTOUR* c = g ? KeptOutline(g) : nullptr;
    any = c && c->HasOpenContours();
  }
  if (!any) return 0;
  SetCurrent(index);
  OPENQUESTIONS& q = OpenQuestions();
  if (interactive && q.askOpenContours && q.askOpenContours(font) == 0) return 0x1000;
  if (q.markOpenContours) {
    for (int i = 0; i < font->GlyphCount(); ++i) {
      GLYPH* g = font->GetGlyph(i);
      if (!g) continue;
      if (g->HasOpenContours())
        g->mark = 245;
      else if (g->mark == 245)
        g->mark = 0;
    }
  }
  return q.closeOpenContours == 1 ? 3 : 1;
}

int OPENFONTLIST::AskRebuildKernFeature(FONT* font, int index) {
  (void)index;
  // Rebuilding needs the user's Yes; without asking the feature is kept.
  if (!font || !interactive) return 0;
  OPENQUESTIONS& q = OpenQuestions();
  if (!q.askRebuildKern || !q.askRebuildKern(font)) return 0;
  return 0;
}
