// The questions of the open and generate procedures. They are asked only
// while the list's interactive flag is set; without a dialog layer (or with
// the flag clear) each takes the default of its process-wide values.
#include <memory>

#include "formats/fontlist/generation_copy.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/contour.h"
#include "opentype/font_layout.h"
#include "platform/mac_types.h"

namespace {

// The outline a glyph keeps as its outline: with its mask shown, the one
// kept in the mask slot.
const CONTOUR* KeptOutline(const GLYPH* g) { return g->maskShown ? g->mask : g; }

}  // namespace

OPENQUESTIONS& OpenQuestions() {
  static OPENQUESTIONS values;
  return values;
}

int ChoosableStoredTableCount(const FONT* font) {
  int count = 0;
  for (int i = 0; font && i < font->storedTables.count; ++i) {
    const TT_CUSTOM_TABLE* t = font->storedTables.data[i];
    const uint32_t tag = t ? t->FileTag() : 0;
    if (t && tag != FourCC("GPOS") && tag != FourCC("GSUB") && tag != FourCC("GDEF") && tag != FourCC("EULA") &&
        tag != FourCC("DSIG"))
      ++count;
  }
  return count;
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
  // Only a question the user answers can replace the feature's text, and
  // only kerning edited since the text was read or made asks it.
  if (!font || !interactive || !font->KerningChangedSinceKernFeature()) return 0;
  OT_DATA* data = FontLayoutData(font, false);
  const int32_t block = data ? data->FindFeature("kern") : -1;
  OPENQUESTIONS& q = OpenQuestions();
  if (block < 0 || block >= int32_t(data->featureBlocks.size()) || !q.askRebuildKern) return 0;
  SetCurrent(index);
  if (!q.askRebuildKern(font)) return 0;
  EXARRAY<CLASSFLAGS> flags;
  font->GetClassFlags(flags);
  std::unique_ptr<OT_FEATURE_INFO> built = MakeKernFeature(font, flags, -1, &font->info.weight_vector);
  if (!built) return 0;
  data->featureBlocks[size_t(block)]->SetName(built->Name());
  Notify(FontListEvent::kKernFeatureRebuilt);
  return 1;
}

void OPENFONTLIST::SettleKernFeature(FONT* font, GENERATIONCOPY& copy, int index) {
  if (!font) return;
  if (interactive && OpenQuestions().askRebuildKern)
    AskRebuildKernFeature(font, index);
  else if (font->KerningChangedSinceKernFeature())
    copy.RebuildKernFeature();
}
