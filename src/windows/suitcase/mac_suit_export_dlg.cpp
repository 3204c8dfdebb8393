/*
 * Gathers open fonts into a Macintosh suitcase, new or already on disk, and writes it. The
 * families, styles and entries live in one organiser that the tree table shows; handlers change it
 * by marking entries, purging them, rebuilding the rows and then refreshing the controls. While
 * busy_ is set, the refresh of the controls is held back, so edits of several steps settle first.
 * A mode of one family per style adds marked copies that can be taken out again. On OK the
 * families are checked, each outline goes to a scratch file, and the exporter builds the suitcase
 * from those files.
 */
#include "windows/suitcase/mac_suit_export_dlg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/font_command_codes.h"
#include "app/frame_objects.h"
#include "formats/fontlist/file_kinds.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "formats/mac/fond_style_table.h"
#include "formats/mac/lwfn.h"
#include "formats/mac/suitcase_export.h"
#include "formats/mac/vxx_mac_suit.h"
#include "framework/file_dialog.h"
#include "framework/message_box.h"
#include "framework/settings/options.h"
#include "framework/settings/profile_store.h"
#include "framework/window_messages.h"
#include "model/encoding/data_files.h"
#include "model/font/font.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/registrar.h"
#include "platform/resource_map.h"
#include "platform/resources.h"
#include "platform/safe_file.h"
#include "windows/suitcase/family_outline_table.h"
#include "windows/suitcase/mac_fond_dlg.h"
#include "windows/suitcase/mac_suit_open_dlg.h"
#include "windows/suitcase/suitcase_texts.h"

namespace {

// These pane IDs also form the low part of the messages WindowProc switches on, so an ID changed
// here must stay distinct when combined with a message base.
constexpr int32_t kTreeId = 999, kOpenSuitcase = 910, kAddButton = 911, kRemove = 912, kEdit = 913,
                  kPreferencesButton = 914, kFormatPopup = 915, kMultipleBox = 916, kDfontBox = 917, kClearAll = 920;
// The Type 1 export page of the Preferences dialog.
constexpr int32_t kType1ExportPage = 511;

// Null and empty both give the placeholder. The result is not yet Mac Roman; callers convert it
// before they hand it to the organiser.
std::string OrUntitled(const char* text) { return text && *text ? text : SuitcaseText("IDSD_UNTITLED"); }

// QuickDraw style bits of a font's style word (64 regular, 32 bold, 1 italic).
int32_t StyleBitsOf(const FONT* font) {
  // The result lies between 0 and 3: 1 for bold, 2 for italic, 3 for both. A word of 33 (32 and 1)
  // gives 3; a word of 32 gives 1. The exact word 64 is answered first as plain.
  const uint16_t word = font->info.font_style;
  if (word == 64) return 0;
  return ((word & 32) ? 1 : 0) | ((word & 1) ? 2 : 0);
}

// True for an outline that came from an open font and was not made by SplitFamily. Leaving the
// copies out keeps counts and conflict checks the same whether or not the families are split.
bool OwnOutline(const CFontEntry& e) { return e.outline && e.fromOpenFont && !e.copied; }

int32_t CountOwnOutlines(const CFamily& family) {
  int32_t n = 0;
  for (const auto& s : family.styles)
    for (const auto& i : s->items) n += OwnOutline(*i->entry) ? 1 : 0;
  return n;
}

// A null style is accepted and gives null, so callers can pass the outcome of a failed style
// search straight in.
CFontEntry* FirstOwnOutline(const CStyle* style) {
  if (style)
    for (const auto& i : style->items)
      if (OwnOutline(*i->entry)) return i->entry;
  return nullptr;
}

// The name a font gives the family it founds: its menu name, else its
// font name, else its family name.
std::string FoundingName(const FONT* font) {
  // The result is Mac Roman because SplitFamily compares it with the organiser's family names,
  // which are kept that way.
  for (const char* name : {font->info.menu_name, font->info.font_name, font->info.family_name})
    if (name && *name) return MacRomanName(name);
  return MacRomanName(SuitcaseText("IDSD_UNTITLED"));
}

// Each "%s" of the pattern (a text of the string tables) takes the next value.
std::string FillIn(std::string pattern, const std::vector<std::string>& values) {
  size_t at = 0;
  for (const std::string& value : values) {
    // The search resumes behind the inserted value, so a "%s" inside a family name stays text: "A
    // %s %s" with "x%s" and "y" gives "A x%s y". Values beyond the last "%s" are dropped, and a
    // "%s" without a value stays as it is.
    at = pattern.find("%s", at);
    if (at == std::string::npos) break;
    pattern.replace(at, 2, value);
    at += value.size();
  }
  return pattern;
}

// A message box whose OK and Cancel buttons carry the texts of a question.
class CChoiceBox : public CMessageBox {
 public:
  // A button that is not found is passed over and the box still works with the other one. The
  // caller reads IDOK for the first text and treats any other answer as the second.
  CChoiceBox(AFXHost* owner, const std::string& text, const std::string& caption, const std::string& ok,
             const std::string& cancel)
      : CMessageBox(owner, text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONQUESTION) {
    // The box is made and labelled by its constructor; OK and Cancel are
    // its second and third buttons.
    if (LPane* button = FindChildPane(502)) button->SetText(ok);
    if (LPane* button = FindChildPane(503)) button->SetText(cancel);
  }
};

// The suitcase's fonts all PostScript (1), all TrueType (2), or mixed or none (0).
int SuitcaseKind(CMacSuit& suit) {
  // A font list that cannot be built counts like an empty suitcase. OpenSuitcase then refuses the
  // file with the same message as a mixed one.
  if (suit.BuildFontList() != 0 || suit.GetFontCount() == 0) return 0;
  int postScript = 0;
  for (int i = 0; i < suit.GetFontCount(); ++i) postScript += suit.GetFontEntry(i)->postScript ? 1 : 0;
  // With three fonts, a count of 3 gives 1, a count of 0 gives 2, and a count of 2 gives 0.
  // OpenSuitcase uses 1 and 2 directly as the export format.
  return postScript == suit.GetFontCount() ? 1 : postScript == 0 ? 2 : 0;
}

// With "UseSuitcaseTemplate" on, the written suitcase takes the version and
// custom icon resources of the template of the data folder, and the
// creator of "SuitcaseCreator" (four characters, blanks after a shorter
// text). Icons are a courtesy: a suitcase that gets none is still whole.
void ApplySuitcaseTemplate(const std::string& path) {
  // The template is off unless the setting turns it on. Each early return leaves the written
  // suitcase as the exporter made it.
  CProfileStore* store = AfxGetProfileStore();
  if (!store || store->GetInt("MacSuitcasePolicy", "UseSuitcaseTemplate", 0) == 0) return;
  const std::string name =
      std::string(store->GetString("MacSuitcasePolicy", "SuitcaseTemplateName", "template.suit").c_str())
          .substr(0, 127);
  std::string creator = store->GetString("MacSuitcasePolicy", "SuitcaseCreator", "RORA").c_str();
  // Padding before cutting gives exactly four characters for any length: "AB" becomes "AB" with
  // two blanks, "ABCDE" becomes "ABCD".
  creator = (creator + "    ").substr(0, 4);
  // The name comes from the settings, so it must pass as a bare file name before it is looked up
  // in the data folder. One that does not pass gives an empty path, which ends the function below.
  const std::string templatePath = IsPlainFileName(name) ? FindSharedDataFile("Data", name.c_str()) : std::string();
  vx::ForkContainer fork;
  ResFileRefNum source = -1;
  if (templatePath.empty() || vx::DetectForkContainer(templatePath, &fork) != noErr ||
      OpenResourceFile(templatePath, fork, fsRdPerm, &source) != noErr)
    return;
  // Read after the template is open, so this may be the template itself. Its reference number is
  // dead after CloseResFile, which is why it is selected again below only when it is another file.
  const ResFileRefNum previous = CurResFile();
  OSType code = 0;
  // The first character lands in the highest byte. The cast to uint8_t keeps a character above 127
  // from being sign-extended over the bytes already placed.
  for (char c : creator) code = (code << 8) | uint8_t(c);
  CopyVersionAndIconsToPath(source, path, code);
  CloseResFile(source);
  if (previous != -1 && previous != source) UseResFile(previous);
}

}  // namespace

CMacSuitExportDlg::CMacSuitExportDlg(AFXHost* parent) : AFXDialog(19711, parent) {
  // The table's class is registered once per run; a later dialog finds it and must not register it
  // again.
  if (!URegistrar::Find(FourCC("Cout"))) CFamilyOutlineTable::RegisterClass();
  CProfileStore* store = AfxGetProfileStore();
  const CRefString text = store ? store->GetString("MacSuitcasePolicy", "NFNTSizes", "10, 12") : CRefString("10, 12");
  int16_t parsed[48];
  // The text from the settings replaces the default "10, 12" as a whole; the two are not merged.
  const int count = ParseSizeList(text.c_str(), parsed);
  sizes.assign(parsed, parsed + count);
  // A text that holds no usable size leaves a single size of 13, so the list is not empty when
  // linked outlines ask for their strikes.
  if (sizes.empty()) sizes.push_back(13);
}

// Runs however the dialog was closed, so the sizes are stored after Cancel too. The stored text is
// cut at 255 characters.
CMacSuitExportDlg::~CMacSuitExportDlg() {
  if (CProfileStore* store = AfxGetProfileStore())
    store->WriteString("MacSuitcasePolicy", "NFNTSizes",
                       FormatSizeList(int(sizes.size()), sizes.data()).substr(0, 255).c_str());
}

// Null when the tree has no pane or one of another class. Every caller tests for it, so keep that
// test in new code.
CFamilyOutlineTable* CMacSuitExportDlg::Table() const {
  return dynamic_cast<CFamilyOutlineTable*>(tree_.GetTreePane());
}

// The button, pop-up and check box messages answer 1 and the tree messages answer 0; anything else
// goes to the base class.
LRESULT CMacSuitExportDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | kOpenSuitcase:
      OnOpenSuitcase();
      return 1;
    case kMsgControlNotify | kAddButton:
      OnAdd();
      return 1;
    case kMsgControlNotify | kRemove:
      // The condition is asked again here, and for Edit below, so a message that arrives while the
      // button is out of date changes nothing.
      if (CanRemove()) OnRemove();
      return 1;
    case kMsgControlNotify | kEdit:
      if (CanEdit()) OnEdit();
      return 1;
    case kMsgControlNotify | kClearAll:
      OnClearAll();
      return 1;
    case kMsgControlNotify | kPreferencesButton:
      OnPreferences();
      return 1;
    case kMsgControlNotify | kFormatPopup:
      OnFormatChanged();
      return 1;
    case kMsgControlNotify | kDfontBox:
      OnDfont();
      return 1;
    case kMsgControlNotify | kMultipleBox:
      OnMultipleFamilies();
      return 1;
    case kSuitcaseTreeSelectionChanged | kTreeId:
      UpdateControls();
      return 0;
    case kSuitcaseTreeDoubleClick | kTreeId:
      OnDoubleClick();
      return 0;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

void CMacSuitExportDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kTreeId, tree_);
  DDX_Control(dx, kFormatPopup, formats_);
  DDX_Control(dx, kMultipleBox, multiple_);
  DDX_Control(dx, kDfontBox, dfontBox_);
  DDX_Control(dx, 900, ok_);
  // The format counts from 1 (Type 1, then TrueType) and the pop-up from 0. On saving, item 1
  // gives format 2 and any other item, including no selection, gives format 1. That also suits the
  // multiple-master pop-up, which holds one item.
  int32_t item = format - 1;
  DDX_CBIndex(dx, kFormatPopup, item);
  if (dx->m_bSaveAndValidate) format = item == 1 ? 2 : 1;
  DDX_Value(dx, kDfontBox, dfont);
}

int CMacSuitExportDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // The organiser must exist before the table is given its storage and before the first font is
  // added; AddOpenFont returns without doing anything when there is none.
  organiser_ = std::make_unique<CProjectStorage>("", FourCC("FFIL"));
  // Lets the organiser ask for the family ID of an open font by its index in the font list. A
  // false answer means that no font stands at that index, and the ID is left untouched.
  organiser_->openFontFamilyId = [](int32_t index, int16_t* id) {
    FONT* font = TheFontList().GetFont(index);
    if (!font) return false;
    *id = int16_t(font->info.fond_id);
    return true;
  };
  formats_.ResetContent();
  formats_.AddString(SuitcaseText("IDSD_SUITCASE_FORMAT_TYPE1").c_str());
  formats_.AddString(SuitcaseText("IDSD_SUITCASE_FORMAT_TRUETYPE").c_str());
  if (CFamilyOutlineTable* table = Table()) {
    // The table borrows the organiser; the dialog keeps ownership. A drop in the table comes back
    // through onChanged, and OnDrop puts the moved entries in order.
    table->SetStorage(organiser_.get());
    table->SetDragsDisabled(false);
    table->onChanged = [this] { OnDrop(); };
  }
  OPENFONTLIST& list = TheFontList();
  FONT* current = list.Count() > 0 ? list.GetCurrentFont() : nullptr;
  // The question is put only for a font of more than one layer. Proceeding as multiple master
  // fixes the format at Type 1, cuts the pop-up to one item and turns dragging off.
  if (current && current->LayerCount() > 1 && AskMultipleMaster()) {
    multipleMaster = true;
    formats_.ResetContent();
    formats_.AddString(SuitcaseText("IDSD_MACINTOSH_TYPE_1_MM").c_str());
    format = 1;
    if (CFamilyOutlineTable* table = Table()) table->SetDragsDisabled(true);
  }
  SetFONDTableOrder("123");
  // The kind of export is settled before the font goes in, because AddOpenFont reads both format
  // and multipleMaster to choose the entry's link and its strikes.
  if (current) AddOpenFont(list.current);
  UpdateData(false);
  formats_.SetCurSel(format - 1);
  ApplyFormat();
  Rebuild(true);
  UpdateControls();
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  return 1;
}

// Cancel carries the text for a single master here, so it does not end the export: the font is
// then handled like an ordinary one.
bool CMacSuitExportDlg::AskMultipleMaster() {
  CChoiceBox box(this, SuitcaseText("IDSD_PROCEED_AS_MULTIPLE_MASTER_OR_SINGLE_MASTER_FONT"),
                 SuitcaseText("IDSD_YOU_ARE_SAVING_THE_MULTIPLE_MASTER_FONT"), SuitcaseText("IDSD_MULTIPLE"),
                 SuitcaseText("IDSD_SINGLE"));
  return box.DoModal() == IDOK;
}

void CMacSuitExportDlg::Rebuild(bool reveal) {
  if (CFamilyOutlineTable* table = Table()) table->RebuildRows(reveal);
}

// Copies and the fonts of an opened suitcase do not count. OK needs a true answer, and AddOpenFont
// uses a false one to recognise the first font.
bool CMacSuitExportDlg::HasOwnOutline() const {
  for (int32_t f = 1; f <= organiser_->GetFamilyCount(); ++f)
    for (const auto& s : organiser_->GetFamilyAt(f)->styles)
      for (const auto& i : s->items)
        if (OwnOutline(*i->entry)) return true;
  return false;
}

// Finds or founds the font's family, enters its style name, adds the outline entry, widens the
// family's metrics and, for Type 1, adds the strikes. An index without a font is ignored.
void CMacSuitExportDlg::AddOpenFont(int32_t index) {
  FONT* font = TheFontList().GetFont(index);
  if (!font || !organiser_) return;
  // The organiser keeps names as the family records do, in Mac Roman.
  const std::string familyName = MacRomanName(OrUntitled(font->info.family_name));
  const std::string menuName =
      font->info.menu_name && *font->info.menu_name ? MacRomanName(font->info.menu_name) : familyName;
  const std::string fontName =
      font->info.font_name && *font->info.font_name ? MacRomanName(font->info.font_name) : familyName;
  const int32_t bits = StyleBitsOf(font);
  CFamilyInfo record;
  record.SetName(familyName.c_str());
  record.SetFamilyID(int16_t(font->info.fond_id));
  // Positions in the organiser count from 1, so 0 can mean that no family of this name exists.
  const int32_t existing = organiser_->FindFamily(familyName);
  std::unique_ptr<CMacFOND> made;
  CMacFOND* fond = existing ? organiser_->GetFamilyAt(existing)->fond.get() : nullptr;
  if (!fond) {
    // Made when the family is new, and also when it exists without a record. The raw pointer
    // serves the style table below, until AddFamily takes ownership.
    made = std::make_unique<CMacFOND>(nullptr);
    fond = made.get();
  }
  if (!fond->GetStyleTable()) {
    fond->NewStyleTable(familyName);
    CFONDStyleTable* table = fond->GetStyleTable();
    table->SetStyleName(0, familyName);
    // The 0x2 flag is decided once, by the font that founds the style table. Fonts that join the
    // family later add their style name but leave the flag alone.
    table->fontClass = int16_t(table->fontClass & ~0x2);
    if (NeedsMacReencoding(font, AfxGetOptionsOrDefaults())) table->fontClass = int16_t(table->fontClass | 0x2);
  }
  fond->GetStyleTable()->SetStyleName(bits, fontName);
  fond->GetStyleTable()->BuildFromNames(true);
  if (made) {
    made->familyId = int16_t(font->info.fond_id);
    made->name = menuName.substr(0, 255);
    organiser_->AddFamily(record, std::move(made));
  } else if (!existing) {
    organiser_->AddFamily(record, nullptr);
  }
  auto entry = std::make_unique<CFontEntry>(organiser_.get());
  entry->name = entry->secondName = fontName;
  entry->outline = entry->fromOpenFont = true;
  // In the Type 1 format the outline lives in a PostScript file of its own and the entry carries
  // that file's name; in the TrueType format it does not.
  entry->linked = format == 1;
  // Asked before AddFont below, so the first open font becomes the primary one and the later ones
  // find it there. The primary font decides which fonts the Add menu counts as possible.
  entry->primary = HasOwnOutline() ? 0 : 1;
  entry->openFontIndex = index;
  entry->keyStyle = int16_t(bits);
  if (entry->linked) entry->SetLinkedFileName(MakePSFileName(fontName, true));
  // Kept aside because the entry is moved into the organiser before the strikes are added.
  const bool linked = entry->linked;
  CStyleInfo style;
  style.styleBits = bits;
  ProjectPath path = organiser_->AddFont(record, style, std::move(entry), false, false);
  // The family's metrics widened to cover the font.
  CVXXMacSuit scratch(vx::ForkContainer::kAppleDouble);
  scratch.FillFONDFromFont(organiser_->GetFamilyAt(path.family)->fond.get(), font, uint16_t(bits), 0, nullptr,
                           kFondWidenFamily | kFondWidenLeading, AfxGetOptionsOrDefaults());
  if (linked) AddBitmapSizes(path);
  // OnAddItem sets busy_ while it adds several fonts and rebuilds the rows once at the end.
  if (!busy_) Rebuild(true);
}

// The path must name an outline entry. Each strike takes over the outline's font index, its copy
// mark and its source, so RemoveCopies later finds the strikes along with the outline they belong
// to.
void CMacSuitExportDlg::AddBitmapSizes(const ProjectPath& path) {
  const CFontEntry* outline = organiser_->GetEntryAt(path);
  // A multiple-master font's families carry one strike of 10 points.
  const std::vector<int16_t> wanted = multipleMaster ? std::vector<int16_t>{10} : sizes;
  for (int16_t size : wanted) {
    auto entry = std::make_unique<CFontEntry>(organiser_.get());
    entry->name = outline->name;
    entry->openFontIndex = outline->openFontIndex;
    entry->copied = outline->copied;
    entry->sourceFond = outline->sourceFond;
    entry->sourceStyle = outline->sourceStyle;
    entry->fromOpenFont = true;
    entry->pointSize = size;
    // AddEntryAt gets the path by pointer, so each strike starts from a fresh copy of the
    // outline's path and the caller's own stays as it was.
    ProjectPath at = path;
    organiser_->AddEntryAt(std::move(entry), false, &at);
  }
}

// Only marks; the caller has to purge. Strikes that came with an opened suitcase are not from an
// open font and stay.
void CMacSuitExportDlg::RemoveBitmapsOfStyle(const ProjectPath& path) {
  CStyle* style = organiser_->GetStyleAt(path);
  for (auto& item : style->items)
    if (!item->entry->outline && item->entry->fromOpenFont) item->marked = true;
}

// Brings every outline of an open font, copies included, in line with the chosen format: Type 1
// gives it a linked file name and strikes, TrueType takes its strikes away. Entries of an opened
// suitcase are not touched.
void CMacSuitExportDlg::ApplyFormat() {
  busy_ = true;
  // Indices move as entries are added: walk a snapshot of the outlines.
  std::vector<std::pair<CFontEntry*, ProjectPath>> outlines;
  for (int32_t f = 1; f <= organiser_->GetFamilyCount(); ++f)
    for (int32_t s = 1; s <= organiser_->GetStyleCount(f); ++s)
      for (int32_t i = 1; i <= organiser_->GetStyleAt({f, s, 0})->CountItems(); ++i)
        if (CFontEntry* e = organiser_->GetEntryAt({f, s, i}); e->outline && e->fromOpenFont)
          outlines.push_back({e, {f, s, i}});
  for (auto& [entry, path] : outlines) {
    entry->linked = format == 1;
    if (entry->linked) {
      entry->SetLinkedFileName(MakePSFileName(entry->name, true));
      // The strikes added for an earlier outline may have shifted this one, so its path is looked
      // up again before it is used.
      organiser_->FindEntry(*entry, &path);
      AddBitmapSizes(path);
    } else {
      // The snapshot's path still holds here: the format is the same for the whole loop, so
      // nothing was added, and marking moves nothing.
      RemoveBitmapsOfStyle(path);
    }
  }
  organiser_->Purge();
  busy_ = false;
  Rebuild(false);
}

void CMacSuitExportDlg::NormaliseStyles() {
  // Requested strikes go with a linked outline of an open font, and back.
  for (int32_t f = 1; f <= organiser_->GetFamilyCount(); ++f)
    for (auto& s : organiser_->GetFamilyAt(f)->styles) {
      // Each style is judged by itself. If the outline of a style was removed, its strikes of 10
      // and 12 points have nothing to belong to and go too; a linked outline left without strikes
      // goes as well. TrueType outlines are not linked and so are not affected.
      bool strikes = false, linked = false;
      for (auto& i : s->items) {
        if (!i->entry->fromOpenFont) continue;
        strikes |= !i->entry->outline;
        linked |= i->entry->outline && i->entry->linked;
      }
      for (auto& i : s->items)
        if (i->entry->fromOpenFont && ((strikes && !linked && !i->entry->outline) ||
                                       (linked && !strikes && i->entry->outline && i->entry->linked)))
          i->marked = true;
    }
  organiser_->Purge();
}

// Safe to call after any change, since it works everything out anew from the organiser and the
// mode flags; while busy_ is set it does nothing.
void CMacSuitExportDlg::UpdateControls() {
  if (busy_ || !organiser_) return;
  ok_.EnableWindow(HasOwnOutline());
  // A family per style is offered for a new suitcase whose families hold
  // several open fonts (a multiple-master font makes its own families).
  const bool splittable = newSuitcase_ && !multipleMaster && MaxOwnOutlinesPerFamily() > 1;
  // Once no family holds two open fonts any more, the split is undone through its own handler.
  // That handler clears multipleFamilies and ends by calling this method again, hence the return;
  // the second pass does not come in here.
  if (multipleFamilies && !splittable) {
    multiple_.SetCheck(0);
    OnMultipleFamilies();
    return;
  }
  multiple_.SetCheck(multipleFamilies);
  // While copies exist the box stays usable only if the mode is on, so that it can be switched
  // off.
  multiple_.EnableWindow(splittable && format == 1 && (!HasCopies() || multipleFamilies));
  multiple_.ShowWindow(format == 1 ? 5 : 0);
  dfontBox_.EnableWindow(newSuitcase_ && format == 2);
  dfontBox_.ShowWindow(format == 2 ? 5 : 0);
  // For an opened suitcase the format follows from the fonts it holds, so the pop-up is locked; a
  // split or a multiple-master export needs Type 1.
  formats_.EnableWindow(newSuitcase_ && !multipleFamilies && !multipleMaster);
  auto enable = [&](int32_t id, bool on) {
    if (AFXHost* button = FindChildPane(id) ? GetDlgItem(id) : nullptr) button->EnableWindow(on);
  };
  std::vector<bool> addable;
  AddMenuItems(&addable);
  // Skips the two group items and the separator, which AddMenuItems puts in every time, so the
  // offset of 3 is within the list even with no font open. The button needs at least one single
  // font that can be added.
  enable(kAddButton, !multipleFamilies && std::find(addable.begin() + 3, addable.end(), true) != addable.end());
  enable(kOpenSuitcase, newSuitcase_ && !multipleFamilies && !multipleMaster);
  enable(kClearAll, !newSuitcase_ || organiser_->GetFamilyCount() > 0);
  enable(kRemove, CanRemove());
  enable(kEdit, CanEdit());
  enable(kPreferencesButton, HasFrameDialog(FrameDialogKind::kPreferences));
}

// Both lists run in step: entry i describes menu item i + 1. Items 1 to 3 are fixed, and font k of
// the font list is item k + 4, a numbering OnAddItem relies on.
std::vector<std::string> CMacSuitExportDlg::AddMenuItems(std::vector<bool>* enabled) {
  OPENFONTLIST& list = TheFontList();
  std::vector<std::string> items = {SuitcaseText("IDSD_ADD_ALL"), SuitcaseText("IDSD_ADD_POSSIBLE"), "-"};
  std::vector<bool> on = {true, false, false};
  // "Possible": the fonts of the first open font's family the organiser holds.
  std::string primaryFamily;
  for (int32_t f = 1; f <= organiser_->GetFamilyCount() && primaryFamily.empty(); ++f)
    for (const auto& s : organiser_->GetFamilyAt(f)->styles)
      for (const auto& i : s->items)
        if (OwnOutline(*i->entry) && i->entry->primary && primaryFamily.empty())
          if (FONT* font = list.GetFont(i->entry->openFontIndex)) primaryFamily = OrUntitled(font->info.family_name);
  on[0] = !multipleMaster;
  on[1] = !multipleMaster && !primaryFamily.empty();
  const FONT* primary = nullptr;
  if (multipleMaster)
    for (int32_t f = 1; f <= organiser_->GetFamilyCount() && !primary; ++f)
      for (const auto& s : organiser_->GetFamilyAt(f)->styles)
        for (const auto& i : s->items)
          if (OwnOutline(*i->entry) && i->entry->primary && !primary) primary = list.GetFont(i->entry->openFontIndex);
  // A font without a design counts as having 0 axes. The equal count is what lets a font join the
  // primary one below.
  auto axes = [](const FONT* font) { return font->design ? font->design->axisCount : 0; };
  for (int32_t i = 0; i < list.Count(); ++i) {
    FONT* font = list.GetFont(i);
    items.push_back(font ? OrUntitled(font->info.font_name) : SuitcaseText("IDSD_UNTITLED"));
    CFontEntry probe(organiser_.get());
    probe.outline = probe.fromOpenFont = true;
    probe.linked = format == 1;
    probe.openFontIndex = i;
    bool can = font && !organiser_->FindEntry(probe, nullptr);
    // With a multiple-master font only fonts of its family and design space join it.
    if (multipleMaster)
      can = can && primary &&
            (organiser_->GetFamilyCount() == 0 ||
             organiser_->FindFamily(MacRomanName(OrUntitled(primary->info.family_name))) > 0) &&
            axes(font) == axes(primary);
    on.push_back(can);
  }
  if (enabled) *enabled = on;
  return items;
}

void CMacSuitExportDlg::OnAddItem(int32_t item) {
  std::vector<bool> enabled;
  std::vector<std::string> items = AddMenuItems(&enabled);
  // The states are worked out afresh, so a number out of range, the separator or a font that is
  // already in does nothing.
  if (item < 1 || item > int32_t(items.size()) || !enabled[size_t(item - 1)]) return;
  OPENFONTLIST& list = TheFontList();
  busy_ = true;
  std::string primaryFamily;
  // The family name is read before anything is added and compared as plain text, not in Mac Roman,
  // on both sides.
  if (item == 2)
    for (int32_t f = 1; f <= organiser_->GetFamilyCount() && primaryFamily.empty(); ++f)
      for (const auto& s : organiser_->GetFamilyAt(f)->styles)
        for (const auto& i : s->items)
          if (OwnOutline(*i->entry) && i->entry->primary && primaryFamily.empty())
            if (FONT* font = list.GetFont(i->entry->openFontIndex)) primaryFamily = OrUntitled(font->info.family_name);
  for (int32_t k = 4; k <= int32_t(items.size()); ++k) {
    // Item 6 adds font 2 alone, since 6 - 4 = 2. Items 1 and 2 run through all enabled fonts, and
    // item 2 then keeps those of the primary font's family.
    if (!enabled[size_t(k - 1)] || (item >= 4 && k != item)) continue;
    FONT* font = list.GetFont(k - 4);
    if (item == 2 && (!font || OrUntitled(font->info.family_name) != primaryFamily)) continue;
    AddOpenFont(k - 4);
  }
  busy_ = false;
  Rebuild(true);
  UpdateControls();
}

void CMacSuitExportDlg::OnAdd() {
  std::vector<bool> enabled;
  std::vector<std::string> items = AddMenuItems(&enabled);
  MenuRef menu = nullptr;
  if (CreateNewMenu(19711, 0, &menu) != noErr || !menu) return;
  for (size_t i = 0; i < items.size(); ++i) {
    // The separator keeps its place in the count, so the number the menu returns still matches the
    // list.
    MenuItemAttributes attributes = items[i] == "-" ? MenuItemAttributes(kMenuItemAttrSeparator) : 0;
    if (!enabled[i]) attributes |= kMenuItemAttrDisabled;
    AppendMenuItemText(menu, items[i] == "-" ? "" : items[i], attributes, 0, nullptr);
  }
  Rect r{};
  // The menu opens at the lower left corner of the button, or at the screen's origin if the button
  // cannot be placed. A Point takes the vertical value first.
  int16_t top = 0, left = 0;
  if (LPane* button = FindChildPane(kAddButton); button && button->CalcPortFrameRect(r)) {
    Point at{r.bottom, r.left};
    button->PortToGlobalPoint(at);
    top = at.v;
    left = at.h;
  }
  // The low word holds the item number, counted from 1, and is 0 when nothing was chosen.
  const SInt32 chosen = PopUpMenuSelect(menu, top, left, 0);
  DisposeMenu(menu);
  if (chosen & 0xFFFF) OnAddItem(int32_t(chosen & 0xFFFF));
}

// Without an argument this gives the first selected row; with a row it gives the next selected one
// after it. Null ends the walk and also stands for a missing table.
CFamilyOutlineItem* CMacSuitExportDlg::SelectedRow(CFamilyOutlineItem* after) {
  CFamilyOutlineTable* table = Table();
  if (!table) return nullptr;
  return table->RowOf(after ? table->GetNextSelectedItem(after) : table->GetSelectedItem());
}

bool CMacSuitExportDlg::CanRemove() {
  int families = 0, openFonts = 0, rows = 0;
  for (CFamilyOutlineItem* row = SelectedRow(); row; row = SelectedRow(row)) {
    ++rows;
    if (row->Kind() == FamilyRowKind::kFamily) ++families;
    if (row->Kind() == FamilyRowKind::kFont || row->Kind() == FamilyRowKind::kLinkedFont)
      openFonts += organiser_->GetEntryAt(row->GetPath())->fromOpenFont ? 1 : 0;
  }
  // Exactly one kind may be selected: families, or fonts that came from open documents. One family
  // and no font passes; one family and two fonts does not. Other rows in the selection neither
  // help nor hinder.
  return !multipleFamilies && rows > 0 && (families == 0) != (openFonts == 0);
}

void CMacSuitExportDlg::OnRemove() {
  busy_ = true;
  // Rows are only marked inside the loop. Purging here would shift the positions that the
  // remaining rows hold in their paths.
  for (CFamilyOutlineItem* row = SelectedRow(); row; row = SelectedRow(row)) {
    // A path with 0 for style and font names the whole family. For a font row, the primary font of
    // a multiple-master export is passed over and stays.
    if (row->Kind() == FamilyRowKind::kFamily)
      organiser_->MarkForRemoval({row->GetPath().family, 0, 0});
    else if (const CFontEntry* e =
                 row->Kind() != FamilyRowKind::kStyle ? organiser_->GetEntryAt(row->GetPath()) : nullptr;
             e && e->fromOpenFont && !(multipleMaster && e->primary))
      organiser_->MarkForRemoval(row->GetPath());
  }
  organiser_->Purge();
  // The strikes left behind by a removed outline go here, as do linked outlines whose strikes were
  // all removed.
  NormaliseStyles();
  busy_ = false;
  Rebuild(false);
  UpdateControls();
}

bool CMacSuitExportDlg::CanEdit() {
  CFamilyOutlineItem* row = SelectedRow();
  // A second selected row rules editing out, so OnEdit can work with the first one.
  if (!row || SelectedRow(row)) return false;
  if (row->Kind() == FamilyRowKind::kFamily) return true;
  return !multipleFamilies && row->Kind() != FamilyRowKind::kStyle &&
         OwnOutline(*organiser_->GetEntryAt(row->GetPath()));
}

void CMacSuitExportDlg::OnEdit() {
  CFamilyOutlineItem* row = SelectedRow();
  if (row && row->Kind() == FamilyRowKind::kFamily) {
    CFamily* family = organiser_->GetFamilyAt(row->GetPath().family);
    // A family can be held without a record. One is made from the organiser's name and ID before
    // the dialog needs it, and it stays with the family even if the dialog is cancelled.
    if (!family->fond) {
      family->fond = std::make_unique<CMacFOND>(nullptr);
      family->fond->name = family->info.familyName.substr(0, 255);
      family->fond->familyId = int16_t(family->info.familyId);
    }
    EditFamily(family->fond.get());
  }
}

void CMacSuitExportDlg::OnDoubleClick() {
  if (CanEdit()) OnEdit();
}

void CMacSuitExportDlg::EditFamily(CMacFOND* family) {
  CMacFONDDlg dialog(this);
  dialog.family = family;
  // The record changes on OK alone, so after any other answer there is nothing to carry back to
  // the organiser.
  if (dialog.DoModal() == 900) {
    FONDsToRecords();
    Rebuild(false);
  }
  UpdateControls();
}

// After editing, the record is right and the organiser's own name and ID follow it; RecordsToFONDs
// goes the other way.
void CMacSuitExportDlg::FONDsToRecords() {
  // The edited name and ID become the family's.
  for (int32_t f = 1; f <= organiser_->GetFamilyCount(); ++f)
    if (CFamily* family = organiser_->GetFamilyAt(f); family->fond) {
      family->info.familyId = family->fond->familyId;
      family->info.familyName = family->fond->name;
    }
  // The names may have changed, so a position or path taken before this call may point to another
  // family after it.
  organiser_->Resort();
  organiser_->EnsureBasicStyles();
}

// After a drop the organiser is right and the records follow. The ID is narrowed to 16 bits and
// the name cut at 255 characters, as wherever a record is filled from the organiser.
void CMacSuitExportDlg::RecordsToFONDs() {
  for (int32_t f = 1; f <= organiser_->GetFamilyCount(); ++f)
    if (CFamily* family = organiser_->GetFamilyAt(f); family->fond) {
      family->fond->familyId = int16_t(family->info.familyId);
      family->fond->name = family->info.familyName.substr(0, 255);
    }
}

void CMacSuitExportDlg::OnOpenSuitcase() {
  if (multipleFamilies || multipleMaster) return;
  // With a suitcase already open, the command returns to a new one instead of asking for a file.
  if (!newSuitcase_) {
    OnClearAll();
    return;
  }
  CFileDialogEx dialog(true, "", "", 4100, "149", this);
  if (dialog.DoModal() != 900) return;
  OpenSuitcase(dialog.GetPathName());
}

// Replaces everything gathered so far with the contents of the file. Both refusals come before the
// organiser is touched, so a file that is turned down leaves the dialog as it was.
bool CMacSuitExportDlg::OpenSuitcase(const std::string& path) {
  // An outside file: read only through the bounded resource-map readers.
  CVXXMacSuit suit(path, fsRdPerm);
  const int kind = suit.status == 0 ? SuitcaseKind(suit) : 0;
  if (suit.status != 0) {
    AfxMessageBox(SuitcaseText("IDSD_SUITCASE_DAMAGED").c_str());
    return false;
  }
  if (kind == 0) {
    AfxMessageBox(SuitcaseText("IDSD_SUITCASE_MIXED").c_str());
    return false;
  }
  format = kind;
  UpdateData(false);
  formats_.SetCurSel(format - 1);
  busy_ = true;
  // An empty path marks everything the organiser holds, including fonts added from open documents.
  organiser_->MarkForRemoval({});
  organiser_->Purge();
  for (int i = 0; i < suit.GetFamilyCount(); ++i) {
    const CMacFOND* source = suit.GetFOND(i);
    // The suitcase object ends with this method, so the organiser gets a record of its own.
    auto copy = std::make_unique<CMacFOND>(*source, true, nullptr);
    const CMacFOND* fond = copy.get();
    CFamilyInfo record;
    record.SetName(source->name.c_str());
    record.SetFamilyID(source->familyId);
    organiser_->AddFamily(record, std::move(copy));
    const int32_t at = organiser_->FindFamily(source->name);
    // Until this test passes the pointer is only compared, not followed, because a copy the
    // organiser did not take may be gone. The fonts of such a family are skipped with it.
    if (organiser_->GetFamilyAt(at)->fond.get() != fond) continue;  // a second family of one name
    // Stays as it is when the family is renamed: ExportTo uses it to name the family in the
    // suitcase on disk.
    organiser_->GetFamilyAt(at)->startName = source->name;
    for (int j = 0; j < fond->GetFontCount(); ++j) {
      const COutlineFamilyFont* listed = fond->GetFontEntry(j);
      auto entry = std::make_unique<CFontEntry>(organiser_.get());
      entry->name = entry->secondName = listed->fontName;
      entry->outline = true;
      // A PostScript font is remembered by the suitcase's path and its file name, a TrueType font
      // by its style and resource ID within the suitcase.
      if (listed->postScript) {
        entry->linked = true;
        entry->SetPath(path);
        entry->SetLinkedFileName(MakePSFileName(listed->fontName, true));
      } else {
        entry->keyStyle = listed->style;
        entry->keyId = listed->outlineId;
      }
      CStyleInfo style;
      style.styleBits = listed->style;
      organiser_->AddFont(record, style, std::move(entry), false, false);
    }
    for (int j = 0; j < fond->GetAssocCount(); ++j) {
      const CFONDAssocItem* assoc = fond->GetAssoc(j);
      // An association of size 0 stands for a scalable outline, and those were entered from the
      // font list above; the rest are bitmap strikes.
      if (assoc->size <= 0) continue;
      auto entry = std::make_unique<CFontEntry>(organiser_.get());
      const CFONDStyleTable* table = fond->GetStyleTable();
      entry->name = table ? table->ComposeStyleName(assoc->style) : std::string("Untitled");
      entry->pointSize = assoc->size;
      entry->keySize = assoc->size;
      entry->keyStyle = int16_t(assoc->style);
      entry->keyId = assoc->id;
      CStyleInfo style;
      style.styleBits = assoc->style;
      organiser_->AddFont(record, style, std::move(entry), false, false);
    }
  }
  busy_ = false;
  // Set together, and only after the load is complete: from here on OK writes back to this path
  // without asking for one.
  startPath = path;
  newSuitcase_ = false;
  Rebuild(true);
  UpdateControls();
  return true;
}

// Works in two stages. With an opened suitcase it lets go of that file's fonts and keeps those of
// open documents; with a new suitcase it empties the organiser.
void CMacSuitExportDlg::OnClearAll() {
  busy_ = true;
  if (!newSuitcase_) {
    // Back to a new suitcase: only the open documents' fonts stay.
    for (int32_t f = 1; f <= organiser_->GetFamilyCount(); ++f)
      for (int32_t s = 1; s <= organiser_->GetStyleCount(f); ++s)
        for (int32_t i = 1; i <= organiser_->GetStyleAt({f, s, 0})->CountItems(); ++i)
          if (!organiser_->GetEntryAt({f, s, i})->fromOpenFont) organiser_->MarkForRemoval({f, s, i});
    // The path is cleared along with the flag, because OnOK asks for a path only when the suitcase
    // is new.
    newSuitcase_ = true;
    startPath.clear();
  } else {
    organiser_->MarkForRemoval({});
  }
  organiser_->Purge();
  NormaliseStyles();
  if (CFamilyOutlineTable* table = Table()) table->SetDragsDisabled(multipleMaster);
  multipleFamilies = 0;
  busy_ = false;
  Rebuild(false);
  UpdateControls();
}

void CMacSuitExportDlg::OnDrop() {
  organiser_->Purge();
  // Comes before NormaliseStyles on purpose: a linked outline dropped into a style without strikes
  // gets them here, while NormaliseStyles would take it for a leftover and remove it.
  ApplyFormat();
  NormaliseStyles();
  RecordsToFONDs();
  if (CFamilyOutlineTable* table = Table()) table->InvalidateRows(false);
  UpdateControls();
}

void CMacSuitExportDlg::OnFormatChanged() {
  UpdateData(true);
  ApplyFormat();
  UpdateControls();
}

void CMacSuitExportDlg::OnPreferences() {
  // Through the main frame, which brings its tables and windows in line
  // with the options after OK.
  SendToMainWindow(kMsgPanelCommand, kPanelPreferences, kType1ExportPage);
}

void CMacSuitExportDlg::OnDfont() {
  UpdateData(true);
  UpdateControls();
}

// Answers 0 for no conflict, 1 for style bits beyond 3, 2 for two open fonts of one style, and 3
// for a family without a plain outline. Codes 4 to 6 come from SplitFamily.
int32_t CMacSuitExportDlg::FamilyConflict(const CFamily& family) const {
  uint32_t seen = 0;
  bool own = false, plain = false;
  for (const auto& s : family.styles) {
    const int32_t bits = s->info.styleBits;
    for (const auto& i : s->items) {
      // A plain outline the starting suitcase holds serves the family too.
      plain |= bits == 0 && i->entry->outline;
      if (!OwnOutline(*i->entry)) continue;
      own = true;
      // Tested before the shift below, which keeps one bit for each of the four styles. Two bold
      // fonts give 2: the first sets bit 1, the second finds it set.
      if (bits > 3) return 1;
      if (seen & (1u << bits)) return 2;
      seen |= 1u << bits;
    }
  }
  // A family without an outline of an open font is not at fault, whatever styles it lacks.
  return own && !plain ? 3 : 0;
}

int32_t CMacSuitExportDlg::CheckConflicts(std::string* family) {
  for (int32_t f = 1; f <= organiser_->GetFamilyCount(); ++f) {
    const CFamily* fam = organiser_->GetFamilyAt(f);
    // Written before the check, so at a conflict it names the family concerned. With no conflict
    // it holds the last family's name and means nothing. Null is allowed.
    if (family) *family = fam->info.familyName;
    if (int32_t conflict = FamilyConflict(*fam)) return conflict;
  }
  return 0;
}

// The code picks the explanation, and one outside 1 to 6 gets the first text. Without proceed the
// box has an OK button alone, so the answer matters only to callers that offer to go on.
bool CMacSuitExportDlg::ShowConflict(int32_t code, const std::string& family, const char* textKey, bool proceed) {
  static const char* const kTexts[] = {"IDSD_INTERNAL_FAULT",
                                       "IDSD_YOU_HAVE_USED_UNKNOWN_STYLE",
                                       "IDSD_YOU_HAVE_USED_DUPLICATE_STYLES",
                                       "IDSD_YOU_HAVE_DEFINED_NO_PLAIN_STYLE",
                                       "IDSD_YOU_HAVE_USED_DUPLICATE_FOND_ID",
                                       "IDSD_SUITCASE_FONT_NOT_OPEN",
                                       "IDSD_YOU_HAVE_USED_DUPLICATE_STYLE_NAMES"};
  const std::string headline =
      FillIn(SuitcaseText("IDSD_STYLES_IN_FOND_NAMED_S_S"), {ShownName(family), SuitcaseText(textKey)});
  const std::string text =
      SuitcaseText(kTexts[code >= 1 && code <= 6 ? code : 0]) + " " +
      SuitcaseText(proceed ? "IDSD_YOU_CAN_PROCEED_ON_YOUR_OWN_RISK" : "IDSD_CANNOT_PROCEED_PLEASE_FIX_THE_CONFLICT");
  return MessageBoxWithCaption(text.c_str(), headline.c_str(), MB_ICONEXCLAMATION | (proceed ? MB_OKCANCEL : MB_OK)) ==
         IDOK;
}

// Copies are not counted, so the result does not fall when the families are split and
// UpdateControls can go on using it while the mode is on.
int32_t CMacSuitExportDlg::MaxOwnOutlinesPerFamily() const {
  int32_t most = 0;
  for (int32_t f = 1; f <= organiser_->GetFamilyCount(); ++f)
    most = std::max(most, CountOwnOutlines(*organiser_->GetFamilyAt(f)));
  return most;
}

bool CMacSuitExportDlg::HasCopies() const {
  for (int32_t f = 1; f <= organiser_->GetFamilyCount(); ++f)
    for (const auto& s : organiser_->GetFamilyAt(f)->styles)
      for (const auto& i : s->items)
        if (i->entry->outline && i->entry->fromOpenFont && i->entry->copied) return true;
  return false;
}

void CMacSuitExportDlg::RemoveCopies() {
  // The copies with their strikes: every entry copied from an open font.
  for (int32_t f = 1; f <= organiser_->GetFamilyCount(); ++f)
    for (auto& s : organiser_->GetFamilyAt(f)->styles)
      for (auto& i : s->items)
        if (i->entry->fromOpenFont && i->entry->copied) i->marked = true;
  organiser_->Purge();
}

void CMacSuitExportDlg::OnMultipleFamilies() {
  const int32_t wanted = multiple_.GetCheck() == 1 ? 1 : 0;
  // Nothing to do when the box already agrees with the mode. During a longer edit the change is
  // ignored.
  if (wanted == multipleFamilies || busy_) return;
  multipleFamilies = wanted;
  busy_ = true;
  CFamilyOutlineTable* table = Table();
  if (multipleFamilies) {
    // A snapshot: the split adds families.
    std::vector<CFamily*> families;
    for (int32_t f = 1; f <= organiser_->GetFamilyCount(); ++f) families.push_back(organiser_->GetFamilyAt(f));
    for (CFamily* family : families) {
      // A family with fewer than two open fonts has nothing to split off and stays whole.
      if (CountOwnOutlines(*family) < 2) continue;
      // Taken first because a successful split renames the family, and the message has to show the
      // name the user knows.
      const std::string name = family->info.familyName;
      // A conflict ends the whole mode, not just this family: families split earlier in the loop
      // lose their copies again, the box is cleared, and the message appears once the rows are
      // rebuilt.
      if (const int32_t code = SplitFamily(family)) {
        multipleFamilies = 0;
        multiple_.SetCheck(0);
        RemoveCopies();
        NormaliseStyles();
        busy_ = false;
        Rebuild(false);
        ShowConflict(code, name, "IDSD_CANNOT_BE_MERGED", false);
        UpdateControls();
        return;
      }
    }
    if (table) table->SetDragsDisabled(true);
  } else {
    RemoveCopies();
    NormaliseStyles();
    if (table) table->SetDragsDisabled(multipleMaster);
  }
  busy_ = false;
  Rebuild(true);
  UpdateControls();
}

// Gives the family the plain font's name and founds a new family for each bold, italic or bold
// italic font in it. Answers 0 when done, or when the family holds copies already, and otherwise a
// code for ShowConflict.
int32_t CMacSuitExportDlg::SplitFamily(CFamily* family) {
  for (const auto& s : family->styles)
    for (const auto& i : s->items)
      if (i->entry->outline && i->entry->fromOpenFont && i->entry->copied) return 0;
  if (const int32_t conflict = FamilyConflict(*family)) return conflict;
  OPENFONTLIST& list = TheFontList();
  const int32_t plainAt = family->FindStyle(0);
  const CFontEntry* plain = FirstOwnOutline(plainAt ? family->GetStyleAt(plainAt) : nullptr);
  const FONT* plainFont = plain ? list.GetFont(plain->openFontIndex) : nullptr;
  // Stricter than FamilyConflict, which accepts a plain outline of the opened suitcase: the split
  // needs one from an open font, since that font names the family.
  if (!plainFont) return plain ? 5 : 3;
  // Every new family is checked before anything changes.
  struct Founder {
    int32_t bits;
    const FONT* font;
    std::string name;
  };
  std::vector<Founder> founders;
  // The founders are bold (1), italic (2) and bold italic (3); a style without an open font founds
  // nothing.
  for (int32_t bits = 1; bits <= 3; ++bits) {
    const int32_t at = family->FindStyle(bits);
    const CFontEntry* own = FirstOwnOutline(at ? family->GetStyleAt(at) : nullptr);
    if (!own) continue;
    const FONT* font = list.GetFont(own->openFontIndex);
    if (!font) return 5;
    Founder founder{bits, font, FoundingName(font)};
    // IDs are compared as the 16 bits a family record stores. Each must differ from those of all
    // present families, the one being split included, and from those of the other founders.
    const int16_t id = int16_t(font->info.fond_id);
    for (int32_t f = 1; f <= organiser_->GetFamilyCount(); ++f)
      if (int16_t(organiser_->GetFamilyAt(f)->info.familyId) == id) return 4;
    for (const Founder& other : founders)
      if (int16_t(other.font->info.fond_id) == id) return 4;
    // The family being split is renamed only later, so its coming name is not in the organiser yet
    // and has to be compared separately.
    if (organiser_->FindFamily(founder.name) || founder.name == FoundingName(plainFont)) return 6;
    for (const Founder& other : founders)
      if (other.name == founder.name) return 6;
    founders.push_back(founder);
  }
  // The first change to the organiser; all conflict codes are returned above this line.
  family->info.familyName = FoundingName(plainFont);
  if (family->fond) family->fond->name = family->info.familyName;
  const CMacFOND* source = family->fond.get();
  const CFONDStyleTable* sourceTable = source ? source->GetStyleTable() : nullptr;
  for (const Founder& founder : founders) {
    CFamilyInfo record;
    record.SetName(founder.name.c_str());
    record.SetFamilyID(int16_t(founder.font->info.fond_id));
    auto fond = std::make_unique<CMacFOND>(nullptr);
    fond->NewStyleTable(sourceTable ? sourceTable->baseName : founder.name);
    if (sourceTable) fond->GetStyleTable()->fontClass = sourceTable->fontClass;
    fond->familyId = int16_t(founder.font->info.fond_id);
    fond->name = founder.name;
    if (source) {
      fond->flags = source->flags;
      fond->ascent = source->ascent;
      fond->descent = source->descent;
      fond->leading = source->leading;
      fond->widMax = source->widMax;
    }
    organiser_->AddFamily(record, std::move(fond));
    // The fonts whose style holds the founder's: the founder's own style
    // becomes the new family's plain one.
    for (const auto& s : family->styles) {
      const int32_t t = s->info.styleBits;
      // A founder takes each style that contains its bits and removes them. Bold (1) takes 1 and
      // 3, which become 0 and 2: plain and italic. Bold italic (3) takes only 3, which becomes
      // plain.
      if ((t & founder.bits) != founder.bits) continue;
      std::vector<const CFontEntry*> owns;
      for (const auto& i : s->items)
        if (OwnOutline(*i->entry)) owns.push_back(i->entry);
      for (const CFontEntry* own : owns) {
        const FONT* font = list.GetFont(own->openFontIndex);
        if (!font) continue;
        auto copy = std::make_unique<CFontEntry>(organiser_.get());
        // The copied mark keeps these entries out of the counts of own outlines and lets
        // RemoveCopies find them when the mode is switched off.
        copy->outline = copy->linked = copy->fromOpenFont = copy->copied = true;
        copy->sourceFond = source;
        copy->sourceStyle = t;
        copy->openFontIndex = own->openFontIndex;
        copy->name = copy->secondName =
            font->info.font_name && *font->info.font_name ? MacRomanName(font->info.font_name) : own->name;
        copy->keyStyle = int16_t(t & ~founder.bits);
        copy->SetLinkedFileName(MakePSFileName(copy->name, true));
        CStyleInfo style;
        style.styleBits = t & ~founder.bits;
        const ProjectPath path = organiser_->AddFont(record, style, std::move(copy), false, false);
        AddBitmapSizes(path);
      }
    }
  }
  // Left to the end because the family was renamed and new ones were added under the loops above.
  organiser_->Resort();
  return 0;
}

void CMacSuitExportDlg::OnOK() {
  if (!HasOwnOutline()) return;
  UpdateData(true);
  std::string family;
  // A conflict here is a warning: the user may go on and export all the same. In
  // OnMultipleFamilies the same codes stop the work.
  if (int32_t conflict = CheckConflicts(&family))
    if (!ShowConflict(conflict, family, "IDSD_COULD_BE_EXPORTED_IN_UNEXPECTED_WAY", true)) return;
  std::string path = startPath;
  if (newSuitcase_) {
    std::string name;
    // Proposes the first family name that is not empty. A Type 1 suitcase gets ".suit" and a
    // data-fork TrueType one ".dfont"; a plain TrueType suitcase gets no ending.
    for (int32_t f = 1; f <= organiser_->GetFamilyCount() && name.empty(); ++f)
      name = organiser_->GetFamilyAt(f)->info.familyName;
    if (format == 1) name += ".suit";
    if (format == 2 && dfont) name += ".dfont";
    CFileDialogEx dialog(false, format == 2 && dfont ? "dfont" : "suit", name.c_str(), 22, "149", this);
    if (dialog.DoModal() != 900) return;
    path = dialog.GetPathName();
  }
  // The dialog closes only after a successful export. A failed one leaves it open with everything
  // still gathered.
  if (!path.empty() && ExportTo(path)) AFXDialog::OnOK();
}

bool CMacSuitExportDlg::ExportTo(const std::string& path) {
  OPENFONTLIST& list = TheFontList();
  char pattern[] = "/tmp/vx-suitcase-XXXXXX";
  // A new folder with a name of its own holds the font files between generating and packing; it is
  // removed below whether or not the export succeeds.
  if (!mkdtemp(pattern)) {
    AfxMessageBox(SuitcaseText("IDSD_SUITCASE_EXPORT_FAILED").c_str());
    return false;
  }
  const std::string scratch = pattern;
  std::vector<SuitcaseSource> sources;
  // An update keeps only the starting suitcase's families the organiser
  // still holds: those it writes anew and those it keeps as they are.
  std::vector<KeptSuitcaseFamily> kept;
  std::string failure;
  int written = 0;
  // A multiple-master export skips this loop, because ExportMultipleMaster generates its own font
  // files. The first failure stops the loop.
  for (int32_t f = 1; f <= organiser_->GetFamilyCount() && failure.empty() && !multipleMaster; ++f) {
    CFamily* family = organiser_->GetFamilyAt(f);
    bool ownOutlines = false;
    for (const auto& s : family->styles)
      for (const auto& i : s->items) ownOutlines |= i->entry->outline && i->entry->fromOpenFont;
    // Families of the starting suitcase without open fonts stay in it as
    // they are, with the record the person may have edited.
    if (!ownOutlines && !newSuitcase_) {
      if (!family->startName.empty()) kept.push_back({family->startName, family->fond.get()});
      continue;
    }
    for (const auto& s : family->styles)
      for (const auto& i : s->items) {
        const CFontEntry& e = *i->entry;
        // Strikes give no file of their own; for Type 1 their sizes reach the exporter through the
        // list of sizes below.
        if (!e.outline || !failure.empty()) continue;
        // A running number keeps fonts of the same name apart and keeps font names out of the
        // path.
        const std::string file = scratch + "/" + std::to_string(++written) + (format == 1 ? ".pfb" : ".ttf");
        if (e.fromOpenFont) {
          FONT* font = list.GetFont(e.openFontIndex);
          if (!font) {
            failure = e.name;
            break;
          }
          const int r = format == 1 ? list.GenerateFontFile(font, file.c_str(), 0, KindNumber(FileKind::kType1Binary),
                                                            e.openFontIndex)
                                    : list.ExportTrueTypeToFile(font, file.c_str(), e.openFontIndex);
          if (r != 0) failure = e.name + (list.failureDetail.empty() ? "" : ": " + list.failureDetail);
        } else {
          // A font the starting suitcase holds goes in again with its family.
          CMacOSXSuitcase start(startPath, fsRdPerm);
          // The face is matched by name and style together, because the entry does not store its
          // place in the file's font list.
          int face = -1;
          if (start.status == 0 && start.BuildFontList() == 0)
            for (int k = 0; k < start.GetFontCount() && face < 0; ++k)
              if (start.GetFontEntry(k)->fontName == e.name && start.GetFontEntry(k)->style == s->info.styleBits)
                face = k;
          std::vector<uint8_t> bytes;
          bool postScript = false;
          std::string why;
          // The three steps stop at the first that fails: the face must be found, read and
          // written. WriteFileAtomically answers with an empty text on success, so any text counts
          // as a failure.
          if (face < 0 || ReadSuitcaseFace(startPath, face, &bytes, &postScript, &why) != 0 ||
              !vx::WriteFileAtomically(file,
                                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
                   .empty())
            failure = e.name + (why.empty() ? "" : ": " + why);
        }
        SuitcaseSource source;
        source.path = file;
        source.style = s->info.styleBits;
        source.family = family->info.familyName;
        // Borrowed from the organiser, so the families must not change until the exporter has run.
        source.record = family->fond.get();
        sources.push_back(source);
      }
  }
  int result = -1;
  std::string detail;
  if (failure.empty()) {
    const vx::ForkContainer fork =
        format == 2 && dfont && newSuitcase_ ? vx::ForkContainer::kDataFork : SuitcaseForkForPath(path);
    const std::vector<int16_t> strikes = format == 1 ? sizes : std::vector<int16_t>{};
    // Null for keep means there is no suitcase to merge with; an update passes the list of
    // families that stay. A multiple-master export uses neither that list nor the sources.
    auto write = [&](const std::string& target, const std::vector<KeptSuitcaseFamily>* keep) {
      if (multipleMaster) return ExportMultipleMaster(target, fork, &detail) ? 0 : -1;
      return ExportSuitcase(sources, target, fork, strikes.data(), int(strikes.size()), &detail, keep);
    };
    if (newSuitcase_) {
      // The new suitcase is made beside the chosen path and takes its place
      // only when complete; a file there is not merged with it.
      const std::string fresh = FolderOf(path) + "/.vx-new-" + std::filesystem::path(path).filename().string();
      // The working name lies in the folder of the target, so the rename below stays within one
      // volume and replaces an existing file in a single step.
      result = write(fresh, nullptr);
      if (result == 0) {
        std::error_code ec;
        std::filesystem::rename(fresh, path, ec);
        // An AppleDouble suitcase is a pair of files with the resources in the companion, so both
        // have to move. If the first rename fails, the second is not tried.
        if (!ec && fork == vx::ForkContainer::kAppleDouble)
          std::filesystem::rename(vx::AppleDoubleCompanion(fresh), vx::AppleDoubleCompanion(path), ec);
        if (ec) {
          result = -1;
          detail = ec.message();
        }
      }
      // After a successful rename there is nothing left to find; after a failure this clears the
      // partial files. Errors are ignored because the result is already decided.
      std::error_code ignored;
      std::filesystem::remove(fresh, ignored);
      std::filesystem::remove(vx::AppleDoubleCompanion(fresh), ignored);
    } else {
      result = write(path, &kept);
    }
  } else {
    detail = failure;
  }
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  if (result != 0) {
    AfxMessageBox((SuitcaseText("IDSD_SUITCASE_EXPORT_FAILED") + "\n" + detail).c_str());
    return false;
  }
  // Applied to the finished file; whatever comes of it does not change the answer.
  ApplySuitcaseTemplate(path);
  return true;
}

bool CMacSuitExportDlg::ExportMultipleMaster(const std::string& path, vx::ForkContainer fork, std::string* detail) {
  // Each open font of the families goes out as a family per master and
  // design position, with the IDs of its organiser family when they serve.
  OPENFONTLIST& list = TheFontList();
  // The process ID keeps two running copies of the program from using the same file. One file
  // serves all fonts in turn, each written over the last and packed before the next.
  const std::string pfb = FolderOf(path) + "/.vx-mm-" + std::to_string(getpid()) + ".pfb";
  bool ok = true;
  for (int32_t f = 1; f <= organiser_->GetFamilyCount() && ok; ++f) {
    const CFamily* family = organiser_->GetFamilyAt(f);
    // The record's ID goes before the organiser's when there is a record. An ID of 200 is passed
    // on as 200; one of 0 or below is passed on as 0.
    const int16_t id = int16_t(family->fond ? family->fond->familyId : family->info.familyId);
    const int16_t base = id >= 1 ? id : 0;
    for (const auto& s : family->styles)
      for (const auto& i : s->items) {
        // After a failure the remaining fonts are passed over, so detail keeps the text of the
        // first one that failed.
        if (!ok || !OwnOutline(*i->entry)) continue;
        FONT* font = list.GetFont(i->entry->openFontIndex);
        if (!font || list.GenerateFontFile(font, pfb.c_str(), 1, KindNumber(FileKind::kType1Binary),
                                           i->entry->openFontIndex) != 0) {
          *detail = i->entry->name + (list.failureDetail.empty() ? "" : ": " + list.failureDetail);
          ok = false;
          continue;
        }
        ok = ExportMultipleMasterSuitcase(font, pfb, path, fork, detail, list.Preferences(), base) == 0;
      }
  }
  std::error_code ignored;
  std::filesystem::remove(pfb, ignored);
  return ok;
}

namespace {

// The answer goes both into the record and back to the caller, so either can be read once the
// dialog has closed.
int32_t RunMacExport(AFXHost* parent, FrameDialogRecord& record) {
  CMacSuitExportDlg dialog(parent);
  record.answer = dialog.DoModal();
  return record.answer;
}

}  // namespace

// Has to run before the frame asks for the export dialog, which it opens by its kind rather than
// its class. It also installs the chooser that is called when a suitcase being opened offers
// several faces.
void RegisterSuitcaseDialogs() {
  RegisterFrameDialog(FrameDialogKind::kMacExport, RunMacExport);
  OpenQuestions().chooseSuitcaseFaces = ChooseSuitcaseFaces;
}
