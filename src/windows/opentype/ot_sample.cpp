// The sample tab of the OpenType preview window: the font's scripts,
// language systems and features, the ticked features' lookups run over the
// sample text, and the "kern" feature turned into kerning pairs.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

#include "app/dialogs/frame_messages.h"
#include "base/text_utils.h"
#include "controls/dragdrop/dragged_names.h"
#include "controls/lists/list_ctrl.h"
#include "formats/sfnt/name_table.h"
#include "framework/commands/command_ids.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/font_layout.h"
#include "opentype/ot_data.h"
#include "opentype/ot_subtable.h"
#include "opentype/ot_tag.h"
#include "windows/fontdialogs/ot_kerning_dlg.h"
#include "windows/metrics/metrics_dialogs.h"
#include "windows/opentype/opentype_panel.h"
#include "windows/opentype/ot_sample_frame.h"
#include "windows/preview/host_geometry.h"

namespace {

// Caps the glyphs parsed from the sample text before shaping. Substitution may lengthen the run
// past it, so ShapeSampleGlyphs applies a limit of its own to the output.
constexpr int32_t kMaxSampleGlyphs = 128;
constexpr int16_t kSampleSizeMenu = 27399;
// OnCommand and CommandState both walk this table, so a size added here gets its action and its
// check mark together. -1 is the automatic size that fits the previews.
constexpr int32_t kSizeCommands[][2] = {{ID_SIZE_AUTO, -1}, {ID_SIZE_24, 24}, {ID_SIZE_36, 36},   {ID_SIZE_48, 48},
                                        {ID_SIZE_72, 72},   {ID_SIZE_96, 96}, {ID_SIZE_128, 128}, {ID_SIZE_256, 256}};
// The main frame's panel command of a new sample size (the size dialog's
// live value).
constexpr int32_t kPanelSampleSize = 2037;

std::string TagText(OT_TAG tag) { return std::string(TagToString(tag)).substr(0, 4); }

// A mask of 0 stands for a feature that is not tied to a positional form.
uint16_t PositionalMask(const std::string& tag) {
  if (tag == "init") return OT_FORM_INITIAL;
  if (tag == "fina") return OT_FORM_FINAL;
  if (tag == "isol") return OT_FORM_ISOLATED;
  if (tag == "medi") return OT_FORM_MEDIAL;
  return 0;
}

}  // namespace

// ---- What the tab computes ----

OT_LANGUAGE* SampleLanguageSystem(const OT_DATA& data, int32_t script, int32_t row) {
  // A negative row is what a list without a selection passes in, so it yields no language system
  // instead of an index.
  if (script < 0 || script >= int32_t(data.scripts.size()) || row < 0) return nullptr;
  const OT_SCRIPT& s = *data.scripts[size_t(script)];
  // The default system takes row 0 and shifts the others by one. With a default and two languages,
  // row 2 gives languages[1] and row 3 gives null; without a default, row 0 is languages[0].
  // FillLanguages adds its strings in this same order, and the two must stay in step.
  if (s.defaultLanguage) {
    if (row == 0) return s.defaultLanguage.get();
    --row;
  }
  return row < int32_t(s.languages.size()) ? s.languages[size_t(row)].get() : nullptr;
}

std::vector<std::string> SampleFeatureRows(const OT_DATA& data, const OT_LANGUAGE& language) {
  std::vector<std::string> rows;
  auto tagOf = [&](int32_t f) {
    return f >= 0 && f < int32_t(data.features.size()) && data.features[size_t(f)]
               ? TagText(data.features[size_t(f)]->tag)
               : std::string("????");
  };
  if (language.requiredFeature >= 0) rows.push_back(tagOf(language.requiredFeature));
  for (int32_t f : language.featureIndices) rows.push_back(tagOf(f));
  return rows;
}

// Walks the rows in the order SampleFeatureRows lists them, so checked[r] belongs to row r. Rows
// past the end of the vector count as unchecked.
std::vector<std::pair<int32_t, uint16_t>> SampleLookupEntries(const OT_DATA& data, const OT_LANGUAGE& language,
                                                              const std::vector<bool>& checked, bool positionalForms) {
  std::vector<std::pair<int32_t, uint16_t>> entries;
  auto rowChecked = [&](size_t row) { return row < checked.size() && checked[row]; };
  auto add = [&](int32_t f, uint16_t mask) {
    if (f < 0 || f >= int32_t(data.features.size()) || !data.features[size_t(f)]) return;
    for (int32_t l : data.features[size_t(f)]->lookupIndices) entries.emplace_back(l, mask);
  };
  size_t row = 0;
  // The required feature occupies row 0 only when there is one; otherwise the first ordinary
  // feature does. Its lookups take mask 0 whatever its tag, so positional forms do not restrict
  // it.
  if (language.requiredFeature >= 0) {
    if (rowChecked(0)) add(language.requiredFeature, 0);
    row = 1;
  }
  for (int32_t f : language.featureIndices) {
    // The row++ has to stay first in this condition: it must advance for unchecked rows and bad
    // indices too, or the checks after them would apply to the wrong features.
    if (rowChecked(row++) && f >= 0 && f < int32_t(data.features.size()) && data.features[size_t(f)])
      add(f, positionalForms ? PositionalMask(TagText(data.features[size_t(f)]->tag)) : 0);
  }
  // OpenType runs lookups in lookup list order, not in feature order. The stable sort keeps
  // entries of one lookup in row order, which decides the mask used, since ShapeSampleGlyphs takes
  // the first entry of each index. If "init" has lookup 5 and a later row has 2 and 5, the order
  // is 2, then 5 with the initial mask, then 5 with mask 0, and the last is skipped.
  std::stable_sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return entries;
}

// Shapes in two passes over the same entries: substitutions rewrite the glyph run first, then
// positioning fills one record per glyph of the final run. The two vectors returned have equal
// length and match index by index. Without a font both are empty.
SAMPLESHAPE ShapeSampleGlyphs(FONT* font, OT_DATA& data, const std::vector<int32_t>& glyphs,
                              const std::vector<std::pair<int32_t, uint16_t>>& entries) {
  SAMPLESHAPE shape;
  if (!font) return shape;
  OT_FONTGLYPHS source(font);
  // Words are separated by the "space" glyph.
  int space = -1;
  if (!font->FindGlyphByName("space", &space, 1)) space = -1;
  // The boundary glyph lives in the layout data, which outlasts this call, so the old value is
  // kept and put back before returning. A return added in between would leave the sample's setting
  // behind.
  const int32_t oldBoundary = data.boundaryGlyph;
  data.boundaryGlyph = space;
  OT_COVERAGE run, next;
  for (int32_t g : glyphs) {
    // Glyph ids are 16 bits wide in the layout tables; the check keeps the cast below from
    // wrapping a larger index onto another glyph.
    if (g < 0 || g > 0xFFFE) continue;
    OT_GLYPHREF ref;
    OT_GLYPHREF::Resolve(ref, &source, uint16_t(g));
    run.Append(ref);
  }
  int32_t previous = -1;
  for (const auto& [index, mask] : entries) {
    // The entries are sorted by index, so repeats of a lookup are neighbours and comparing with
    // the previous index is enough to run it once. Unsorted entries would break this.
    if (index == previous) continue;
    previous = index;
    OT_LOOKUP* lookup = data.LookupAtIndex(index);
    if (!lookup || lookup->tableKind != OT_KIND_GSUB) continue;
    next.glyphs.clear();
    lookup->Substitute(run, next, data, mask);
    // Each lookup works on the output of the one before it, so a ligature made by one lookup can
    // be the input of the next.
    run.glyphs = next.glyphs;
  }
  // Shape writes these positions into the preview's slots by index, so the count must not exceed
  // the number of slots.
  const int32_t count = std::min(run.Count(), CFontPreview::kMaxSlots);
  shape.positions.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    shape.glyphs.push_back(run.glyphs[size_t(i)].glyphId);
    shape.positions[size_t(i)].glyphId = run.glyphs[size_t(i)].glyphId;
  }
  // Positioning waits until all substitutions are done, because the records are indexed by places
  // in the final run. The previous index is reset so that the first entry is not mistaken for a
  // repeat.
  previous = -1;
  for (const auto& [index, mask] : entries) {
    if (index == previous) continue;
    previous = index;
    OT_LOOKUP* lookup = data.LookupAtIndex(index);
    if (lookup && lookup->tableKind == OT_KIND_GPOS && count > 0)
      lookup->Position(run, shape.positions.data(), count, data, mask);
  }
  data.boundaryGlyph = oldBoundary;
  return shape;
}

// Indices outside the font and glyphs without a name are left out, so the text can hold fewer
// names than the run has glyphs.
std::string SampleGlyphNames(const FONT* font, const std::vector<int32_t>& glyphs) {
  std::string text;
  for (int32_t g : glyphs)
    if (const GLYPH* glyph = font && g >= 0 && g < font->GlyphCount() ? font->GetGlyph(g) : nullptr;
        glyph && glyph->name && glyph->name[0])
      text += std::string("/") + glyph->name;
  return text;
}

std::vector<OTKERNRECORD> KernFeatureRecords(FONT* font, OT_DATA& data, bool merged, int32_t* firstGlyphs) {
  std::vector<OTKERNRECORD> records;
  // Set before the early return, so the caller gets a defined count even without a font.
  if (firstGlyphs) *firstGlyphs = 0;
  if (!font) return records;
  records.reserve(16384);
  const OT_TAG kern = MakeTag("kern");
  auto exists = [&](uint16_t g) { return g < font->GlyphCount() && font->GetGlyph(g); };
  for (const auto& feature : data.features) {
    if (!feature || feature->tag != kern) continue;
    for (int32_t l : feature->lookupIndices) {
      OT_LOOKUP* lookup = data.LookupAtIndex(l);
      // GPOS lookup type 2 is pair adjustment, the one type read here as kerning.
      if (!lookup || lookup->tableKind != OT_KIND_GPOS || lookup->lookupType != 2) continue;
      for (const auto& subtable : lookup->subtables) {
        const auto* pairs = dynamic_cast<const OT_LSP_PAIR*>(subtable.get());
        if (!pairs) continue;
        pairs->ForEachRule([&](const OT_PAIRRECORD& rule) {
          // Kerning moves the advance of the first glyph; a rule whose two
          // values cancel out kerns nothing.
          const int32_t value = rule.firstValue.XAdvance();
          // A rule with -40 on the first glyph and 40 on the second is skipped; one with -40 and 0
          // gives the value -40.
          if (value + rule.secondValue.XAdvance() == 0) return;
          // Unmerged, the first glyph of each side stands for its whole class, so a rule of 3 by 4
          // glyphs gives one record instead of 12. The first-glyph count stays 0 in this mode.
          if (!merged) {
            if (!rule.first.glyphs.empty() && !rule.second.glyphs.empty() && exists(rule.first.glyphs[0].glyphId))
              records.push_back({rule.first.glyphs[0].glyphId, rule.second.glyphs[0].glyphId, value});
            return;
          }
          for (const OT_GLYPHREF& first : rule.first.glyphs) {
            if (!exists(first.glyphId)) continue;
            // Counted per rule, so a glyph that is first in two rules counts twice.
            if (firstGlyphs) ++*firstGlyphs;
            for (const OT_GLYPHREF& second : rule.second.glyphs)
              records.push_back({first.glyphId, second.glyphId, value});
          }
        });
      }
    }
  }
  if (!merged) return records;
  // Sorting brings equal pairs together, which lets the loop below merge them by looking only at
  // the last record written.
  std::stable_sort(records.begin(), records.end(), [](const OTKERNRECORD& a, const OTKERNRECORD& b) {
    return std::tie(a.left, a.right) < std::tie(b.left, b.right);
  });
  std::vector<OTKERNRECORD> out;
  for (const OTKERNRECORD& r : records) {
    // Records (5, 9, -30) and (5, 9, -10) become a single (5, 9, -40).
    if (!out.empty() && out.back().left == r.left && out.back().right == r.right)
      out.back().value += r.value;
    else
      out.push_back(r);
  }
  return out;
}

// ---- CDropRichEditCtrl ----

LRESULT CDropRichEditCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // This message supplies the window the glyphs come from and has to arrive before the drop,
    // because OnDrop refuses a drop without a source.
    case kMsgDragEnd:
      SetDragSource(reinterpret_cast<AFXHost*>(lParam));
      return 0;
    case kMsgDragAccept:
      return CanAccept(wParam);
    // Answered here so that these drag messages do not reach the edit control's own handling.
    case kMsgDragEnter:
    case kMsgDragLeave:
    case kMsgDragOver:
      return 0;
    case kMsgDragDrop:
      return OnDrop(wParam);
    default:
      return CEdit::WindowProc(message, wParam, lParam);
  }
}

LRESULT CDropRichEditCtrl::OnDrop(WPARAM kind) {
  if (!dragSource) return 0;
  std::string text;
  for (const std::string& name : DraggedGlyphNames(dragSource, int32_t(kind))) text += "/" + name;
  // A source serves one drop; the next drop needs a new source message first.
  dragSource = nullptr;
  // The names replace the selected text. A drag that yields no names leaves the selection alone
  // instead of deleting it.
  if (!text.empty()) ReplaceSel(text.c_str());
  return 1;
}

// ---- COTSampleDlg ----

int32_t& COTSampleDlg::SampleSize() {
  // A single value for all sample tabs, so the size outlives the window.
  static int32_t size = -1;
  return size;
}

// Asked for anew on each use instead of being stored, so no pointer to a former font's layout data
// is kept. Callers must handle null, which is the answer when there is no font.
OT_DATA* COTSampleDlg::Data() const { return font_ ? FontLayoutData(font_, false) : nullptr; }

void COTSampleDlg::DoDataExchange(CDataExchange* dx) {
  // The controls are attached on the first exchange; later exchanges do nothing.
  if (bound_) return;
  DDX_Control(dx, kScripts, scripts);
  DDX_Control(dx, kLanguages, languages);
  DDX_Control(dx, kFeatures, features);
  DDX_Control(dx, kSource, text);
  DDX_Control(dx, kNames, names);
  DDX_Control(dx, kSizeButton, sizePullDown.button);
  bound_ = true;
}

int COTSampleDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // Any change notice this raises is ignored, because ready_ is still false and the previews do
  // not exist yet.
  text.SetWindowText(OpenTypeText("IDS_DEFAULT_SAMPLE_STRING").c_str());
  sizePullDown.Fill(kSampleSizeMenu, OpenTypeText("IDSD_OT_SIZE_BUTTON"),
                    {ID_SIZE_AUTO, ID_SIZE_24, ID_SIZE_36, ID_SIZE_48, ID_SIZE_72, ID_SIZE_96, ID_SIZE_128, ID_SIZE_256,
                     ID_SIZE_CUSTOM});
  // The template's two placeholders supply the rectangles in which the previews are then created.
  Rect sourcePlace = TakePlaceholder(*this, kSourcePlace), resultPlace = TakePlaceholder(*this, kResultPlace);
  source.Create(0x50000000u, sourcePlace, this, kSourcePreview);
  result.Create(0x50000000u, resultPlace, this, kResultPreview);
  source.SetCaption(OpenTypeText("IDS_SOURCE").c_str());
  result.SetCaption(OpenTypeText("IDS_RESULT").c_str());
  result.style |= kRunMarksNoAdvance;
  // At the automatic size the whole text shows, source and result at one
  // size so they compare glyph for glyph.
  source.fitRunWidth = result.fitRunWidth = true;
  // The two previews point at each other so that the automatic size can take both runs into
  // account.
  source.fitPartner = &result;
  result.fitPartner = &source;
  for (CFontPreview* p : {&source, &result}) p->SetFontAndLayout(font_, 0);
  source.SetText(OpenTypeText("IDS_DEFAULT_SAMPLE_STRING").c_str());
  names.SetReadOnly(true);
  Rect place{0, 0, 120, 200};
  features.GetClientRect(&place);
  features.InsertColumn(0, OpenTypeText("IDSD_FEATURE_COLUMN").c_str(), 0, std::max(40, place.right - place.left - 16));
  features.SetExtendedStyle(37);
  // Fills the three lists in a chain and ends in Shape, so the previews have to be created before
  // it.
  FillScriptList();
  // From here on, edits of the sample text shape it again.
  ready_ = true;
  ApplySampleSize();
  Shape(script_, language_);
  Layout();
  return 1;
}

void COTSampleDlg::SetFont(FONT* font, bool rerun) {
  font_ = font;
  // Before the previews are created only the font is remembered; OnInitDialog hands it on to them.
  if (!source.GetPane()) return;
  source.SetFontAndLayout(font, 0);
  result.SetFontAndLayout(font, 0);
  // This refreshes the source text and redraws the result, but rebuilds neither the lists nor the
  // shaped run. FillScriptList does both.
  if (rerun) {
    ReadSourceText();
    result.Invalidate();
  }
}

void COTSampleDlg::OnFontClosed(FONT* font) {
  if (!font || font != font_) return;
  // The font is dropped before the lists are refilled: Data() then gives null, so the lists come
  // out empty and Shape takes its path without a font.
  font_ = nullptr;
  source.DetachFont(font);
  result.DetachFont(font);
  FillScriptList();
}

void COTSampleDlg::DetachAll() {
  font_ = nullptr;
  source.SetFontAndLayout(nullptr, 0);
  result.SetFontAndLayout(nullptr, 0);
  FillScriptList();
}

void COTSampleDlg::OnGlyphChanged(FONT* font, int32_t glyph) {
  if (!font || font != font_ || !IsWindowVisible()) return;
  for (CFontPreview* p : {&source, &result}) {
    for (int32_t i = 0; i < p->glyphCount; ++i) {
      const int32_t g = p->slots[i].glyph;
      const GLYPH* shown = g >= 0 && g < font->GlyphCount() ? font->GetGlyph(g) : nullptr;
      // A negative glyph index matches every slot, so it redraws both previews if they show
      // anything. A composite also counts as changed when one of its components is the changed
      // glyph. One hit redraws the whole preview, hence the break.
      if (glyph < 0 || g == glyph || (shown && shown->UsesComponent(glyph))) {
        p->Invalidate();
        break;
      }
    }
  }
}

// Gives 0 until the list control exists, so loops over the rows can run at any time.
int32_t COTSampleDlg::FeatureRowCount() const { return features.GetPane() ? features.GetItemCount() : 0; }

void COTSampleDlg::SetFeatureChecked(int32_t row, bool on) {
  if (features.GetList()) features.GetList()->SetCheck(row, on ? 1 : 0);
  ApplyFeatures();
}

void COTSampleDlg::FillScriptList() {
  if (!scripts.GetPane()) return;
  // While this is set, WindowProc ignores the boxes' change notices. Otherwise filling a box would
  // start the handlers that refill the boxes below it.
  filling_ = true;
  scripts.ResetContent();
  OT_DATA* data = Data();
  if (data)
    for (const auto& s : data->scripts) scripts.AddString(TagText(s->tag).c_str());
  if (scripts.GetCount() > 0) {
    scripts.SetCurSel(0);
    // Goes back to the script last chosen by the user if the new font has it. A failed search
    // gives -1, which max turns into the first row.
    if (!scriptText_.empty()) scripts.SetCurSel(std::max(0, scripts.FindStringExact(-1, scriptText_.c_str())));
  }
  filling_ = false;
  // Each list fills the one below it: scripts, languages, features, then Shape. A font without
  // scripts passes -1 down, and no language system is found for it.
  FillLanguages(scripts.GetCount() > 0 ? scripts.GetCurSel() : -1);
}

void COTSampleDlg::FillLanguages(int32_t script) {
  filling_ = true;
  languages.ResetContent();
  OT_DATA* data = Data();
  if (data && script >= 0 && script < int32_t(data->scripts.size())) {
    const OT_SCRIPT& s = *data->scripts[size_t(script)];
    // The default system has to be added first, because SampleLanguageSystem reads row 0 as the
    // default whenever there is one.
    if (s.defaultLanguage) languages.AddString(TagText(s.defaultLanguage->tag).c_str());
    for (const auto& l : s.languages) languages.AddString(TagText(l->tag).c_str());
    if (languages.GetCount() > 0) {
      languages.SetCurSel(0);
      if (!languageText_.empty())
        languages.SetCurSel(std::max(0, languages.FindStringExact(-1, languageText_.c_str())));
    }
  }
  filling_ = false;
  FillFeatures(script, languages.GetCount() > 0 ? std::max(0, languages.GetCurSel()) : -1);
}

void COTSampleDlg::FillFeatures(int32_t script, int32_t language) {
  // The ticked tags are collected before the list is emptied, so a feature stays ticked when the
  // new language system has it too. The match is by tag, so several rows with one tag are all
  // ticked.
  std::vector<std::string> checked;
  for (int32_t r = 0; r < FeatureRowCount(); ++r)
    if (features.GetCheck(r)) checked.push_back(features.GetItemText(r, 0).c_str());
  filling_ = true;
  features.DeleteAllItems();
  OT_DATA* data = Data();
  OT_LANGUAGE* system = data ? SampleLanguageSystem(*data, script, language) : nullptr;
  if (!system) {
    filling_ = false;
    script_ = script;
    language_ = language;
    // With no language system there is nothing to run, but Shape is still called so that the
    // source preview and the names field are brought up to date.
    Shape(-1, -1);
    return;
  }
  const std::vector<std::string> rows = SampleFeatureRows(*data, *system);
  for (size_t r = 0; r < rows.size(); ++r) {
    features.InsertItem(int32_t(r), rows[r].c_str());
    const bool required = r == 0 && system->requiredFeature >= 0;
    // The required feature's row starts unchecked, even if its tag was ticked before.
    const bool on = !required && std::find(checked.begin(), checked.end(), rows[r]) != checked.end();
    if (features.GetList()) features.GetList()->SetCheck(int32_t(r), on ? 1 : 0);
  }
  filling_ = false;
  // Remembered so that a later edit of the sample text is shaped with the same script and language
  // system.
  script_ = script;
  language_ = language;
  Shape(script, language);
}

void COTSampleDlg::OnScriptChanged() {
  const int32_t s = scripts.GetCurSel();
  CRefString t;
  scripts.GetLBText(s, t);
  scriptText_ = t.c_str();
  // The remembered language is left alone, so FillLanguages selects it again if the new script
  // offers it.
  FillLanguages(s);
}

void COTSampleDlg::OnLanguageChanged() {
  CRefString t;
  scripts.GetLBText(scripts.GetCurSel(), t);
  scriptText_ = t.c_str();
  languages.GetLBText(languages.GetCurSel(), t);
  languageText_ = t.c_str();
  FillFeatures(scripts.GetCurSel(), languages.GetCurSel());
}

void COTSampleDlg::ApplyFeatures() { Shape(scripts.GetCurSel(), languages.GetCurSel()); }

void COTSampleDlg::OnSourceTextChanged() {
  if (ready_) Shape(script_, language_);
}

// Besides returning the text, this puts it into the source preview. The wide buffer has one
// element more than the byte buffer, enough for one character per byte and the terminator.
std::u32string COTSampleDlg::ReadSourceText() {
  char bytes[1024] = {};
  if (text.GetPane()) text.GetWindowTextToBuffer(bytes, sizeof bytes);
  source.SetText(bytes);
  char32_t wide[1025] = {};
  vx::ConvertToWideString(wide, bytes, 1025, true);
  return std::u32string(wide);
}

void COTSampleDlg::Shape(int32_t script, int32_t language) {
  if (!source.GetPane()) return;
  // Read before the checks below, so the source preview follows the field even when the font has
  // no layout data.
  const std::u32string wide = ReadSourceText();
  OT_DATA* data = Data();
  // Without features or lookups the result shows the plain text in a disabled preview, and the
  // names field is cleared.
  if (!font_ || !data || data->features.empty() || data->lookups.empty()) {
    result.SetFontAndLayout(font_, 0);
    result.SetTextW(wide.c_str());
    result.EnableWindow(false);
    names.SetWindowText("");
    return;
  }
  result.EnableWindow(true);
  OT_LANGUAGE* system = SampleLanguageSystem(*data, script, language);
  if (!system) {
    names.SetWindowText("");
    return;
  }
  std::vector<bool> checked;
  // Read in row order, the order in which SampleLookupEntries expects the checks.
  for (int32_t r = 0; r < FeatureRowCount(); ++r) checked.push_back(features.GetCheck(r) != 0);
  const auto entries = SampleLookupEntries(*data, *system, checked, positionalForms);
  int parsed[kMaxSampleGlyphs];
  const int n = font_->ParseGlyphText(parsed, kMaxSampleGlyphs, wide.c_str(), nullptr, -1, 0);
  const SAMPLESHAPE shape =
      ShapeSampleGlyphs(font_, *data, std::vector<int32_t>(parsed, parsed + std::max(n, 0)), entries);
  // The run must be set before the loop below, which adjusts the slots it fills.
  result.SetGlyphRun(shape.glyphs.data(), int(shape.glyphs.size()));
  for (size_t i = 0; i < shape.positions.size(); ++i) {
    PREVIEWGLYPHSLOT& slot = result.slots[i];
    slot.dx = shape.positions[i].xPlacement;
    slot.dy = shape.positions[i].yPlacement;
    // A zero adjustment leaves the slot's kerning as SetGlyphRun set it.
    if (shape.positions[i].xAdvance) slot.kern = shape.positions[i].xAdvance;
  }
  names.SetWindowText(SampleGlyphNames(font_, shape.glyphs).c_str());
  result.Invalidate();
}

void COTSampleDlg::ConvertKernFeature() {
  OT_DATA* data = Data();
  if (!font_ || !data) return;
  int32_t firsts = 0;
  // The merged records are built first, because their number and the count of first glyphs are
  // what the kerning dialog is given. Nothing in the font changes until it is accepted.
  std::vector<OTKERNRECORD> records = KernFeatureRecords(font_, *data, true, &firsts);
  if (records.empty()) return;
  if (!AskOTKerning(this, int32_t(records.size()), firsts)) return;
  // In mode 0 the font's existing kerning is removed first; in other modes the new pairs are added
  // to what is there.
  if (OTKerningOptions().mode == 0) font_->ClearAllKerning();
  // With class pairs wanted, the records are gathered again as one pair per rule instead of each
  // combination of glyphs.
  if (OTKerningOptions().classPairs) records = KernFeatureRecords(font_, *data, false, nullptr);
  // The records are applied from last to first, so if a pair occurs twice in the unmerged list,
  // the earlier rule's value is set last.
  for (auto r = records.rbegin(); r != records.rend(); ++r)
    if (GLYPH* left = font_->GetGlyph(r->left)) left->SetKerningPair(r->right, r->value, 0, true, nullptr);
  NotifyFontChanged(int32_t(SendToMainWindow(kMsgQueryCurrentFontIndex)), 0);
}

void COTSampleDlg::ApplySampleSize() {
  // The size goes into the options with each change, including the live ones from the size dialog.
  if (OPTIONS* o = AfxGetOptions()) o->OTSampleSize = SampleSize();
  for (CFontPreview* p : {&source, &result}) {
    p->SetPointSize(SampleSize());
    p->Invalidate();
  }
}

void COTSampleDlg::Layout() {
  // A size message can arrive before the child windows exist.
  if (!source.GetPane() || !names.GetPane()) return;
  Rect client{};
  GetClientRect(&client);
  const int32_t w = client.right - client.left, h = client.bottom - client.top;
  // The present places give the left and top edges, which stay put; only the extents follow the
  // window.
  Rect field = ChildPlace(*this, names), top = ChildPlace(*this, source), choices = ChildPlace(*this, scripts);
  const int32_t fieldHeight = field.bottom - field.top;
  names.MoveWindow(PlaceRect(field.left, int16_t(h - 3 - fieldHeight), int16_t(w - 8), int16_t(h - 3)));
  // Splits the height between the previews' top and the names field. With h = 400, a field 20 high
  // and a top of 30, room is 335 and half is 167: the source spans 30 to 197, the result 201 to
  // 368, and the field starts at 377. The minimum of 20 keeps each preview at least 10 high in a
  // tiny window.
  const int32_t room = std::max(20, (h - 3 - fieldHeight) - top.top - 12);
  const int32_t half = room / 2;
  source.MoveWindow(PlaceRect(top.left, top.top, int16_t(w - 8), int16_t(top.top + half)));
  result.MoveWindow(PlaceRect(top.left, int16_t(top.top + half + 4), int16_t(w - 8), int16_t(top.top + 2 * half + 4)));
  // The features list ends 4 units left of the previews but never gets a right edge below 12, so
  // its width stays positive.
  features.MoveWindow(PlaceRect(8, choices.top, int16_t(std::max(12, top.left - 4)), int16_t(h - 3)));
  source.RecalcLayout();
  result.RecalcLayout();
  Invalidate();
}

// True means the command was taken, which ends the routing in WindowProc.
bool COTSampleDlg::OnCommand(uint32_t id) {
  for (const auto& [command, size] : kSizeCommands)
    if (id == uint32_t(command)) {
      SampleSize() = size;
      ApplySampleSize();
      return true;
    }
  switch (id) {
    case ID_OTS_METRICS:
      // Flips the three low style bits at once, on the result alone: 0 becomes 7, and 7 becomes 0.
      result.style ^= 0x7;
      result.Invalidate();
      return true;
    case ID_OTS_RTL:
      // Both previews turn together so that they stay comparable, and the scroll offset of the
      // former direction is dropped.
      for (CFontPreview* p : {&source, &result}) {
        p->style ^= kRunRightToLeft;
        p->scroll = Point{0, 0};
        p->Invalidate();
      }
      return true;
    case ID_OTS_KERNING:
      ConvertKernFeature();
      return true;
    case ID_SIZE_CUSTOM:
      CustomSize();
      return true;
    case ID_STRING_SIZE:
      return true;
    default:
      return false;
  }
}

void COTSampleDlg::CustomSize() {
  // The dialog applies its sizes as they change; Cancel puts the old one back.
  const int32_t before = SampleSize();
  CMetricsSizeDlg dialog(this);
  // The automatic size is -1, which is no size to edit, so the dialog starts at 48 instead.
  dialog.size = before < 0 ? 48 : before;
  // The dialog's live sizes come back to this panel as kMsgPanelCommand messages, which WindowProc
  // handles.
  dialog.target = this;
  if (dialog.DoModal() == 901) {
    SampleSize() = before;
    ApplySampleSize();
  }
}

// Returns 1 for an enabled command, 0 for a disabled one and -1 for one that is not this panel's.
// The check mark is set separately through the reference.
int COTSampleDlg::CommandState(uint32_t id, int& check) {
  for (const auto& [command, size] : kSizeCommands)
    if (id == uint32_t(command)) {
      check = SampleSize() == size ? 1 : 0;
      return 1;
    }
  switch (id) {
    case ID_OTS_METRICS:
      check = (result.style & 0x7) ? 1 : 0;
      return font_ ? 1 : 0;
    case ID_OTS_RTL:
      check = (result.style & kRunRightToLeft) ? 1 : 0;
      return font_ ? 1 : 0;
    case ID_OTS_KERNING: {
      OT_DATA* data = Data();
      // Offered only when the font has a "kern" feature, the source ConvertKernFeature reads.
      return data && FontFindFeature(font_, "kern") >= 0 ? 1 : 0;
    }
    default:
      return -1;
  }
}

LRESULT COTSampleDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // Packs the low 12 bits of a notice code above the control id: code 0x123 from control 1743
  // (0x6CF) gives kMsgReflected + 0x12306CF. The mask keeps the upper bits of a code from spilling
  // over the message base.
  const auto listNotice = [](uint32_t code, int32_t id) {
    return kMsgReflected + ((code & 0xFFF) << 16) + uint32_t(id);
  };
  if (message == (kMsgControlNotify | kSizeButton)) {
    sizePullDown.Choose(*this);
    return 1;
  }
  // Sent for the size button before its menu shows, so that the items' states are current.
  if (message == WM_MENUFONT && wParam == WPARAM(kSizeButton)) {
    sizePullDown.Update(*this);
    return 1;
  }
  if (message == (kMsgControlNotify | kScripts)) {
    // The notice counts as handled even while the list is being filled; it just starts no refill.
    if (!filling_) OnScriptChanged();
    return 1;
  }
  if (message == (kMsgControlNotify | kLanguages)) {
    if (!filling_) OnLanguageChanged();
    return 1;
  }
  // The sample text field reports each edit as its click notice.
  if (message == (kMsgTextChanged | kSource) || message == (kMsgControlNotify | kSource)) {
    OnSourceTextChanged();
    return 1;
  }
  if (message == listNotice(kLVNItemChanged, kFeatures)) {
    // The XOR of the two state words leaves the selected bit set only when the selection differs
    // between them. A notice without a record is treated as a check change.
    const auto* record = reinterpret_cast<const LCLC_Notify*>(lParam);
    // A check change, not a selection change, shapes again.
    if (!filling_ && (!record || !((uint32_t(record->w[5]) ^ uint32_t(record->w[6])) & kLCLCSelected))) ApplyFeatures();
    return 1;
  }
  switch (message) {
    case WM_SIZE:
      // The base class handles the size first, then the children are placed in the new client
      // area.
      CPanelDlg::WindowProc(message, wParam, lParam);
      Layout();
      return 0;
    case kMsgPanelCommand:
      // Other panel commands fall through to the routing below and then to the base class.
      if (int32_t(wParam) == kPanelSampleSize) {
        SampleSize() = int32_t(lParam);
        ApplySampleSize();
        return 1;
      }
      break;
    default:
      break;
  }
  // Runs commands and answers state queries through the two methods above; what they do not take
  // goes on to the base class.
  if (RouteCommandMessage(
          message, lParam, [this](uint32_t id) { return OnCommand(id); },
          [this](uint32_t id, int& check) { return CommandState(id, check); }))
    return 1;
  return CPanelDlg::WindowProc(message, wParam, lParam);
}
