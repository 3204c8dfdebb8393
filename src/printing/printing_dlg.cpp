// The print dialog and its seven option panels.
#include "printing/printing_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/frame_objects.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/outlook_bar.h"
#include "controls/panels/page_keys.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_events.h"
#include "platform/kit/tables/l_multi_panel_view.h"
#include "platform/text_encoding.h"
#include "printing/font_print.h"
#include "printing/font_sample_dlg.h"
#include "printing/glyph_print.h"
#include "printing/kerning_print.h"
#include "printing/preview_print.h"
#include "printing/sample_print.h"
#include "windows/preview/font_preview.h"
#include "windows/preview/host_geometry.h"
#include "windows/preview/sample_wnd.h"

namespace {

constexpr int32_t kPanelArea = 1921, kBarHolder = 1865, kCaption = 1483, kPanelCaption = 1922;
constexpr int32_t kPreviousButton = 1950, kNextButton = 1949;
// The Control bit of the Carbon key modifiers, which RunPrintDialog tests.
constexpr uint32_t kControlKey = 0x1000;
constexpr const char* kDefaultText = "The quick brown fox jumps over the lazy dog";
constexpr const char* kDefaultSizes = "5-36, 38, 40, 42, 48, 56, 64, 72";
// Counts the closing zero, so texts are cut to one byte less.
constexpr size_t kTextBuffer = 8192;
// The previews' placeholders: the text panels' and the glyph panels'.
constexpr int32_t kTextPreviewPlace = 2182, kGlyphPreviewPlace = 2175, kPreviewID = 2003;

// The panels' process-wide values.
struct PANELSETTINGS {
  // 0 means no caption; a choice n above 0 becomes captionMode n - 1 in the record.
  int32_t captionChoice = 0;
  // An index into kColumns, so the default 1 means 16 columns.
  int32_t columnsChoice = 1;
  int32_t indexLine = 1;
  std::string sampleText = kDefaultText;
  // Kept as typed; SizeOf turns it into a number when the record is filled.
  std::string sampleSize = "48";
  // Switches of 0 or 1, the form the data exchange works on. drawnGlyphs is stored inverted in the
  // record, where bit 16 means off.
  int32_t kerning = 1, showKerning = 0, metrics = 0, underline = 0, wrap = 1, rtl = 0, drawnGlyphs = 1;
  std::string waterfallText = kDefaultText;
  std::string waterfallSizes = kDefaultSizes;
  int32_t waterfallKerning = 1, waterfallRtl = 0, waterfallLabels = 0;
  int32_t glyphMode = 0;
  std::string glyphName = "A";
  std::string glyphString;
  // 0 prints the area worked out around the glyph, 1 the window's area from the record.
  int32_t area = 0;
  // Each name gives, in hexadecimal, the bit of the record's options that the switch sets.
  int32_t option1 = 1, option4000000 = 0, option10000 = 0, option100 = 0, option800 = 0;
  std::string glyphWaterfallSizes = kDefaultSizes;
  // The copies the records point at, one a panel.
  std::string sampleCopy, waterfallCopy, glyphCopy;
  // The index into kTypes of the panel in view, kept so that the dialog opens on it the next time.
  int shownIndex = 0;
};

PANELSETTINGS& Settings() {
  // One set for the whole process, made at first use. It outlives the dialogs, so choices return
  // and the text copies stay valid for records that point at them.
  static PANELSETTINGS settings;
  return settings;
}

// StoreSettings accepts captions and the index line for the first three widths, up to 24 columns.
const int32_t kColumns[4] = {8, 16, 24, 32};

// Null when no font is open, so the helpers and panels that use the result test for it.
FONT* CurrentFont() { return TheFontList().Count() > 0 ? TheFontList().GetCurrentFont() : nullptr; }

// A copy of the text of at most 8,191 bytes that ends on a character's
// boundary.
void CopyText(std::string& buffer, const std::string& text) {
  // Assigning may move the characters, so a record's text pointer has to be taken again after each
  // call.
  buffer = std::string(vx::Utf8Prefix(text, kTextBuffer - 1));
}

// Passing the array by reference keeps its size known: at most 511 bytes are copied, ending on a
// whole character, and a zero follows.
void CopySizes(char (&out)[512], const std::string& sizes) {
  const std::string_view cut = vx::Utf8Prefix(sizes, sizeof out - 1);
  std::memcpy(out, cut.data(), cut.size());
  out[cut.size()] = 0;
}

int GlyphByName(const FONT* font, const std::string& name) {
  // The index starts at -1, the value callers read as not found; a missing font or an empty name
  // returns it at once.
  int g = -1;
  if (font && !name.empty()) font->FindGlyphByName(name.c_str(), &g, 1);
  return g;
}

std::string GlyphName(const FONT* font, int g) {
  // An index outside the font or a glyph without a name gives an empty string, which the panels
  // take as no name to show.
  const GLYPH* glyph = font && g >= 0 && g < font->GlyphCount() ? font->GetGlyph(g) : nullptr;
  return glyph && glyph->name ? glyph->name : "";
}

// The glyph a default record starts with: the font's "A", else its first.
int DefaultGlyph(const FONT* font) {
  const int a = GlyphByName(font, "A");
  return a >= 0 ? a : (font && font->GlyphCount() > 0 ? 0 : -1);
}

// Gives a panel a fresh record of its own. The shared pointer in ownRecord keeps it alive, while
// params is the plain pointer the panel and its job read through.
template <typename T>
T& OwnRecord(CPrint_Core& panel) {
  auto record = std::make_shared<T>();
  panel.ownRecord = record;
  panel.params = record.get();
  panel.ownParams = true;
  return *record;
}

void Enable(AFXHost* host, int32_t id, bool on) {
  // A control that the layout lacks is passed over, so panels need not check for it.
  if (LPane* pane = host->FindChildPane(id)) on ? pane->Enable() : pane->Disable();
}

void Show(AFXHost* host, int32_t id, bool on) {
  if (LPane* pane = host->FindChildPane(id)) on ? pane->Show() : pane->Hide();
}

// A preview over the panel's placeholder (none when the layout has none).
template <typename T>
std::unique_ptr<T> PlacePreview(AFXHost& panel, int32_t placeholder) {
  if (!panel.FindChildPane(placeholder)) return nullptr;
  auto preview = std::make_unique<T>();
  // The preview takes the placeholder's position and a fixed ID, which CPrint_Core::WindowProc
  // uses to leave its messages out.
  preview->Create(0x50000000u, TakePlaceholder(panel, placeholder), &panel, kPreviewID);
  return preview;
}

// The text preview of the font sample and the font waterfall: the text in
// the font, kerned and right to left as chosen.
void ShowText(CFontPreview* preview, FONT* font, const std::string& text, bool kerning, bool rtl) {
  if (!preview) return;
  preview->showKerning = kerning ? 1 : 0;
  preview->style = rtl ? uint32_t(kRunRightToLeft) : 0u;
  // The font is set again just when it differs, as this runs after each change of a control.
  if (preview->font != font) preview->SetFont(font);
  preview->SetText(text.c_str());
}

// The glyph preview of the glyph panels: the glyph fitted into the view.
void ShowGlyph(CSampleWnd* preview, FONT* font, int glyph) {
  if (!preview) return;
  if (preview->font != font) preview->SetFont(font);
  // An index outside the font hands over null in place of a glyph, so a mistyped name does not
  // leave the previous glyph in view.
  preview->SetGlyph(font && glyph >= 0 && glyph < font->GlyphCount() ? font->GetGlyph(glyph) : nullptr);
  preview->FitGlyph();
  preview->Redraw();
}

// Font table ----------------------------------------------------------------------

class CPrint_Font : public CPrint_Core {
 public:
  explicit CPrint_Font(AFXHost* parent) : CPrint_Core(kPrintTypeFontTable, parent) {}
  // The cast is unchecked: a record handed in by the caller must be of the type that belongs to
  // the panel's print type. The other panels follow the same rule.
  FontPrintParams& P() { return *static_cast<FontPrintParams*>(params); }
  void DoDataExchange(CDataExchange* dx) override {
    PANELSETTINGS& s = Settings();
    DDX_Radio(dx, 2172, s.captionChoice);
    DDX_Radio(dx, 2173, s.columnsChoice);
    DDX_Value(dx, 2184, s.indexLine);
  }
  void MakeDefaultParams() override {
    FontPrintParams& p = OwnRecord<FontPrintParams>(*this);
    const PANELSETTINGS& s = Settings();
    p.font = CurrentFont();
    // The clamp keeps the table index valid even if no radio button is set.
    p.columns = kColumns[std::clamp(s.columnsChoice, 0, 3)];
    p.flags = s.captionChoice > 0 ? 2u : 0u;
    p.captionMode = std::max(0, s.captionChoice - 1);
  }
  void LoadSettings() override {
    PANELSETTINGS& s = Settings();
    s.captionChoice = (P().flags & 2) ? P().captionMode + 1 : 0;
    s.indexLine = (P().flags & 4) ? 1 : 0;
    // A record with a column count outside the table shows as 16 columns.
    s.columnsChoice = 1;
    for (int i = 0; i < 4; ++i)
      if (kColumns[i] == P().columns) s.columnsChoice = i;
  }
  void StoreSettings() override {
    const PANELSETTINGS& s = Settings();
    // With 32 columns the caption and index bits are dropped, matching the controls that
    // UpdateControls disables.
    const bool narrow = s.columnsChoice <= 2;
    // Clears the caption bit 2 and the index line bit 4 before they are set anew; the other bits
    // of a caller's record survive.
    P().flags &= ~6u;
    if (narrow && s.captionChoice > 0) {
      P().flags |= 2;
      P().captionMode = s.captionChoice - 1;
    }
    if (narrow && s.indexLine) P().flags |= 4;
    P().columns = kColumns[std::clamp(s.columnsChoice, 0, 3)];
    // Bit 1 marks the records of the glyph list, which share this type and the same job class, so
    // a font table has to clear it.
    P().flags &= ~1u;
  }
  void UpdateControls() override {
    Enable(this, 2172, Settings().columnsChoice <= 2);
    Enable(this, 2184, Settings().columnsChoice <= 2);
  }
  void Print() override {
    CFontPrint job;
    job.params = params;
    // The items have to be prepared before the run, because the page count is taken from them when
    // the dialog opens.
    job.PrepareItems();
    job.PrintPages(GetParent());
  }
};

// Glyph list --------------------------------------------------------------------

class CPrint_Report : public CPrint_Core {
 public:
  explicit CPrint_Report(AFXHost* parent) : CPrint_Core(kPrintTypeGlyphList, parent) {}
  FontPrintParams& P() { return *static_cast<FontPrintParams*>(params); }
  void DoDataExchange(CDataExchange* dx) override { DDX_Radio(dx, 2185, selected_); }
  void MakeDefaultParams() override {
    FontPrintParams& p = OwnRecord<FontPrintParams>(*this);
    p.font = CurrentFont();
    p.captionMode = 0;
    p.columns = 16;
    p.flags = 1;
  }
  void LoadSettings() override { selected_ = (P().flags & 8) ? 1 : 0; }
  void StoreSettings() override {
    // Unlike the font table, this replaces the whole flag word: bit 1 for the list itself and bit
    // 8 for the second radio choice.
    P().flags = 1u | (selected_ == 1 ? 8u : 0u);
    P().columns = 16;
  }
  void Print() override {
    CFontPrint job;
    job.params = params;
    job.PrepareItems();
    job.PrintPages(GetParent());
  }

 private:
  // Held by the panel and not in the shared settings, so this choice lasts as long as the record
  // does.
  int32_t selected_ = 0;
};

// Kerning table -----------------------------------------------------------------

class CPrint_Kerning : public CPrint_Core {
 public:
  explicit CPrint_Kerning(AFXHost* parent) : CPrint_Core(kPrintTypeKerning, parent) {}
  KerningPrintParams& P() { return *static_cast<KerningPrintParams*>(params); }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Radio(dx, 2279, filter_);
    DDX_Radio(dx, 2300, sort_);
    DDX_Value(dx, 1478, rtl_);
    DDX_Value(dx, 2301, images_);
    DDX_Value(dx, 1479, members_);
    DDX_Value(dx, 1480, classes_);
  }
  void MakeDefaultParams() override {
    KerningPrintParams& p = OwnRecord<KerningPrintParams>(*this);
    p.font = CurrentFont();
    // Bits 1, 2 and 4: images, classes and class members are all on.
    p.flags = 7;
  }
  void LoadSettings() override {
    const KerningPrintParams& p = P();
    images_ = p.flags & 1 ? 1 : 0;
    classes_ = p.flags & 2 ? 1 : 0;
    members_ = p.flags & 4 ? 1 : 0;
    rtl_ = p.flags & 0x100 ? 1 : 0;
    // The clamp keeps an odd value in a caller's record within the radio groups of five filters
    // and three sort orders.
    filter_ = std::clamp(p.filter, 0, 4);
    sort_ = std::clamp(p.sort, 0, 2);
  }
  void StoreSettings() override {
    KerningPrintParams& p = P();
    p.flags = (images_ ? 1u : 0u) | (classes_ ? 2u : 0u) | (members_ ? 4u : 0u) | (rtl_ ? 0x100u : 0u);
    p.filter = filter_;
    p.sort = sort_;
  }
  // Class members depend on classes, so their box is open just while classes are on.
  void UpdateControls() override { Enable(this, 1479, classes_ != 0); }
  void Print() override {
    KerningPrintParams& p = P();
    // Drops the pointer of an earlier run first; with filter 0 it stays null and no set is built.
    p.selection = nullptr;
    if (p.font && p.filter != 0) {
      FONT* font = p.font;
      // One bit a glyph, rounded up to whole words: 100 glyphs need 4.
      set_.assign(size_t((font->GlyphCount() + 31) / 32), 0u);
      const std::vector<int32_t> chosen = selectedGlyphs;
      for (int32_t cell = 0; cell <= font->lastCell; ++cell) {
        // Filters 3 and 4 stop at cellCount, while 1 and 2 go on to lastCell.
        if (p.filter >= 3 && cell >= font->cellCount) break;
        const int g = font->CellToGlyphIndex(cell);
        if (g < 0 || g >= font->GlyphCount()) continue;
        // Filters 1 and 2 keep the selected glyphs; with nothing selected each cell's glyph
        // passes.
        if (p.filter <= 2 && !chosen.empty() && std::find(chosen.begin(), chosen.end(), g) == chosen.end()) continue;
        // Glyph 37 sets bit 5 of word 1. A glyph found in two cells sets the same bit twice, which
        // changes nothing.
        set_[size_t(g) / 32] |= 1u << (g % 32);
      }
      // The record points into this panel, so the set must stay as it is until the job below has
      // ended.
      p.selection = &set_;
    }
    CKerningPrint job;
    job.params = params;
    job.SetItemCount(1);
    job.PrintWithDialog(GetParent());
  }
  // The glyphs of the font window's selected cells (empty: every cell).
  std::vector<int32_t> selectedGlyphs;

 private:
  int32_t filter_ = 0, sort_ = 0, rtl_ = 0, images_ = 1, members_ = 1, classes_ = 1;
  std::vector<uint32_t> set_;
};

// Font sample -------------------------------------------------------------------

class CPrint_Sample : public CPrint_Core {
 public:
  explicit CPrint_Sample(AFXHost* parent) : CPrint_Core(kPrintTypeFontSample, parent) {}
  PreviewPrintParams& P() { return *static_cast<PreviewPrintParams*>(params); }
  void DoDataExchange(CDataExchange* dx) override {
    PANELSETTINGS& s = Settings();
    // The exchange works on string objects, so the settings are copied in here and copied back
    // further down when it is saving.
    CRefString text(s.sampleText.c_str()), size(s.sampleSize.c_str());
    DDX_Control(dx, 2173, sizeBox_);
    DDX_Text(dx, 2181, text);
    DDX_Text(dx, 2173, size);
    DDX_Value(dx, 1474, s.kerning);
    DDX_Value(dx, 1475, s.showKerning);
    DDX_Value(dx, 1473, s.metrics);
    DDX_Value(dx, 1476, s.underline);
    DDX_Value(dx, 1477, s.wrap);
    DDX_Value(dx, 1478, s.rtl);
    DDX_Value(dx, 2183, s.drawnGlyphs);
    if (dx->m_bSaveAndValidate) {
      s.sampleText = text.c_str();
      s.sampleSize = size.c_str();
    }
  }
  static int32_t SizeOf(const std::string& text) {
    int size = 0;
    // Reads the leading whole number: "12.5" gives 12, while "abc", "0" and an empty field give
    // 48.
    return std::sscanf(text.c_str(), " %d", &size) == 1 && size > 0 ? size : 48;
  }
  uint32_t Flags() {
    const PANELSETTINGS& s = Settings();
    // Kerning values are flagged just together with kerning, since DrawPageBody shows them when
    // both bits are set. The default settings give 0x41: kerning and wrapping.
    return (s.kerning ? 1u : 0u) | (s.kerning && s.showKerning ? 2u : 0u) | (s.metrics ? 4u : 0u) |
           (s.underline ? 8u : 0u) | (s.drawnGlyphs ? 0u : 16u) | (s.wrap ? 0x40u : 0u) | (s.rtl ? 0x100u : 0u);
  }
  void MakeDefaultParams() override {
    PreviewPrintParams& p = OwnRecord<PreviewPrintParams>(*this);
    p.font = CurrentFont();
    p.options = 256;
    // The copy is made before its pointer is taken, and it lives in the process-wide settings, so
    // the record's text remains valid after the panel is gone.
    CopyText(Settings().sampleCopy, Settings().sampleText);
    p.text = Settings().sampleCopy.c_str();
    p.flags = Flags();
    p.pointSize = SizeOf(Settings().sampleSize);
  }
  void LoadSettings() override {
    PANELSETTINGS& s = Settings();
    const PreviewPrintParams& p = P();
    // A record without text leaves the last text in the field.
    if (p.text) s.sampleText = p.text;
    s.kerning = p.flags & 1 ? 1 : 0;
    s.showKerning = p.flags & 2 ? 1 : 0;
    s.metrics = p.flags & 4 ? 1 : 0;
    s.underline = p.flags & 8 ? 1 : 0;
    s.drawnGlyphs = p.flags & 16 ? 0 : 1;
    s.wrap = p.flags & 0x40 ? 1 : 0;
    s.rtl = p.flags & 0x100 ? 1 : 0;
    // A size of 0 or less in the record is shown as 48, the same fallback SizeOf uses.
    s.sampleSize = std::to_string(p.pointSize > 0 ? p.pointSize : 48);
  }
  void StoreSettings() override {
    PreviewPrintParams& p = P();
    p.options = 256;
    // A record handed in by the caller also ends up pointing at the shared copy, and no longer at
    // the text it came with.
    CopyText(Settings().sampleCopy, Settings().sampleText);
    p.text = Settings().sampleCopy.c_str();
    p.flags = Flags();
    p.pointSize = SizeOf(Settings().sampleSize);
  }
  void UpdateControls() override { Enable(this, 1475, Settings().kerning != 0); }
  int OnInitDialog() override {
    // The preview has to exist first, as the base call fills the controls and updates the preview
    // on the way.
    preview_ = PlacePreview<CFontPreview>(*this, kTextPreviewPlace);
    // This call runs the exchange that attaches sizeBox_ to its control, so the sizes can be added
    // just after it.
    const int r = CPrint_Core::OnInitDialog();
    // The sizes offered; any other can be typed.
    if (sizeBox_.GetPane())
      for (const char* size : {"9", "10", "12", "14", "18", "24", "36", "48", "72", "96", "144"})
        sizeBox_.AddString(size);
    return r;
  }
  void UpdatePreview() override {
    if (!preview_) return;
    const PANELSETTINGS& s = Settings();
    // Both switches go in before ShowText sets the text.
    preview_->showUnderline = s.underline;
    preview_->previewRendering = s.drawnGlyphs;
    ShowText(preview_.get(), P().font, s.sampleText, s.kerning != 0, s.rtl != 0);
  }
  void Print() override {
    CPreviewPrint job;
    job.params = params;
    // The job lays its own text out into pages, so it runs as a single item.
    job.SetItemCount(1);
    job.PrintWithDialog(GetParent());
  }

 private:
  std::unique_ptr<CFontPreview> preview_;
  CComboBox sizeBox_;
};

// Font waterfall ----------------------------------------------------------------

class CPrint_SampleWaterfall : public CPrint_Core {
 public:
  explicit CPrint_SampleWaterfall(AFXHost* parent) : CPrint_Core(kPrintTypeFontWaterfall, parent) {}
  SamplePrintParams& P() { return *static_cast<SamplePrintParams*>(params); }
  void DoDataExchange(CDataExchange* dx) override {
    PANELSETTINGS& s = Settings();
    CRefString text(s.waterfallText.c_str()), sizes(s.waterfallSizes.c_str());
    DDX_Text(dx, 2181, text);
    DDX_Text(dx, 2186, sizes);
    DDX_Value(dx, 1474, s.waterfallKerning);
    DDX_Value(dx, 1478, s.waterfallRtl);
    DDX_Value(dx, 1475, s.waterfallLabels);
    if (dx->m_bSaveAndValidate) {
      s.waterfallText = text.c_str();
      s.waterfallSizes = sizes.c_str();
    }
  }
  uint32_t Flags() {
    const PANELSETTINGS& s = Settings();
    // Bit 2 is set whatever the panel says; the default settings give 3, that bit and kerning.
    return 2u | (s.waterfallKerning ? 1u : 0u) | (s.waterfallRtl ? 0x100u : 0u) | (s.waterfallLabels ? 4u : 0u);
  }
  void MakeDefaultParams() override {
    SamplePrintParams& p = OwnRecord<SamplePrintParams>(*this);
    p.font = CurrentFont();
    // Right to left and labels follow the panel's settings too.
    p.flags = Flags();
    CopyText(Settings().waterfallCopy, Settings().waterfallText);
    p.text = Settings().waterfallCopy.c_str();
    CopySizes(p.sizes, Settings().waterfallSizes);
  }
  void LoadSettings() override {
    PANELSETTINGS& s = Settings();
    const SamplePrintParams& p = P();
    // Here a record without text empties the field, while one without sizes keeps the last sizes.
    s.waterfallText = p.text ? p.text : "";
    if (p.sizes[0]) s.waterfallSizes = p.sizes;
    s.waterfallKerning = p.flags & 1 ? 1 : 0;
    s.waterfallRtl = p.flags & 0x100 ? 1 : 0;
    s.waterfallLabels = p.flags & 4 ? 1 : 0;
  }
  void StoreSettings() override {
    SamplePrintParams& p = P();
    // Copied again before the pointer is taken, for the same reason as in the font sample.
    CopyText(Settings().waterfallCopy, Settings().waterfallText);
    p.text = Settings().waterfallCopy.c_str();
    CopySizes(p.sizes, Settings().waterfallSizes);
    p.flags = Flags();
  }
  int OnInitDialog() override {
    // Placed before the base call, which already updates it.
    preview_ = PlacePreview<CFontPreview>(*this, kTextPreviewPlace);
    return CPrint_Core::OnInitDialog();
  }
  void UpdatePreview() override {
    const PANELSETTINGS& s = Settings();
    ShowText(preview_.get(), P().font, s.waterfallText, s.waterfallKerning != 0, s.waterfallRtl != 0);
  }
  void Print() override {
    CSamplePrint job;
    job.params = params;
    job.SetItemCount(1);
    job.PrintWithDialog(GetParent());
  }

 private:
  std::unique_ptr<CFontPreview> preview_;
};

// Glyph sample ------------------------------------------------------------------

class CPrint_Glyph : public CPrint_Core {
 public:
  explicit CPrint_Glyph(AFXHost* parent) : CPrint_Core(kPrintTypeGlyph, parent) {}
  GlyphPrintParams& P() { return *static_cast<GlyphPrintParams*>(params); }
  void DoDataExchange(CDataExchange* dx) override {
    PANELSETTINGS& s = Settings();
    CRefString name(s.glyphName.c_str()), string(s.glyphString.c_str());
    DDX_Radio(dx, 1473, s.glyphMode);
    DDX_Text(dx, 2174, name);
    DDX_Text(dx, 2296, string);
    DDX_Radio(dx, 2171, s.area);
    DDX_Value(dx, 2177, s.option1);
    DDX_Value(dx, 2178, s.option4000000);
    DDX_Value(dx, 2179, s.option10000);
    DDX_Value(dx, 2180, s.option100);
    DDX_Value(dx, 2181, s.option800);
    if (dx->m_bSaveAndValidate) {
      // Switching to a string while it is empty starts it with the glyph.
      if (s.glyphMode == 1 && std::string(string.c_str()).empty() && !std::string(name.c_str()).empty())
        string = ("/" + std::string(name.c_str())).c_str();
      // Written back after the step above, so a glyph named A that starts the string is kept as
      // "/A".
      s.glyphName = name.c_str();
      s.glyphString = string.c_str();
    }
  }
  uint32_t Options() {
    const PANELSETTINGS& s = Settings();
    // The second switch counts just together with the first, in step with its control, which is
    // disabled otherwise. The default settings give 1.
    return (s.option1 ? 0x1u : 0u) | (s.option1 && s.option4000000 ? 0x4000000u : 0u) |
           (s.option10000 ? 0x10000u : 0u) | (s.option100 ? 0x100u : 0u) | (s.option800 ? 0x800u : 0u);
  }
  void MakeDefaultParams() override {
    GlyphPrintParams& p = OwnRecord<GlyphPrintParams>(*this);
    p.font = CurrentFont();
    p.options = Options();
    // -1 when there is no font or it has no glyphs.
    p.glyph = DefaultGlyph(p.font);
  }
  void LoadSettings() override {
    PANELSETTINGS& s = Settings();
    const GlyphPrintParams& p = P();
    s.option1 = p.options & 0x1 ? 1 : 0;
    s.option4000000 = p.options & 0x4000000 ? 1 : 0;
    s.option10000 = p.options & 0x10000 ? 1 : 0;
    s.option100 = p.options & 0x100 ? 1 : 0;
    s.option800 = p.options & 0x800 ? 1 : 0;
    // Bit 512 says that the record carries a window area; its corners must also be in order, or
    // the panel shows the glyph's own area.
    const bool window = (p.areaFlags & 512) && p.windowArea[0] <= p.windowArea[2] && p.windowArea[1] <= p.windowArea[3];
    s.area = window && (p.areaFlags & 1) ? 1 : 0;
    const std::string name = GlyphName(p.font, p.glyph);
    if (!name.empty()) s.glyphName = name;
  }
  void StoreSettings() override {
    GlyphPrintParams& p = P();
    PANELSETTINGS& s = Settings();
    const int g = GlyphByName(p.font, s.glyphName);
    // An unknown name leaves the record's glyph as it was.
    if (g >= 0) p.glyph = g;
    p.options = Options();
    p.stringMode = s.glyphMode;
    // In glyph mode the copy stays empty, and the record still gets a valid pointer to an empty
    // string.
    s.glyphCopy.clear();
    // An empty string in string mode prints an A.
    if (s.glyphMode) CopyText(s.glyphCopy, s.glyphString.empty() ? std::string("A") : s.glyphString);
    p.string = s.glyphCopy.c_str();
    // The window's area must have some width and height to be printed; otherwise the area around
    // the glyph is worked out.
    const bool window = (p.areaFlags & 512) && p.windowArea[0] < p.windowArea[2] && p.windowArea[1] < p.windowArea[3];
    if (s.area == 1 && window) {
      p.areaFlags |= 1;
      std::copy(p.windowArea, p.windowArea + 4, p.printArea);
      return;
    }
    p.areaFlags &= ~1u;
    // The glyph's box grown by a tenth of the em, then widened to hold the
    // origin, the advance and the em's height.
    const int32_t upm = p.font ? p.font->UnitsPerEm() : 1000;
    const int32_t tenth = upm / 10;
    const GLYPH* glyph = p.font && p.glyph >= 0 && p.glyph < p.font->GlyphCount() ? p.font->GetGlyph(p.glyph) : nullptr;
    // Left, lower, right and upper edge in font units. The right and upper edge start below the
    // others to mark an empty box, which the code further down sets to 0.
    int32_t box[4] = {0, 0, -1, -1};
    // Half an em stands in for the advance when there is no glyph.
    int32_t advance = upm / 2;
    if (glyph) {
      __RECT<short> b;
      // A negative layer, the blend, is measured on layer 0.
      glyph->GetBoundingBox(std::max(0, p.layer), &b, p.font->glyphs);
      if (!b.IsEmpty())
        box[0] = b.left - tenth, box[1] = b.top - tenth, box[2] = b.right + tenth, box[3] = b.bottom + tenth;
      // The low 16 bits hold the signed advance: 0xFFF6 means -10.
      advance = int32_t(int16_t(glyph->GetAdvance(std::max(0, p.layer), nullptr) & 0xFFFF));
    }
    const OPTIONS& o = DefaultOptions();
    if (box[0] > box[2]) box[0] = box[2] = 0;
    if (box[1] > box[3]) box[1] = box[3] = 0;
    // With 1000 units per em, a glyph 50 to 550 wide and an advance of 600, the grown box runs
    // from -50 to 650; the origin widens it to -100 and the advance to 700.
    box[0] = std::min(box[0], -tenth);
    box[1] = std::min(box[1], 0);
    box[2] = std::max(box[2], -tenth);
    box[3] = std::max(box[3], 0);
    // The left edge is tested against the advance too, so that a negative advance still falls
    // inside.
    box[0] = std::min(box[0], advance + tenth);
    box[2] = std::max(box[2], advance + tenth);
    // The two options are thousandths of the em: -250 at 2048 units per em gives -512.
    box[1] = std::min(box[1], upm * o.FitDescender / 1000);
    box[3] = std::max(box[3], upm * o.FitAscender / 1000);
    std::copy(box, box + 4, p.printArea);
  }
  void UpdateControls() override {
    const PANELSETTINGS& s = Settings();
    Enable(this, 2178, s.option1 != 0);
    const GlyphPrintParams& p = P();
    // The second area choice is open just when the record carries a window area.
    Enable(this, 2172, (p.areaFlags & 512) != 0);
    // The two fields share one place, so one is shown as the other is hidden.
    Show(this, 2174, s.glyphMode == 0);
    Show(this, 2296, s.glyphMode == 1);
    if (FindChildPane(2297))
      SetDlgItemText(
          2297,
          PrintText(s.glyphMode ? "IDSD_ENTER_A_STRING_OF_GLYPHS_TO_PRINT" : "IDSD_SELECT_GLYPH_TO_PRINT").c_str());
  }
  int OnInitDialog() override {
    preview_ = PlacePreview<CSampleWnd>(*this, kGlyphPreviewPlace);
    // The string's field takes the place of the name's, which it replaces.
    LPane* name = FindChildPane(2174);
    LPane* string = FindChildPane(2296);
    if (name && string) {
      SPoint32 at, from;
      name->GetFrameLocation(at);
      string->GetFrameLocation(from);
      // Moves by the difference of the two positions, so the layout may keep the fields apart.
      string->MoveBy(at.h - from.h, at.v - from.v, false);
    }
    return CPrint_Core::OnInitDialog();
  }
  // The named glyph, or the first glyph of the string.
  void UpdatePreview() override {
    if (!preview_) return;
    const PANELSETTINGS& s = Settings();
    FONT* font = P().font;
    int glyph = GlyphByName(font, s.glyphName);
    if (s.glyphMode == 1) {
      // A string that does not decode or holds no glyph shows none, and not the named glyph.
      glyph = -1;
      std::u32string wide;
      // Cut to the length StoreSettings keeps, so the preview reads the same text as the print.
      if (font && vx::DecodeUtf8(std::string(vx::Utf8Prefix(s.glyphString, kTextBuffer - 1)), wide)) {
        int first = -1;
        if (font->ParseGlyphText(&first, 1, wide.c_str(), nullptr, -1, 0) > 0) glyph = first;
      }
    }
    ShowGlyph(preview_.get(), font, glyph);
  }
  void Print() override {
    CGlyphPrint job;
    job.params = params;
    job.SetItemCount(1);
    job.PrintWithDialog(GetParent());
  }

 private:
  std::unique_ptr<CSampleWnd> preview_;
};

// Glyph waterfall ---------------------------------------------------------------

class CPrint_Waterfall : public CPrint_Core {
 public:
  explicit CPrint_Waterfall(AFXHost* parent) : CPrint_Core(kPrintTypeGlyphWaterfall, parent) {}
  SamplePrintParams& P() { return *static_cast<SamplePrintParams*>(params); }
  void DoDataExchange(CDataExchange* dx) override {
    PANELSETTINGS& s = Settings();
    // The name belongs to this panel while the sizes are shared settings, so a name typed here
    // does not change the glyph sample's.
    CRefString name(name_.c_str()), sizes(s.glyphWaterfallSizes.c_str());
    DDX_Text(dx, 2174, name);
    DDX_Text(dx, 2186, sizes);
    if (dx->m_bSaveAndValidate) {
      name_ = name.c_str();
      s.glyphWaterfallSizes = sizes.c_str();
    }
  }
  void MakeDefaultParams() override {
    SamplePrintParams& p = OwnRecord<SamplePrintParams>(*this);
    p.font = CurrentFont();
    p.glyph = DefaultGlyph(p.font);
    CopySizes(p.sizes, Settings().glyphWaterfallSizes);
    p.flags = 0;
  }
  void LoadSettings() override {
    const SamplePrintParams& p = P();
    // Taken from the record even when empty, unlike the sizes below, which an empty record leaves
    // alone.
    name_ = GlyphName(p.font, p.glyph);
    if (p.sizes[0]) Settings().glyphWaterfallSizes = p.sizes;
  }
  void StoreSettings() override {
    SamplePrintParams& p = P();
    CopySizes(p.sizes, Settings().glyphWaterfallSizes);
    const int g = GlyphByName(p.font, name_);
    if (g >= 0) p.glyph = g;
    p.flags = 0;
  }
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == (kMsgControlNotify | 2187u)) {
      // The preview sizes of the preferences.
      UpdateData(true);
      // The fields were read just before, so a typed name is not lost when they are filled again
      // with these sizes.
      Settings().glyphWaterfallSizes = DefaultOptions().PreviewPointSize;
      UpdateData(false);
      return 0;
    }
    return CPrint_Core::WindowProc(message, wParam, lParam);
  }
  int OnInitDialog() override {
    preview_ = PlacePreview<CSampleWnd>(*this, kGlyphPreviewPlace);
    return CPrint_Core::OnInitDialog();
  }
  // An unknown name gives -1, which ShowGlyph passes on as no glyph.
  void UpdatePreview() override { ShowGlyph(preview_.get(), P().font, GlyphByName(P().font, name_)); }

 private:
  std::string name_;
  std::unique_ptr<CSampleWnd> preview_;
};

// The caller owns the new panel and has to set its params before it is shown, since its first load
// reads the record.
CPrint_Core* CreatePanel(int32_t type, AFXHost* parent) {
  switch (type) {
    case kPrintTypeFontTable:
      return new CPrint_Font(parent);
    case kPrintTypeGlyphList:
      return new CPrint_Report(parent);
    case kPrintTypeFontSample:
      return new CPrint_Sample(parent);
    case kPrintTypeFontWaterfall:
      return new CPrint_SampleWaterfall(parent);
    case kPrintTypeGlyph:
      return new CPrint_Glyph(parent);
    case kPrintTypeGlyphWaterfall:
      return new CPrint_Waterfall(parent);
    case kPrintTypeKerning:
      return new CPrint_Kerning(parent);
    default:
      return nullptr;
  }
}

// In the order of kTypes; one index serves both tables.
const char* const kTypeKeys[CPrintingDlg::kTypeCount] = {
    "IDSD_FONT_TABLE",   "IDSD_GLYPH_LIST",      "IDSD_FONT_SAMPLE_PRINT",   "IDSD_FONT_WATERFALL",
    "IDSD_GLYPH_SAMPLE", "IDSD_GLYPH_WATERFALL", "IDSD_KERNING_TABLE_BUTTON"};

}  // namespace

// The order of the bar's buttons and of panels_ as well, and the meaning of shownIndex. A new type
// also needs a case in CreatePanel, its key in kTypeKeys and a higher kTypeCount.
const int32_t CPrintingDlg::kTypes[kTypeCount] = {
    kPrintTypeFontTable, kPrintTypeGlyphList,      kPrintTypeFontSample, kPrintTypeFontWaterfall,
    kPrintTypeGlyph,     kPrintTypeGlyphWaterfall, kPrintTypeKerning};

// The text copies are replaced too, so a record filled earlier must not be read through its text
// pointer afterwards.
void ResetPrintPanelSettings() { Settings() = PANELSETTINGS(); }

// A reference to the stored value, which may be set to anything; ShownIndex clamps it when the
// dialog reads it.
int& PrintDialogShownIndex() { return Settings().shownIndex; }

// The panels ----------------------------------------------------------------------

CPrint_Core::CPrint_Core(int32_t type, AFXHost* parent) : CPanelDlg(30000 + type, parent), type(type) {}

CPrint_Core::~CPrint_Core() = default;

int CPrint_Core::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // The panel's title is the dialog's caption, not a line of its own.
  if (LPane* title = FindChildPane(kPanelCaption)) title->Hide();
  // Record to settings, settings to controls, then the enabled states that depend on them; a
  // different order would show the values of an earlier dialog.
  LoadSettings();
  UpdateData(false);
  UpdateControls();
  return 1;
}

LRESULT CPrint_Core::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The base handles the message first, so the controls are up to date when they are read below.
  const LRESULT result = CPanelDlg::WindowProc(message, wParam, lParam);
  // The upper half of a message tells its kind and the lower half the control, so one test covers
  // notices from many controls.
  const uint32_t kind = message & 0xFFFF0000u, id = message & 0xFFFFu;
  // Not for the changes the exchange itself makes while it fills the
  // controls (those would read the fields not yet filled) or that the
  // controls' update makes.
  if (initialised && !exchanging_ && (kind == kMsgControlNotify || kind == kMsgTextChanged) && id != 900 && id != 901 &&
      id != uint32_t(kPreviewID))
    UpdateData(true);
  return result;
}

int CPrint_Core::UpdateData(bool save) {
  // Filling a control sends notices that lead back here; the flag ends that recursion. Both early
  // returns count as success.
  if (!GetPane() || exchanging_) return 1;
  exchanging_ = true;
  const int ok = CPanelDlg::UpdateData(save);
  // After a save the choices may have changed which controls apply. A caller that fills the
  // controls has to call UpdateControls itself.
  if (save) UpdateControls();
  UpdatePreview();
  exchanging_ = false;
  return ok;
}

void CPrint_Core::OnOK() {
  // The panel does not end the dialog; it sends the notice of the OK button, whose role is 900, to
  // the dialog around it.
  if (GetParent()) GetParent()->SendMessage(kMsgControlNotify | 900u, 0, 0);
}

void CPrint_Core::OnCancel() {
  if (GetParent()) GetParent()->SendMessage(kMsgControlNotify | 901u, 0, 0);
}

// The dialog ----------------------------------------------------------------------

CPrintingDlg::CPrintingDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

CPrintingDlg::~CPrintingDlg() {
  for (CPrint_Core* panel : panels_) {
    // The window goes before the object that handles its messages.
    if (panel->GetPane()) panel->DestroyWindow();
    delete panel;
  }
  panels_.clear();
}

void CPrintingDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kCaption, caption); }

// Clamped on each read, so an index set from outside cannot reach past the tables.
int CPrintingDlg::ShownIndex() const { return std::clamp(Settings().shownIndex, 0, kTypeCount - 1); }

int CPrintingDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // The two buttons report as 900 and 901, the IDs the panels also send for OK and Cancel.
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  // Without a holder in the layout there is no bar, and the buttons and keys still change the
  // panel.
  if (LPane* holder = FindChildPane(kBarHolder)) {
    bar_ = std::make_unique<CBCGOutlookBar>();
    bar_->Create(this, 0, 0, holder);
    for (int i = 0; i < kTypeCount; ++i)
      bar_->AddButton(int16_t(kTypes[i]), PrintText(kTypeKeys[i]).c_str(), kTypes[i]);
  }
  int initialIndex = -1;
  for (int i = 0; i < kTypeCount; ++i) {
    CPrint_Core* panel = CreatePanel(kTypes[i], this);
    if (kTypes[i] == initialType && initialParams) {
      // The caller's record is edited in place: leaving the panel or confirming the dialog writes
      // the choices into it.
      panel->params = initialParams;
      initialIndex = i;
    } else {
      panel->MakeDefaultParams();
    }
    // Each type adds one panel in table order, so a panel's index equals its type's index in
    // kTypes.
    panels_.push_back(panel);
  }
  // The caller's type is brought to the front just when Control was held; otherwise the dialog
  // opens on the panel last shown, and the record waits on its own panel.
  if (initialIndex >= 0 && controlHeld) Settings().shownIndex = initialIndex;
  ShowType(ShownIndex());
  return 1;
}

void CPrintingDlg::ShowType(int index) {
  CPrint_Core* panel = Panel(index);
  auto* area = dynamic_cast<LMultiPanelView*>(FindChildPane(kPanelArea));
  if (!panel) {
    caption = "";
    UpdateData(false);
    return;
  }
  if (!panel->shown) {
    // A panel's window is made when it is first shown; the message that follows runs its
    // OnInitDialog, which loads the record.
    panel->CreateFromResource(panel->templateId, this, true, kPanelArea);
    panel->SendMessage(WM_INITDIALOG, 0, 0);
    if (area)
      if (auto* view = dynamic_cast<LView*>(panel->GetPane())) area->AddPanel(view);
    panel->shown = true;
  } else {
    // The window is still there from before, so it is filled again from the record; filling does
    // not update the enabled states, hence the extra call.
    panel->LoadSettings();
    panel->UpdateData(false);
    panel->UpdateControls();
  }
  if (area)
    for (uint32_t i = 1; i <= area->CountPanels(); ++i)
      if (area->GetPanel(i) == dynamic_cast<LView*>(panel->GetPane())) area->SwitchToPanel(i);
  // LeaveType hid the pane, so a panel that comes back has to be shown again.
  if (LPane* pane = panel->GetPane()) {
    pane->Enable();
    pane->Show();
  }
  if (bar_) bar_->SetChosen(kTypes[index]);
  std::string text = PrintText(kTypeKeys[index]);
  if (LPane* title = panel->FindChildPane(kPanelCaption)) {
    // A Pascal string: the first byte is the length and the text starts at the second. An empty
    // title keeps the text from the table.
    Str255 descriptor;
    title->GetDescriptor(descriptor);
    if (descriptor[0]) text.assign(reinterpret_cast<const char*>(descriptor + 1), descriptor[0]);
  }
  caption = text.c_str();
  UpdateData(false);
}

bool CPrintingDlg::LeaveType() {
  CPrint_Core* panel = Panel(ShownIndex());
  // A panel whose window was not made has nothing to read or store.
  if (!panel || !panel->shown) return true;
  // Controls to settings first, then settings to record. A failed exchange returns false, and the
  // panel stays in view.
  if (!panel->UpdateData(true)) return false;
  panel->StoreSettings();
  panel->OnHide();
  if (LPane* pane = panel->GetPane()) pane->Hide();
  return true;
}

void CPrintingDlg::SelectType(int index) {
  if (index < 0 || index >= kTypeCount || index == ShownIndex()) return;
  // This has to come before the index changes, because LeaveType finds the panel to store through
  // ShownIndex.
  if (!LeaveType()) return;
  Settings().shownIndex = index;
  ShowType(index);
}

// Adding the count keeps the remainder from going negative: with 7 types, index 0 leads to 6.
void CPrintingDlg::PreviousType() { SelectType((ShownIndex() + kTypeCount - 1) % kTypeCount); }

void CPrintingDlg::NextType() { SelectType((ShownIndex() + 1) % kTypeCount); }

void CPrintingDlg::OnOK() {
  CPrint_Core* panel = Panel(ShownIndex());
  if (panel && panel->shown) {
    // A failed exchange keeps the dialog open and prints nothing.
    if (!panel->UpdateData(true)) return;
    panel->StoreSettings();
  }
  // The print job shows its own print dialog over this one's owner.
  if (panel) panel->Print();
  // The panel and its record are needed for the print, so the dialog ends after it. It ends as
  // confirmed whatever the print dialog's outcome, since Print returns nothing.
  EndDialog(900);
}

LRESULT CPrintingDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The bar's buttons carry the print types as their commands, so the type is looked up to find
  // the panel's index.
  if ((message & 0xFFFF0000u) == kMsgCommand) {
    const int32_t command = int32_t(message & 0xFFFF);
    for (int i = 0; i < kTypeCount; ++i)
      if (kTypes[i] == command) {
        SelectType(i);
        return 0;
      }
  }
  switch (message) {
    case kMsgControlNotify | uint32_t(kPreviousButton):
      PreviousType();
      return 0;
    case kMsgControlNotify | uint32_t(kNextButton):
      NextType();
      return 0;
    default:
      break;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

int CPrintingDlg::PreTranslateMessage(MSG_RECORD* record) {
  // 0 means the key is no page key; a negative step goes back and a positive one forward.
  // Returning 1 marks the key as handled.
  if (const int32_t step = PageStepKey(record)) {
    step < 0 ? PreviousType() : NextType();
    return 1;
  }
  return AFXDialog::PreTranslateMessage(record);
}

// The main frame's print slot -------------------------------------------------------

namespace {

int32_t RunPrintDialog(AFXHost* parent, FrameDialogRecord& record) {
  CPrintingDlg dialog(parent);
  dialog.initialType = record.printType;
  dialog.initialParams = record.printParams;
  // Control counts if it was held when the record was made or is held now.
  dialog.controlHeld = record.controlHeld || (GetCurrentKeyModifiers() & kControlKey);
  // 900 when the dialog was confirmed; the answer goes into the record and is returned as well.
  record.answer = dialog.DoModal();
  return record.answer;
}

// The font sample window over the test font the main frame activated.
int32_t RunFontSample(AFXHost* parent, FrameDialogRecord& record) {
  CFontSampleDlg dialog(parent);
  dialog.font = record.font;
  dialog.fontName = record.familyName;
  dialog.displayName = record.displayName;
  // Modal, so the font and names taken from the record have to stay valid until the window closes.
  record.answer = dialog.DoModal();
  return record.answer;
}

}  // namespace

// Connects both windows to the main frame's dialog table; it has to run before the frame asks for
// either kind.
void RegisterPrintDialog() {
  RegisterFrameDialog(FrameDialogKind::kPrint, RunPrintDialog);
  RegisterFrameDialog(FrameDialogKind::kFontSample, RunFontSample);
}
