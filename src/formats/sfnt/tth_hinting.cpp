// Visual TrueType hinting for font generation and the autohint action.
#include "formats/sfnt/tth_hinting.h"

#include "model/font/font.h"
#include "model/glyph/glyph.h"

TTH_FONT_HINTER::TTH_FONT_HINTER(FONT* font, bool keepPrograms, double scale) : font_(font) {
  interpreter_.scale = scale;
  interpreter_.SetFont(font);
  builder_.Create(font->ttInfo, interpreter_.upm, keepPrograms);
  builder_.Attach(&interpreter_);
  builder_.BuildControlProgram();
}

int TTH_FONT_HINTER::HintGlyph(GLYPH* outline, const GLYPH* commands, bool autohint, uint32_t options,
                               std::vector<uint8_t>* program, bool* vertical, const std::vector<uint8_t>* sizes,
                               std::vector<int>* widths) {
  program->clear();
  if (vertical) *vertical = false;
  interpreter_.problems.clear();
  // SetPPM takes the font's zones and stems afresh; the font and its units
  // per em it reads before that stay from glyph to glyph.
  if (interpreter_.font != font_) interpreter_.SetFont(font_);
  interpreter_.glyph = outline;  // SetPPM reads its outline
  interpreter_.SetPPM(48);
  if (autohint) {
    interpreter_.AutohintGlyph(outline, options);
    interpreter_.NormalizeDeltas();
    interpreter_.SortProgram();
  } else {
    interpreter_.LoadGlyphCommands(const_cast<GLYPH*>(commands));
  }
  if (sizes && widths) HintedWidths(*sizes, widths);
  const int result = builder_.CompileGlyph();
  if (result == TTH_PROGRAM_BUILDER::kOk) {
    *program = builder_.GlyphProgram();
    if (vertical) *vertical = !program->empty() && interpreter_.HasVerticalCommands();
  }
  interpreter_.commands.DeleteAll();
  return result;
}

void TTH_FONT_HINTER::HintedWidths(const std::vector<uint8_t>& sizes, std::vector<int>* widths) {
  widths->assign(sizes.size(), -1);
  const int origin = interpreter_.GlyphPointCount(), advance = origin + 1;
  bool moves = false;
  for (int i = 0; i < interpreter_.Count() && !moves; ++i) {
    const TTH_BASIC_COMMAND* c = interpreter_.Command(i);
    moves = c->MovesPoint(origin) || c->MovesPoint(advance) ||
            (c->IsDelta() && c->GetDirection() == 1 && (c->params[0] == origin || c->params[0] == advance));
  }
  if (!moves || sizes.empty()) return;
  auto width = [&]() {
    const int32_t a = TthRound(interpreter_.outline[size_t(advance)].x, 0);
    const int32_t o = TthRound(interpreter_.outline[size_t(origin)].x, 0);
    return (a - o) / 64;
  };
  // A run at any size drops the same commands (those naming what the glyph
  // or font lacks): they go first. Then each size runs only the commands
  // the phantom points depend on, which puts them where a full run does.
  TTH_INTERPRETER& in = interpreter_;
  in.problems.clear();
  in.DropInvalidCommands();
  static thread_local std::vector<int> sliceCommands, slicePoints, sliceStems;
  static thread_local std::vector<TTH_POINT> keptPoints;
  static thread_local std::vector<int32_t> keptBaseX, keptStems;
  static thread_local std::vector<TTH_PROBLEM> dropped;
  dropped = in.problems;
  in.HorizontalSlice({origin, advance}, &sliceCommands, &slicePoints, &sliceStems);
  // The slice's points and the stems are all that the runs change: kept as
  // they are at 48 ppem and put back after.
  keptPoints.clear();
  keptBaseX.clear();
  for (int p : slicePoints) {
    keptPoints.push_back(in.outline[size_t(p)]);
    keptBaseX.push_back(in.baseOutline[size_t(p)].x);
  }
  keptStems = in.vstems;
  const int keptPpm = in.ppm;
  for (size_t k = sizes.size(); k-- > 0;) {
    in.RunHorizontalSlice(sizes[k], sliceCommands, slicePoints, sliceStems);
    (*widths)[k] = width();
  }
  for (size_t i = 0; i < slicePoints.size(); ++i) {
    in.outline[size_t(slicePoints[i])] = keptPoints[i];
    in.baseOutline[size_t(slicePoints[i])].x = keptBaseX[i];
  }
  in.vstems = keptStems;
  in.ppm = keptPpm;
  // A single size leaves the problems of the drop, as a full run would;
  // the runs of further sizes cleared them.
  if (sizes.size() == 1) in.problems = dropped;
}

bool TthAutohintGlyph(FONT* font, GLYPH* glyph, uint32_t options) {
  if (!glyph || (glyph->components && glyph->components->count > 0)) return false;
  if (!glyph->hints || glyph->nodeCount == 0 || glyph->HasOpenContours()) return false;
  TTH_INTERPRETER in(glyph, font);
  in.SetPPM(48);
  in.AutohintGlyph(glyph, options);
  in.SaveProgram(glyph);
  return true;
}

int TthAutohintFont(FONT* font, uint32_t options) {
  int n = 0;
  for (int i = 0; i < font->GlyphCount(); ++i)
    if (TthAutohintGlyph(font, font->GetGlyph(i), options)) ++n;
  return n;
}
