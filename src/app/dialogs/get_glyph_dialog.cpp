/*
 * Finds glyphs by name, code, character, Unicode value or a measured number, and serves both a
 * simple entry dialog and a listing dialog. Without a list, OK resolves the text through
 * FindGlyphByEntry. With one, each change of a field runs UpdateData and then Search, which fills
 * matches through FindGlyphsByQuery, rebuilds the rows and refreshes the sample and buttons. The
 * dialog works on its own copy of the options, and the ways of closing handled here write it back.
 * The flag filling_ keeps the dialog's own updates from being taken for user input.
 */
#include "app/dialogs/get_glyph_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <tuple>

#include "app/dialogs/app_dialogs_state.h"
#include "app/dialogs/frame_messages.h"
#include "app/dialogs/frame_notifications.h"
#include "base/weight_vector.h"
#include "framework/settings/options.h"
#include "framework/text_list.h"
#include "framework/window_messages.h"
#include "framework/windows.h"
#include "model/encoding/encoding.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_pane.h"
#include "platform/kit/l_window.h"
#include "platform/text_encoding.h"

namespace {

enum : int32_t {
  kEntryField = 27494,
  kModePopup = 27495,
  kCreateBox = 27496,
  kComparisonPopup = 27501,
  kNumberField = 27502,
  kStatusText = 27504,
  kSelectButton = 27505,
  kMarkButton = 27506,
  kSamplePlace = 27508,
};
// The mark colour of found glyphs (red).
constexpr uint8_t kFoundMark = 245;

// A format of the program's strings with its "%d"s filled in turn.
std::string FormatCounts(const char* key, std::initializer_list<int32_t> numbers) {
  std::string format = FrameText(key), out;
  auto next = numbers.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    // Once the numbers run out, a further "%d" is copied as it stands. With 300 and 200, "%d of
    // %d" gives "300 of 200".
    if (format.compare(i, 2, "%d") == 0 && next != numbers.end()) {
      out += std::to_string(*next++);
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

// A null maker means that the listing dialog shows no sample.
GetGlyphSampleMaker& GlyphFinderSampleMaker() {
  static GetGlyphSampleMaker maker = nullptr;
  return maker;
}

GETGLYPHOPTIONS& GetGlyphOptions() { return TheAppDialogsState().getGlyph; }

// Resolves the entry to one glyph index, or -1 when the text does not parse, the mode is not
// handled or the font has no such glyph. The modes have the same meaning as criteria 0 to 3 of
// FindGlyphsByQuery, but a name must match here as FindGlyphByName defines it, with no choice of
// comparison.
int32_t FindGlyphByEntry(const FONT& font, const std::string& text, int32_t mode) {
  int index = -1;
  switch (mode) {
    case 0:
      return !text.empty() && font.FindGlyphByName(text.c_str(), &index, 1) ? index : -1;
    case 1: {
      int code = -1;
      // The number is a cell, not a glyph index, so it still goes through CellToGlyphIndex. Text
      // after the digits is ignored: "65abc" reads as 65.
      if (std::sscanf(text.c_str(), "%d", &code) != 1 || code < 0) return -1;
      return font.GetGlyph(font.CellToGlyphIndex(code)) ? font.CellToGlyphIndex(code) : -1;
    }
    case 2: {
      char32_t c = 0;
      if (vx::DecodeUtf8Char(text, c) == 0) return -1;
      // Only the first character of the text counts. In a font that is not Unicode mapped its code
      // is taken as a cell number.
      const int g = font.IsUnicodeMapped() ? font.FindGlyphByUnicode(uint32_t(c)) : font.CellToGlyphIndex(int(c));
      return font.GetGlyph(g) ? g : -1;
    }
    case 3: {
      unsigned value = 0;
      // Reads hexadecimal with or without a "0x" prefix, so "41" and "0x41" both give 65.
      if (std::sscanf(text.c_str(), "%x", &value) != 1) return -1;
      const int g = font.FindGlyphByUnicode(value);
      return font.GetGlyph(g) ? g : -1;
    }
    default:
      return -1;
  }
}

// The position of a key in the returned list is the comparison number that FindGlyphsByQuery
// tests. Reordering a list therefore changes what a search does, and NameMatches or the numeric
// test must change with it.
std::vector<const char*> GlyphComparisonKeys(int32_t criterion) {
  switch (criterion) {
    case 0:
      return {"IDS_GG_BEGINS_WIDTH", "IDS_GG_EQUALS_TO",  "IDS_GG_LESS_THAN",
              "IDS_GG_MORE_THAN",    "IDS_GG_ENDS_WIDTH", "IDS_GG_CONTAINS"};
    case 1:
    case 2:
      return {"IDS_GG_EQUALS_TO"};
    case 3:
      return {"IDS_GG_BEGINS_WIDTH", "IDS_GG_EQUALS_TO"};
    default:
      return {"IDS_GG_EQUALS_TO", "IDS_GG_LESS_THAN", "IDS_GG_MORE_THAN"};
  }
}

namespace {

// The Unicode value of a name in the program's name table, 0xFFFF unknown.
int32_t TableUnicode(const char* name) {
  const int u = name && *name && NAMETABLE::global ? NAMETABLE::global->UnicodeForName(name) : -1;
  return u < 0 ? 0xFFFF : u;
}

// The comparison numbers are the positions in the name list of GlyphComparisonKeys: begins,
// equals, less, more, ends, contains. Case matters, and less and more follow byte order, so "Z"
// comes before "a".
bool NameMatches(const char* name, const std::string& text, int32_t comparison) {
  const size_t length = std::strlen(name);
  switch (comparison) {
    case 0:
      return std::strncmp(name, text.c_str(), text.size()) == 0;
    case 1:
      return std::strcmp(name, text.c_str()) == 0;
    case 2:
      return std::strcmp(name, text.c_str()) < 0;
    case 3:
      return std::strcmp(name, text.c_str()) > 0;
    case 4:
      // The length test comes first, since a name shorter than the text would put the start of the
      // comparison before the name.
      return length >= text.size() && std::memcmp(name + length - text.size(), text.data(), text.size()) == 0;
    case 5:
      return std::strstr(name, text.c_str()) != nullptr;
    default:
      return false;
  }
}

// The advance width at the weights. A shown mask's own width, with mask
// metrics asked for: the glyph's when the mask brought its metrics in,
// else the width kept with the mask (none kept: the glyph's).
int32_t AdvanceAt(const GLYPH& glyph, const WEIGHTVECTOR& weights, bool maskMetrics) {
  if (maskMetrics && glyph.maskShown && !glyph.maskWithMetrics && glyph.maskMetrics[0][0] != GLYPH::kMaskMetricsUnset)
    return weights.BlendX(&glyph.maskMetrics[0][0], 4);
  return PackedX(glyph.GetAdvance(-1, &weights));
}

// The number a numeric criterion measures on the glyph.
int32_t MeasureGlyph(const FONT& font, const GLYPH& glyph, int32_t index, const GLYPHQUERY& query) {
  // Weights for more masters than the glyph has (a font of other
  // masters) measure master 0.
  static const WEIGHTVECTOR kMasterZero;
  const WEIGHTVECTOR& weights = query.weights && query.weights->count <= glyph.layers ? *query.weights : kMasterZero;
  switch (query.criterion) {
    case 4:
      return AdvanceAt(glyph, weights, query.maskMetrics);
    case 5:
    case 6: {
      __RECT<short> box;
      box.SetEmpty();
      DRAWPARAMS params(-1, &weights, 0, nullptr, 1);
      glyph.GetBoxWithComponents(&params, &box, font.glyphs, 0, 0);
      // A glyph without an outline to measure counts as 0, so a search for 0 finds it too.
      if (box.IsEmpty()) return 0;
      // Taking the smaller or larger of the two edges makes the result independent of which one
      // the rectangle calls top.
      return query.criterion == 5 ? std::min(box.top, box.bottom) : std::max(box.top, box.bottom);
    }
    case 7:
      return glyph.components ? int32_t(glyph.components->count) : 0;
    default:
      return index;
  }
}

}  // namespace

// Criteria 1 and 2 lead to one glyph at most and return early; the others scan the font and sort
// what they find. In the result, glyphs and values are parallel arrays, and reference is the
// Unicode value that the query itself stands for. An empty accept function lets each existing
// glyph through.
GLYPHMATCHES FindGlyphsByQuery(const FONT& font, const GLYPHQUERY& query, const std::function<bool(int32_t)>& accept) {
  GLYPHMATCHES found;
  const int32_t criterion = query.criterion;
  const bool textual = criterion >= 0 && criterion <= 3;
  // An empty text must stop here, because as a prefix it would match every name. The numeric
  // criteria do not use the text.
  if (criterion < 0 || criterion >= kGlyphCriteria || (textual && query.text.empty())) return found;
  const std::string text = query.text.substr(0, 255);
  const auto accepted = [&](int32_t g) { return g >= 0 && font.GetGlyph(g) && (!accept || accept(g)); };

  if (criterion == 1 || criterion == 2) {
    int32_t code = -1;
    if (criterion == 1) {
      if (std::sscanf(text.c_str(), "%d", &code) != 1 || code < 0) return found;
    } else {
      char32_t c = 0;
      if (vx::DecodeUtf8Char(text, c) == 0) return found;
      code = int32_t(c);
    }
    const int32_t g = criterion == 1 ? font.CellToGlyphIndex(code) : font.GlyphIndexForCharCode(uint32_t(code));
    if (font.IsUnicodeMapped()) {
      // A cell without a code gives 0xFFFF, the same mark for unknown that TableUnicode uses.
      const uint32_t u = font.GetCellCode(code);
      found.reference = u == 0xFFFFFFFFu ? 0xFFFF : int32_t(u);
    } else if (font.encoding && code <= 255) {
      found.reference = TableUnicode(font.encoding->GetName(code));
    }
    if (accepted(g)) {
      found.glyphs.push_back(g);
      found.values.push_back(found.reference);
    }
    return found;
  }

  // The Unicode prefix: n typed digits cover 16^(4 - n) values.
  unsigned typed = 0;
  // Starting with low above high makes an empty range, which stays so for texts longer than four
  // characters.
  uint32_t low = 1, high = 0;
  if (criterion == 3) {
    if (std::sscanf(text.c_str(), "%x", &typed) != 1) return found;
    if (text.size() <= 4) {
      // For "41" the span is 256, so the range is 0x4100 to 0x41FF. For "0041" the span is 1 and
      // only 0x0041 fits. The size limit above keeps the shift from going negative.
      const uint32_t span = 1u << (4 * (4 - text.size()));
      low = typed * span;
      high = low + span - 1;
    }
    // The middle of the range stands for the prefix: "41" gives 0x417F.
    found.reference = low <= high ? int32_t(low + (high - low) / 2) : 0xFFFF;
  } else if (criterion == 0) {
    found.reference = TableUnicode(text.c_str());
  }

  for (int32_t g = 0; g < font.GlyphCount(); ++g) {
    const GLYPH* glyph = font.GetGlyph(g);
    if (!glyph || !accepted(g)) continue;
    if (criterion == 0) {
      if (!NameMatches(glyph->name ? glyph->name : "", text, query.comparison)) continue;
      found.glyphs.push_back(g);
      // -1 marks a glyph without a Unicode value; Search shows it as "...".
      found.values.push_back(glyph->UnicodeCount() > 0 ? int32_t(glyph->GetUnicode(0)) : -1);
    } else if (criterion == 3) {
      for (int i = 0; i < glyph->UnicodeCount(); ++i) {
        const uint32_t u = glyph->GetUnicode(i);
        bool match = false;
        // The exact comparison uses the typed number, so "41" means U+0041 here, while as a prefix
        // it means the range from U+4100.
        if (query.comparison == 1) {
          match = u == typed;
        } else if (u < 0x10000) {
          match = u >= low && u <= high;
        } else {
          // Values above 0xFFFF have more than four digits, so the range does not fit them and
          // their digits are compared instead: "1F6" finds U+1F600.
          char hex[16];
          std::snprintf(hex, sizeof hex, "%X", u);
          match = strncasecmp(hex, text.c_str(), text.size()) == 0;
        }
        if (match) {
          found.glyphs.push_back(g);
          found.values.push_back(int32_t(u));
          // A glyph with several matching values is listed once, under the first of them.
          break;
        }
      }
    } else {
      const int32_t value = MeasureGlyph(font, *glyph, g, query);
      // These numbers follow the shorter numeric list of GlyphComparisonKeys, not the one for
      // names: 0 equals, 1 less, 2 more.
      const bool match = query.comparison == 0   ? value == query.number
                         : query.comparison == 1 ? value < query.number
                         : query.comparison == 2 ? value > query.number
                                                 : false;
      if (!match) continue;
      found.glyphs.push_back(g);
      found.values.push_back(value);
    }
  }

  if (found.glyphs.size() > 1) {
    // Sorting an index array lets both parallel arrays take the same order. Glyphs {7, 3} with
    // values {600, 500} give the order {1, 0}, hence {3, 7} and {500, 600}. The sort is stable, so
    // ties stay in glyph order.
    std::vector<size_t> order(found.glyphs.size());
    std::iota(order.begin(), order.end(), size_t(0));
    if (criterion == 0) {
      const auto name = [&](size_t i) {
        const char* n = font.GetGlyph(found.glyphs[i])->name;
        return n ? n : "";
      };
      std::stable_sort(order.begin(), order.end(),
                       [&](size_t a, size_t b) { return std::strcmp(name(a), name(b)) < 0; });
    } else {
      std::stable_sort(order.begin(), order.end(),
                       [&](size_t a, size_t b) { return found.values[a] < found.values[b]; });
    }
    GLYPHMATCHES sorted;
    sorted.reference = found.reference;
    for (size_t i : order) {
      sorted.glyphs.push_back(found.glyphs[i]);
      sorted.values.push_back(found.values[i]);
    }
    found = std::move(sorted);
  }
  return found;
}

CGetGlyphDlg::CGetGlyphDlg(AFXHost* parent) : CGetGlyphDlg(27493, parent) {}

CGetGlyphDlg::CGetGlyphDlg(int32_t layout, AFXHost* parent)
    : CFontCommandDialog(layout, parent), options(GetGlyphOptions()) {
  // The preference overrides the kept options here, so clearing create in SelectFound or MarkFound
  // does not carry over to the next dialog.
  options.create = AfxGetOptionsOrDefaults().CreateUnexistingCharacters;
}

CGetGlyphDlg::~CGetGlyphDlg() = default;

void CGetGlyphDlg::DoDataExchange(CDataExchange* dx) {
  // The controls are bound once, although the exchange runs at each UpdateData. From then on
  // bound_ tells the other methods that the list exists.
  if (!bound_ && HasList()) {
    DDX_Control(dx, kResultList, list_);
    DDX_Control(dx, kComparisonPopup, comparisons_);
    bound_ = true;
  }
  DDX_CFText(dx, kEntryField, text);
  DDX_Radio(dx, kModePopup, options.mode);
  DDX_Value(dx, kCreateBox, options.create);
  if (!bound_) return;
  if (dx->m_bSaveAndValidate) {
    // No selection reads as -1 and is taken as the first comparison.
    options.comparison = std::max(0, comparisons_.GetCurSel());
    // A number that does not read leaves the last one (and its result).
    int32_t number = 0;
    if (std::sscanf(PaneText(kNumberField).c_str(), "%d", &number) == 1) options.number = number;
    // Reading the label back keeps status equal to what is shown, so a later exchange towards the
    // controls does not bring back an older text.
    status = PaneText(kStatusText);
  } else {
    comparisons_.SetCurSel(options.comparison);
    if (LPane* field = FindChildPane(kNumberField)) field->SetText(std::to_string(options.number));
    if (LPane* label = FindChildPane(kStatusText)) label->SetText(status);
  }
}

void CGetGlyphDlg::EnableShown(int32_t id, bool on) {
  EnableDlgItem(id, on);
  if (LPane* pane = FindChildPane(id)) pane->Refresh();
}

std::string CGetGlyphDlg::PaneText(int32_t id) {
  LPane* pane = FindChildPane(id);
  return pane ? pane->GetText() : std::string();
}

int CGetGlyphDlg::OnInitDialog() {
  CFontCommandDialog::OnInitDialog();
  if (!mayCreate)
    if (LPane* box = FindChildPane(kCreateBox)) box->Disable();
  if (HasList()) {
    UpdateData(false);
    // Selecting and marking need a font window, and they are withheld along with creation.
    const bool buttons = fontWindowPresent && mayCreate;
    for (int32_t id : {kSelectButton, kMarkButton}) ShowDlgItem(id, buttons ? 5 : 0);
    if (!mayCreate) ShowDlgItem(kCreateBox, 0);
    // Picture buttons with their tips.
    static const std::tuple<int32_t, int16_t, const char*> kPictureButtons[] = {
        {kSelectButton, 3521, "IDSD_SELECT_GLYPHS_IN_THE_LIST"},
        {kMarkButton, 3475, "IDSD_MARK_GLYPHS_IN_THE_LIST_WITH_RED_COLOR"},
    };
    for (const auto& [id, icon, tip] : kPictureButtons) {
      // The cast leaves a control of another kind without a picture instead of failing.
      if (auto* button = dynamic_cast<LBevelButton*>(FindChildPane(id))) button->SetContentIcon(icon);
      if (AFXHost* item = GetDlgItem(id)) item->SetToolTipText(FrameText(tip).c_str());
    }
    Rect bounds{0, 0, 0, 0};
    list_.GetClientRect(&bounds);
    // At 400 pixels the columns get 348 and 50. The minimum of 120 keeps the name column from
    // becoming negative.
    const int32_t width = std::max<int32_t>(120, bounds.right - bounds.left);
    list_.InsertColumn(0, "", 0, width - 52);
    list_.InsertColumn(1, "", 1, 50);
    if (GlyphFinderSampleMaker() && FindChildPane(kSamplePlace))
      sample_ = GlyphFinderSampleMaker()(this, kSamplePlace, font);
    // The order matters: FillComparisons settles the comparison that Search uses, and the sample
    // must exist by then because Search ends by showing the selection. The sizes come last, when
    // the controls are in place.
    FillComparisons();
    ShowCriterionFields();
    Search();
    FollowSizes();
  }
  // The entry is typed straight away.
  if (AFXHost* field = GetDlgItem(options.mode >= 4 && HasList() ? kNumberField : kEntryField)) field->SetFocus();
  return 1;
}

// Lets the person make the dialog taller (never shorter than its layout),
// and gives it the height it had when it was last closed.
void CGetGlyphDlg::FollowSizes() {
  Rect window{0, 0, 0, 0}, client{0, 0, 0, 0};
  GetWindowRect(&window);
  GetClientRect(&client);
  initialWidth_ = window.right - window.left;
  initialHeight_ = window.bottom - window.top;
  clientHeight_ = client.bottom - client.top;
  SetResizable(false, true);
  if (LWindow* own = GetWindow()) {
    HISize minimum, maximum;
    if (GetWindowResizeLimits(own->GetMacWindow(), &minimum, &maximum) == noErr) {
      // Only the minimum height is replaced; the other limits go back as they were read.
      minimum.height = clientHeight_;
      SetWindowResizeLimits(own->GetMacWindow(), &minimum, &maximum);
    }
  }
  // Set before the kept height is applied, so that OnSize takes part in that resize and moves the
  // controls.
  resizing_ = true;
  const int32_t kept = GetGlyphOptions().clientHeight;
  // The kept height is a client height, so only the difference is added to the window's. With a
  // window of 422, a client of 400 and 500 kept, the window becomes 522. A smaller or unset height
  // is ignored.
  if (kept > clientHeight_) SetWindowPos(0, 0, initialWidth_, initialHeight_ + kept - clientHeight_, 1);
}

void CGetGlyphDlg::OnSize() {
  // Until FollowSizes has run there is no height to compare with.
  if (!resizing_) return;
  Rect client{0, 0, 0, 0};
  GetClientRect(&client);
  const int32_t height = client.bottom - client.top;
  // The change is measured from the last size handled, not from the first. Going from 400 to 460
  // moves the lower controls and stretches the list by 60, and 460 becomes the next base.
  const int32_t change = height - clientHeight_;
  if (change == 0) return;
  // The controls below the list.
  static const int32_t kBelowList[] = {kStatusText, kCreateBox, kSelectButton, kMarkButton, 900, 901};
  for (int32_t id : kBelowList)
    if (LPane* pane = FindChildPane(id)) pane->MoveBy(0, change, true);
  if (LPane* list = FindChildPane(kResultList)) list->ResizeFrameBy(0, int16_t(change), true);
  clientHeight_ = height;
  // Both copies are set: the kept one so that the height survives Cancel, and the dialog's own so
  // that OK does not write the old height over it.
  options.clientHeight = GetGlyphOptions().clientHeight = height;
}

// The comparisons of the criterion; the one chosen stays when offered,
// else the Unicode criterion takes its last one and the others the first.
void CGetGlyphDlg::FillComparisons() {
  const std::vector<const char*> keys = GlyphComparisonKeys(options.mode);
  // Any notification sent while the pop-up is rebuilt then goes to the base class and starts no
  // search.
  filling_ = true;
  comparisons_.ResetContent();
  for (const char* key : keys) comparisons_.AddString(FrameText(key).c_str());
  // With "contains" (5) chosen for names, a change to criterion 3 gives 1, the last of its two,
  // and a change to criterion 1 gives 0.
  if (options.comparison < 0 || options.comparison >= int32_t(keys.size()))
    options.comparison = options.mode == 3 ? int32_t(keys.size()) - 1 : 0;
  comparisons_.SetCurSel(options.comparison);
  filling_ = false;
}

void CGetGlyphDlg::ShowCriterionFields() {
  const bool numeric = options.mode >= 4;
  ShowDlgItem(kEntryField, numeric ? 0 : 5);
  EnableShown(kEntryField, !numeric);
  ShowDlgItem(kNumberField, numeric ? 5 : 0);
  EnableShown(kNumberField, numeric);
  EnableShown(kCreateBox, !numeric && mayCreate);
  if (AFXHost* field = GetDlgItem(numeric ? kNumberField : kEntryField)) field->SetFocus();
}

void CGetGlyphDlg::Search() {
  // Cleared first, so without a font the list ends up empty and the total is 0.
  matches = GLYPHMATCHES();
  if (font) {
    GLYPHQUERY query{options.mode, options.comparison, text, options.number};
    // Numbers are measured where the font is looked at.
    WEIGHTVECTOR weights;
    double position[kMaxAxes] = {};
    AFXHost* main = AfxGetMainWnd();
    // Only the numeric criteria depend on the design position. If the main frame has none to give,
    // the weights stay unset and MeasureGlyph falls back to its default weights.
    if (options.mode >= 4 && font->design && main &&
        main->SendMessage(kMsgFrameQuery, kQueryDesignPosition, reinterpret_cast<LPARAM>(position)) != 0) {
      font->design->GetWeightVector(position, weights);
      // The query points at a local vector, which is enough because the search finishes within
      // this block.
      query.weights = &weights;
    }
    query.maskMetrics = AfxGetOptionsOrDefaults().MaskMetrics != 0;
    matches = FindGlyphsByQuery(*font, query, [this](int32_t g) { return AcceptGlyph(g); });
  }
  if (!bound_) return;
  filling_ = true;
  list_.SetRedraw(false);
  list_.DeleteAllItems();
  const int32_t total = int32_t(matches.glyphs.size());
  // The limit applies to the rows alone. The full result stays in matches, and SelectFound and
  // MarkFound work on all of it.
  const int32_t rows = std::min(total, kMaxListedGlyphs);
  list_.ReserveItems(rows);
  for (int32_t row = 0; row < rows; ++row) {
    const int32_t g = matches.glyphs[size_t(row)];
    // A row exists only if the search ran, so font is not null here.
    const GLYPH* glyph = font->GetGlyph(g);
    const int32_t value = matches.values[size_t(row)];
    char column[32];
    // Numeric criteria show the measured value in decimal, the others a Unicode value of at least
    // four hexadecimal digits. A value of 65 on a glyph with several values shows as "0041,",
    // where the comma hints at the rest.
    if (options.mode >= 4)
      std::snprintf(column, sizeof column, "%d", value);
    else if (value == -1 || value == 0xFFFF)
      std::snprintf(column, sizeof column, "...");
    else
      std::snprintf(column, sizeof column, "%.4X%s", unsigned(value), glyph->UnicodeCount() > 1 ? "," : "");
    list_.InsertItem(row, glyph->name ? glyph->name : "");
    list_.SetItemText(row, 1, column);
    // The row carries the glyph index, which SelectedGlyph reads back.
    list_.SetItemData(row, g);
  }
  if (rows > 0) list_.SetItemState(0, kLCLCSelected, kLCLCSelected);
  list_.SetRedraw(true);
  filling_ = false;
  status = total > kMaxListedGlyphs ? FormatCounts("IDSD_TOTAL_D_LISTED_D", {total, kMaxListedGlyphs})
                                    : FormatCounts("IDSD_TOTAL_D", {total});
  if (LPane* label = FindChildPane(kStatusText)) label->SetText(status);
  // Selection messages were ignored while filling_ was set, so the sample and buttons are updated
  // here.
  ShowSelection();
}

int32_t CGetGlyphDlg::SelectedGlyph() const {
  if (!bound_) return -1;
  int32_t position = list_.GetFirstSelectedItemPosition();
  // A position of 0 means that no row is selected.
  const int32_t row = position ? list_.GetNextSelectedItem(position) : -1;
  return row >= 0 ? int32_t(list_.GetItemData(row)) : -1;
}

void CGetGlyphDlg::ShowSelection() {
  if (sample_) {
    const int32_t g = SelectedGlyph();
    // Without a selected glyph the sample still gets the reference value of the query.
    sample_->Show(font && g >= 0 ? font->GetGlyph(g) : nullptr, matches.reference);
  }
  // OK stays available without a selected glyph when one may be created from the entry, which only
  // the textual criteria allow.
  EnableShown(900, SelectedGlyph() >= 0 || (options.create && options.mode < 4 && mayCreate));
  const bool rows = bound_ && list_.GetItemCount() > 0;
  EnableShown(kSelectButton, rows);
  EnableShown(kMarkButton, rows);
}

LRESULT CGetGlyphDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    // The base class handles the new size before the controls are moved by hand.
    const LRESULT result = CFontCommandDialog::WindowProc(message, wParam, lParam);
    OnSize();
    return result;
  }
  if (bound_ && message == uint32_t(msg_LCLCSelectionChanged)) {
    // The message counts as handled even during filling, but then changes nothing.
    if (!filling_) ShowSelection();
    return 1;
  }
  if (bound_ && message == (kMsgListDoubleClick | uint32_t(kResultList))) {
    OnOK();
    return 1;
  }
  return CFontCommandDialog::WindowProc(message, wParam, lParam);
}

void CGetGlyphDlg::OnUnhandledNotify(uint32_t id, uint32_t code, LPARAM lParam) {
  // A dialog without a list needs no live search, so its notifications go to the base class.
  if (!bound_ || filling_) {
    CFontCommandDialog::OnUnhandledNotify(id, code, lParam);
    return;
  }
  switch (int32_t(id)) {
    case kModePopup:
      UpdateData(true);
      // Only three numeric comparisons exist, so a higher one falls to 2, "more than". Without
      // this FillComparisons would reset it to the first.
      if (options.mode >= 4) options.comparison = std::min(options.comparison, 2);
      FillComparisons();
      ShowCriterionFields();
      Search();
      return;
    case kEntryField:
    case kComparisonPopup:
    case kNumberField:
      UpdateData(true);
      Search();
      // A typed character is replaced by the next one typed.
      if (options.mode == 2 && id == uint32_t(kEntryField))
        if (auto* field = dynamic_cast<LEditText*>(FindChildPane(kEntryField))) field->SelectAll();
      return;
    case kCreateBox:
      // The box does not change what is found, only whether OK is available, so no new search is
      // made.
      UpdateData(true);
      ShowSelection();
      return;
    case kSelectButton:
      SelectFound((GetCurrentKeyModifiers() & 0x200) != 0);
      return;
    case kMarkButton:
      MarkFound();
      return;
    default:
      CFontCommandDialog::OnUnhandledNotify(id, code, lParam);
  }
}

void CGetGlyphDlg::SelectFound(bool extend) {
  if (fontWindowPresent && font) {
    AFXHost* main = AfxGetMainWnd();
    auto* window =
        main ? reinterpret_cast<AFXHost*>(main->SendMessage(kMsgFrameQuery, kQueryFontWindow, fontIndex)) : nullptr;
    if (window) {
      // The message carries pointers to a local structure and to matches. That works because
      // SendMessage returns only after the window has handled it; the receiver must not keep them.
      GLYPHSELECTION selection{&matches.glyphs, SelectedGlyph(), extend};
      window->SendMessage(kMsgSelectGlyphList, 0, reinterpret_cast<LPARAM>(&selection));
    }
  }
  // The dialog ends with the Cancel code and leaves found untouched, so the caller has nothing to
  // create or open.
  options.create = 0;
  GetGlyphOptions() = options;
  EndDialog(901);
}

void CGetGlyphDlg::MarkFound() {
  if (fontWindowPresent && font && !matches.glyphs.empty()) {
    // Marks every match, including those beyond the listed rows.
    for (int32_t g : matches.glyphs)
      if (GLYPH* glyph = font->GetGlyph(g)) glyph->mark = kFoundMark;
    // Marks are kept in the font's file.
    font->SetModified(1);
    // The active document window and the font's window show the marks.
    if (AFXHost* main = AfxGetMainWnd()) {
      auto* active = reinterpret_cast<AFXHost*>(main->SendMessage(kMsgFrameQuery, kQueryActiveDocument, 0));
      auto* chart = reinterpret_cast<AFXHost*>(main->SendMessage(kMsgFrameQuery, kQueryFontWindow, fontIndex));
      if (active) active->Invalidate();
      // The font window may itself be the active one, and then one redraw is enough.
      if (chart && chart != active) chart->Invalidate();
    }
  }
  options.create = 0;
  GetGlyphOptions() = options;
  EndDialog(901);
}

void CGetGlyphDlg::OnOK() {
  if (!UpdateData(true)) return;
  GetGlyphOptions() = options;
  // The constructor reads create from the preferences, so the choice lasts only if it is written
  // there too.
  if (OPTIONS* preferences = AfxGetOptions()) preferences->CreateUnexistingCharacters = options.create;
  if (bound_)
    found = SelectedGlyph();
  else
    found = font ? FindGlyphByEntry(*font, text, options.mode) : -1;
  // The dialog closes even when found is -1; the caller then decides by options.create and the
  // entered text.
  CFontCommandDialog::OnOK();
}
