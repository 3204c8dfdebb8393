// The runs of the current program over glyphs, open fonts and font files,
// with their order, undo, notifications, progress and cancel.
#include "transform/transform_runs.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <set>

#include "base/name_chars.h"
#include "base/text_utils.h"
#include "formats/fontlist/file_results.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/mac/suitcase_export.h"
#include "framework/progress/status_dlg.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/font_naming.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "platform/text_encoding.h"
#include "platform/user_folders.h"
#include "transform/action_base.h"
#include "transform/action_kinds.h"
#include "transform/transform_program.h"

namespace fs = std::filesystem;

namespace {

bool CellSelected(const TRANSFORMCONTEXT& c, int cell) {
  if (c.selection.empty()) return true;
  const size_t byte = size_t(cell) / 8;
  return byte < c.selection.size() && (c.selection[byte] >> (cell % 8)) & 1;
}

// The target set of kinds 0..4 as one flag per glyph slot.
std::vector<uint8_t> TargetSet(const TRANSFORMCONTEXT& c) {
  const int n = c.font ? c.font->GlyphCount() : 0;
  std::vector<uint8_t> set(size_t(n), 0);
  auto mark = [&](int i, uint8_t v) {
    if (i >= 0 && i < n) set[size_t(i)] = v;
  };
  switch (static_cast<TRANSFORMTARGET>(c.kind)) {
    case ttCurrentGlyph:
      // The current glyph, whatever the selection holds.
      if (c.currentCell >= 0) mark(c.font->CellToGlyphIndex(c.currentCell), 1);
      break;
    case ttSelectedGlyphs:
      if (c.firstSelected >= 0 && c.lastSelected >= 0)
        for (int cell = c.firstSelected; cell <= c.lastSelected; ++cell)
          if (CellSelected(c, cell)) mark(c.font->CellToGlyphIndex(cell), 1);
      break;
    case ttAllGlyphs:
      std::fill(set.begin(), set.end(), uint8_t(1));
      break;
    case ttGlyphList:
      for (int i : c.list) mark(i, 1);
      break;
    case ttAllButList:
      std::fill(set.begin(), set.end(), uint8_t(1));
      for (int i : c.list) mark(i, 0);
      break;
    case ttAllOpenFonts:
    case ttFontFiles:
      break;
  }
  return set;
}

// Opens or reuses the progress display, with the run's texts.
class RUNPROGRESS {
 public:
  RUNPROGRESS(bool shown, int total) : shown_(shown) {
    if (!shown_) return;
    if (!CStatusDlg::Instance()) {
      CStatusDlg::Create();
      created_ = true;
    }
    CStatusDlg::Begin();
    CStatusDlg::SetTextId("IDSD_TRANSFORMATION");
    CStatusDlg::SetText2Id("IDSD_WORKING");
    CStatusDlg::SetRange(0, total);
  }
  ~RUNPROGRESS() {
    if (!shown_) return;
    CStatusDlg::End();
    if (created_) CStatusDlg::Close();
  }
  RUNPROGRESS(const RUNPROGRESS&) = delete;
  RUNPROGRESS& operator=(const RUNPROGRESS&) = delete;
  // Lets events run and shows the position; true when cancelled.
  bool Step(int position) {
    if (!shown_) return false;
    CStatusDlg::PumpEvents();
    CStatusDlg::SetPos(position);
    CStatusDlg::PumpEvents();
    return CStatusDlg::IsCancelled() != 0;
  }

 private:
  bool shown_;
  bool created_ = false;
};

void SeedForRun() { SeedTransformRandom(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count())); }

// What an action did to a glyph within the bounds of its run.
enum class BOUNDEDAPPLY { kDone, kFailed, kStopped };

// How many nodes an action is expected to leave of the glyph, known before
// it runs: the kinds that stroke outlines multiply them (an outline
// expanded with a large pen holds ten times its nodes, and the stroking
// takes time in proportion; an emboldened or parallel one about twice as
// many), adding nodes gives one for every step of the outline's length
// (measured along the control polygons, which are never shorter than the
// curves), the envelope about doubles them; the others keep about as many.
int64_t ExpectedNodes(const ACTION_BASE* action, const GLYPH* g) {
  const int64_t nodes = g->GetNodeCount();
  switch (action->type) {
    case akCollege:
    case akShadow:
    case ak3D:
    case akExpand:
      return nodes * 8;
    case akBold:
    case akParallel:
      return nodes * 4;
    case akEnvelope:
      return nodes * 2;
    case akAddNodes: {
      const int32_t step = static_cast<const ACTION_ADDNODES*>(action)->step;
      if (step <= 0 || nodes == 0) return nodes;
      const int Ls = std::max(g->layers, 1);
      double length = 0, x = 0, y = 0, startX = 0, startY = 0;
      auto to = [&](double nx, double ny) {
        length += std::hypot(nx - x, ny - y);
        x = nx, y = ny;
      };
      for (int i = 0; i < g->nodeCount; ++i) {
        const NODE* n = g->GetNode(i);
        const int type = n->Type();
        if (type == (nMOVE & 0xFF)) {
          if (i > 0) to(startX, startY);
          x = startX = n->X(0, 0, Ls);
          y = startY = n->Y(0, 0, Ls);
          continue;
        }
        if (type == (nCURVE & 0xFF)) {
          to(n->X(1, 0, Ls), n->Y(1, 0, Ls));
          to(n->X(2, 0, Ls), n->Y(2, 0, Ls));
        }
        to(n->X(0, 0, Ls), n->Y(0, 0, Ls));
      }
      to(startX, startY);
      return nodes + int64_t(length / step);
    }
    default:
      return nodes;
  }
}

// Applies the action (step `step` of the run, from 1) to the glyph within
// the bounds of TRANSFORMRESULT; `work` is what the run's actions did to
// the glyph so far. kStopped with `why` set when the glyph is to be given
// back as it was.
BOUNDEDAPPLY ApplyWithinBounds(ACTION_BASE* action, int step, GLYPH* g, FONT* font, int layer, int64_t* work,
                               std::string* why) {
  const std::string what = "step " + std::to_string(step) + " (" + std::string(action->shortName.c_str()) +
                           ") on the glyph " + (g->name && *g->name ? g->name : "without a name");
  // Refused before it runs when it would make more nodes than the formats
  // hold, or take the program's work past its bound.
  const int64_t expected = ExpectedNodes(action, g);
  if (expected > kMostGlyphNodes) {
    *why = what + " would make about " + std::to_string(expected) + " nodes, more than the " +
           std::to_string(kMostGlyphNodes) + " a glyph's formats hold; the glyph is kept as it was";
    return BOUNDEDAPPLY::kStopped;
  }
  *work += expected;
  if (*work > kMostGlyphWork) {
    *why = what + ": the program's work on the glyph passes its bound; the glyph is kept as it was";
    return BOUNDEDAPPLY::kStopped;
  }
  int done = 0;
  try {
    done = action->Apply(g, font, layer);
  } catch (const std::bad_alloc&) {
    *why = what + ": the outline grew past the memory there is; the glyph is kept as it was";
    return BOUNDEDAPPLY::kStopped;
  }
  if (g->GetNodeCount() > kMostGlyphNodes) {
    *why = what + " makes " + std::to_string(g->GetNodeCount()) + " nodes, more than the " +
           std::to_string(kMostGlyphNodes) + " a glyph's formats hold; the glyph is kept as it was";
    return BOUNDEDAPPLY::kStopped;
  }
  if (const int contours = g->GetNodeCount() > 0 ? g->GetContourIndex(-1) : 0; contours > kMostGlyphContours) {
    *why = what + " makes " + std::to_string(contours) + " contours, more than the " +
           std::to_string(kMostGlyphContours) + " a glyph's formats hold; the glyph is kept as it was";
    return BOUNDEDAPPLY::kStopped;
  }
  return done ? BOUNDEDAPPLY::kDone : BOUNDEDAPPLY::kFailed;
}

intptr_t FontParam(FONT* f) { return reinterpret_cast<intptr_t>(f); }

}  // namespace

int CountTargets(const TRANSFORMCONTEXT& c) {
  if (!c.font) return 0;
  const std::vector<uint8_t> set = TargetSet(c);
  int n = 0;
  for (size_t i = 0; i < set.size(); ++i)
    if (set[i] && c.font->GetGlyph(int(i))) ++n;
  return n;
}

std::string GlyphListFromCodes(const char32_t* codes) {
  std::string out;
  // A value above U+10FFFF adds nothing.
  for (int i = 0; codes && codes[i] && i < 16384; ++i) vx::AppendUtf8(out, codes[i]);
  return out;
}

TRANSFORMRESULT RunOnCurrentFont(TRANSFORMCONTEXT& c) {
  const EXARRAY<ACTION_BASE*>& program = TransformProgram();
  return RunActionsOnFont(c, program.data, program.count);
}

TRANSFORMRESULT RunActionsOnFont(TRANSFORMCONTEXT& c, ACTION_BASE* const* actions, int actionCount) {
  TRANSFORMRESULT r;
  FONT* font = c.font;
  if (!font || actionCount <= 0 || !actions) return r;
  font->SetModified(1);
  const std::vector<uint8_t> set = TargetSet(c);
  int count = 0;
  for (uint8_t v : set) count += v;
  r.glyphs = count;
  if (count > 128 && !(c.confirmLarge && c.confirmLarge(count))) {
    r.refused = true;
    return r;
  }
  SeedForRun();
  const int total = count * actionCount;
  const int step = c.progressStep > 0 ? c.progressStep : std::max(total / 200, 10);
  const bool shown = count > c.progressAbove;
  RUNPROGRESS progress(shown, total);
  SendTransformMessage(kMsgGlyphEditsBegin, 0, FontParam(font));
  GLYPHCHANGES changes(font, total);
  const int layer = c.layerChoice - 1;
  // Each glyph as it was, given back when its run stops, and its work.
  std::vector<std::unique_ptr<GLYPH>> sources(set.size());
  std::vector<int64_t> work(set.size(), 0);
  int k = 0;
  for (int a = 0; a < actionCount && !r.cancelled; ++a) {
    ACTION_BASE* action = actions[a];
    for (int i = 0; i < int(set.size()); ++i) {
      if (!set[size_t(i)]) continue;
      if (shown && k++ % step == 0 && progress.Step(k)) {
        r.cancelled = true;
        break;
      }
      GLYPH* g = font->GetGlyph(i);
      if (!g || work[size_t(i)] < 0) continue;
      if (a == 0) {
        // A large run keeps no undo: its steps would push every other
        // step out of the history.
        if (count <= 128)
          changes.Begin(i);
        else if (font->undo)
          font->undo->DropGlyphRecords(i, 0);
        font->SetModified(1);
        g->SetModified(1);
        if (c.fromWindow && g->maskShown) GLYPH::SwapMask(g, 0);
        sources[size_t(i)] = std::make_unique<GLYPH>(*g);
      }
      ++r.applications;
      std::string why;
      switch (ApplyWithinBounds(action, a + 1, g, font, layer, &work[size_t(i)], &why)) {
        case BOUNDEDAPPLY::kDone:
          break;
        case BOUNDEDAPPLY::kFailed:
          ++r.failures;
          break;
        case BOUNDEDAPPLY::kStopped:
          if (sources[size_t(i)]) g->Assign(sources[size_t(i)].get());
          r.stopped.push_back(why);
          work[size_t(i)] = -1;  // no further action on it
          changes.End(i);
          continue;
      }
      if (a == actionCount - 1) changes.End(i);
    }
  }
  changes.Finish();
  if (changes.TellsEachGlyph()) SendTransformMessage(kMsgGlyphEditsEnd, 0, FontParam(font));
  return r;
}

TRANSFORMRESULT RunOnOpenFonts(OPENFONTLIST& list, const std::function<bool(int fonts)>& confirm) {
  TRANSFORMRESULT r;
  const EXARRAY<ACTION_BASE*>& program = TransformProgram();
  if (program.count == 0) return r;
  if (confirm && !confirm(list.Count())) {
    r.refused = true;
    return r;
  }
  SeedForRun();
  long slots = 0;
  for (int f = 0; f < list.Count(); ++f)
    if (FONT* font = list.GetFont(f)) slots += font->GlyphCount();
  const long total = slots * program.count;
  const long step = std::max(total / 100, 10L);
  RUNPROGRESS progress(true, int(std::min(total, long(INT32_MAX))));
  long k = 0;
  for (int f = 0; f < list.Count() && !r.cancelled; ++f) {
    FONT* font = list.GetFont(f);
    if (!font) continue;
    std::vector<std::unique_ptr<GLYPH>> sources(size_t(std::max(font->GlyphCount(), 0)));
    std::vector<int64_t> work(sources.size(), 0);
    for (int a = 0; a < program.count && !r.cancelled; ++a) {
      for (int i = 0; i < font->GlyphCount() && size_t(i) < sources.size(); ++i) {
        font->SetModified(1);
        if (k++ % step == 0) progress.Step(int(k));
        if (CStatusDlg::IsCancelled()) {
          r.cancelled = true;
          break;
        }
        GLYPH* g = font->GetGlyph(i);
        if (!g || work[size_t(i)] < 0) continue;
        if (a == 0) {
          ++r.glyphs;
          if (g->maskShown) GLYPH::SwapMask(g, 0);
          sources[size_t(i)] = std::make_unique<GLYPH>(*g);
        }
        g->SetModified(1);
        ++r.applications;
        std::string why;
        const BOUNDEDAPPLY done = ApplyWithinBounds(program.data[a], a + 1, g, font, 0, &work[size_t(i)], &why);
        if (done == BOUNDEDAPPLY::kFailed) ++r.failures;
        if (done != BOUNDEDAPPLY::kStopped) continue;
        g->Assign(sources[size_t(i)].get());
        r.stopped.push_back(std::string(font->GetFullOrFontName() ? font->GetFullOrFontName() : "") + ": " + why);
        work[size_t(i)] = -1;
      }
    }
    GLYPHCHANGE::End(font, -1);
    CStatusDlg::PumpEvents();
    if (CStatusDlg::IsCancelled()) r.cancelled = true;
  }
  return r;
}

TRANSFORMBATCH& TheTransformBatch() {
  static TRANSFORMBATCH batch;
  return batch;
}

namespace {

struct FORMATROW {
  const char* extension;  // null: the source's own
  int kind;               // -1: the source's kind
};
const FORMATROW kFormats[kTransformFormatCount] = {
    {nullptr, -1}, {".ttf", 3}, {".otf", 6},   {".pfb", 1}, {".pfa", 2},
    {".kzd", 0},   {"", -1},    {".suit", 30}, {"", 30},    {".dfont", 31},
};

// The name with the characters a PostScript font name cannot hold taken
// out (with `postscript`), or only blanks, controls and non-ASCII bytes.
std::string NameChars(const std::string& s, bool postscript) {
  CRefString text(s.c_str());
  StripNameChars(text, postscript);
  return text.c_str();
}

std::string Text(const char* s) { return s ? s : ""; }

// The kind number as an output the generate procedure writes.
bool GenerateKind(int kind) { return kind == 0 || kind == 1 || kind == 2 || kind == 3 || kind == 6; }
bool SuitcaseKind(int kind) { return kind == 30 || kind == 31; }

// A suitcase output: the font generated into a private folder (TrueType
// and OpenType sources as such, others as a PFB), then put into the
// suitcase, which the writer replaces only when the whole export worked.
int WriteSuitcase(OPENFONTLIST& list, int index, FONT* font, int sourceKind, const std::string& output,
                  std::string* why) {
  std::error_code ec;
  const fs::path tmp = vx::MakePrivateTempDir("vx-transform-", ec);
  if (ec) {
    *why = "no temporary folder: " + ec.message();
    return -1;
  }
  const int kind = sourceKind == 3 || sourceKind == 6 ? sourceKind : 1;
  const std::string inner = (tmp / (fs::path(output).stem().string() + (kind == 3   ? ".ttf"
                                                                        : kind == 6 ? ".otf"
                                                                                    : ".pfb")))
                                .string();
  int result = list.GenerateFont(index, inner.c_str(), font->LayerCount() > 1 ? 1 : 0, kind);
  if (result != 0) {
    *why = FailureText(GenerateResultKey(result), list.failureDetail);
  } else {
    const int16_t sizes[] = {10, 12};
    result = ExportSuitcase({{inner, -1}}, output, SuitcaseForkForPath(output), sizes, 2, why);
  }
  fs::remove_all(tmp, ec);
  return result;
}

}  // namespace

int TransformFormatFromName(const char* name) {
  if (!name || !*name) return -1;
  if (name[0] >= '0' && name[0] <= '9' && name[1] == 0) return name[0] - '0';
  const char* n = name[0] == '.' ? name + 1 : name;
  for (int f = 0; f < kTransformFormatCount; ++f)
    if (kFormats[f].extension && kFormats[f].extension[0] && strcasecmp(kFormats[f].extension + 1, n) == 0) return f;
  return -1;
}

void RenameTransformedFont(FONT* font, const char* suffix) {
  FONTINFOBLOCK& in = font->info;
  std::string F = Text(in.family_name), N = Text(in.font_name), S = Text(in.style_name);
  if (F.empty() && !N.empty()) {
    size_t cut = N.find('-');
    if (cut == std::string::npos) cut = N.find('_');
    F = N.substr(0, cut);
  }
  if (F.empty()) {
    CRefString untitled;
    untitled.LoadString(STRINGID("IDSD_UNTITLED"));
    F = untitled.c_str();
  }
  F += Text(suffix);
  N = F;
  std::string U = F;
  if (S.empty()) {
    const int width = WidthClassFromName(in.width);
    if ((width >= 1 && width <= 4) || (width >= 6 && width <= 9)) S = Text(in.width);
    // Weight names other than the plain ones ("Regular", "Plain", "Normal",
    // "Roman") and the catch-alls ("All", "Any") name a style.
    const bool plainWeight =
        in.weight && (strcasecmp(in.weight, "Regular") == 0 || strcasecmp(in.weight, "Plain") == 0 ||
                      strcasecmp(in.weight, "Normal") == 0 || strcasecmp(in.weight, "Roman") == 0);
    if (WeightClassFromName(in.weight) > 0 && !plainWeight) {
      if (!S.empty()) S += " ";
      S += Text(in.weight);
    }
    if (in.font_style & 1) {
      CRefString italic;
      italic.LoadString(STRINGID("IDS_ITALIC"));
      if (!S.empty()) S += " ";
      S += italic.c_str();
    }
  }
  if (!S.empty() && strcasecmp(S.c_str(), "regular") != 0) {
    N += "-" + S;
    U += " " + S;
  }
  N = NameChars(N, true);
  const std::string A = F + " " + NameChars(S, false);
  char menu[32];
  ShortenMenuName(menu, F.c_str(), font->LayerCount() > 1 ? 7 : 27);
  StrAssign(&in.full_name, U.c_str());
  StrAssign(&in.font_name, N.c_str());
  StrAssign(&in.style_name, S.c_str());
  StrAssign(&in.family_name, F.c_str());
  StrAssign(&in.menu_name, menu);
  StrAssign(&in.apple_name, A.c_str());
}

std::vector<TRANSFORMFILERESULT> RunOnFontFiles(const TRANSFORMBATCH& batch,
                                                const std::function<void(const TRANSFORMFILERESULT&)>& report) {
  std::vector<TRANSFORMFILERESULT> results;
  const EXARRAY<ACTION_BASE*>& program = TransformProgram();
  auto finish = [&](TRANSFORMFILERESULT& fr) {
    if (report) report(fr);
    results.push_back(fr);
  };
  // Paths compared as the files they name.
  auto canonical = [](const std::string& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return ec ? fs::path(p).lexically_normal().string() : c.string();
  };
  std::set<std::string> sources, written;
  for (const std::string& p : batch.fonts) sources.insert(canonical(p));
  const bool badSuffix = batch.fileSuffixFlag && (batch.fileSuffix.find('/') != std::string::npos ||
                                                  batch.fileSuffix.find("..") != std::string::npos);
  const int format = batch.format;
  SeedForRun();
  OPENFONTLIST list;
  list.interactive = 0;
  list.preferences = AfxGetOptions();
  RUNPROGRESS progress(true, int(batch.fonts.size()));
  for (size_t i = 0; i < batch.fonts.size(); ++i) {
    const std::string& path = batch.fonts[i];
    TRANSFORMFILERESULT fr;
    fr.source = path;
    const fs::path src(path);
    if (format < 0 || format >= kTransformFormatCount) {
      fr.message = "unknown output format";
    } else if (badSuffix) {
      fr.message = "the file-name suffix may hold neither \"/\" nor \"..\"";
    } else {
      const FORMATROW& row = kFormats[format];
      std::string name = src.stem().string();
      if (batch.fileSuffixFlag) name += batch.fileSuffix;
      name += row.extension ? row.extension : src.extension().string();
      const fs::path folder = batch.sameFolder ? src.parent_path() : fs::path(batch.destination);
      fr.output = (folder / name).string();
      const int kind = row.kind >= 0 ? row.kind : OPENFONTLIST::KindFromExtension(path.c_str());
      const std::string out = canonical(fr.output);
      std::error_code ec;
      if (!fs::exists(src, ec)) {
        // Said first: a missing font in its own folder would otherwise seem
        // to be replaced by its output.
        fr.message = "the font file does not exist";
      } else if (sources.count(out)) {
        fr.message = "refused: the output would replace a source file";
      } else if (written.count(out)) {
        fr.message = "refused: the output was already written by this run";
      } else if (!batch.sameFolder && !fs::is_directory(batch.destination)) {
        fr.message = "the destination folder does not exist";
      } else if (!GenerateKind(kind) && !SuitcaseKind(kind)) {
        fr.message = "this output format cannot be written yet";
      } else {
        int index = -1;
        const int code = list.OpenFont(path.c_str(), &index, -1);
        // The list is private and emptied after every file: a new font is
        // its last slot.
        if (code == 0) index = list.Count() - 1;
        FONT* font = code == 0 && index >= 0 ? list.GetFont(index) : nullptr;
        if (!font) {
          fr.message = FailureText(OpenResultKey(code), list.failureDetail);
        } else {
          for (int g = 0; g < font->GlyphCount(); ++g) {
            if (g % 20 == 0) CStatusDlg::PumpEvents();
            GLYPH* glyph = font->GetGlyph(g);
            if (!glyph) continue;
            // The glyph as it was, kept should its run stop.
            const GLYPH source(*glyph);
            int64_t work = 0;
            for (int a = 0; a < program.count; ++a) {
              std::string why;
              if (ApplyWithinBounds(program.data[a], a + 1, glyph, font, 0, &work, &why) != BOUNDEDAPPLY::kStopped)
                continue;
              glyph->Assign(&source);
              fr.stopped.push_back(why);
              break;
            }
          }
          if (batch.rename) RenameTransformedFont(font, batch.nameSuffix.c_str());
          int result;
          std::string why;
          if (SuitcaseKind(kind)) {
            result = WriteSuitcase(list, index, font, OPENFONTLIST::KindFromExtension(path.c_str()), fr.output, &why);
          } else {
            result = list.GenerateFont(index, fr.output.c_str(), font->LayerCount() > 1 ? 1 : 0, kind);
            if (result != 0) why = FailureText(GenerateResultKey(result), list.failureDetail);
          }
          if (result == 0) {
            fr.written = true;
            written.insert(out);
          } else {
            fr.message = why;
          }
          list.RemoveFont(index);
        }
      }
    }
    finish(fr);
    if (progress.Step(int(i + 1))) break;
  }
  return results;
}
