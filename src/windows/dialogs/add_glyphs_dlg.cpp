/*
 * Runs the modal dialog that turns typed glyph names into previewed glyphs, and the small help
 * panel beside it. A change of the list, the suffix or one of three boxes reads all fields into
 * the members and rebuilds a private working font, which the preview draws. A list file takes the
 * same path after replacing the list text. The source font is only borrowed and serves as the
 * generator's input. The answer, list and suffix return through the frame's dialog record, while
 * the options are stored back on OK.
 */
#include "windows/dialogs/add_glyphs_dlg.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/dialogs/frame_messages.h"
#include "app/frame_objects.h"
#include "base/text_utils.h"
#include "controls/panels/field_helpers.h"
#include "framework/file_dialog.h"
#include "framework/windows.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/file_access.h"
#include "platform/kit/controls.h"
#include "windows/preview/font_preview.h"

namespace {

// The list file panel: "put" files first, the folder kept under this key.
constexpr const char* kListFolderKey = "GenerateGlyphs";
constexpr int16_t kOpenListIcon = 3494;

// List and suffix are copied back whatever the answer is, so the caller has to look at the answer
// before using them.
int32_t RunAddGlyphsDialog(AFXHost* parent, FrameDialogRecord& record) {
  CAddGlyph dialog(parent);
  dialog.source = record.font;
  dialog.list = record.text;
  dialog.suffix = record.extraText;
  record.answer = dialog.DoModal();
  record.text = dialog.list;
  record.extraText = dialog.suffix;
  return record.answer;
}

}  // namespace

CAddGlyph::CAddGlyph(AFXHost* parent) : CFontCommandDialog(kTemplate, parent), options(AddGlyphOptions()) {}

CAddGlyph::~CAddGlyph() {
  // The preview goes first: it draws the working font.
  preview_.reset();
}

// The edit fields are watched for two messages each, so both the control's own notice and a text
// change rebuild the preview. The mark and drop-codes boxes have no case here: a change to them is
// picked up by the next data exchange.
LRESULT CAddGlyph::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kOpenList):
      OnOpenList();
      return 1;
    case kMsgControlNotify | uint32_t(kHelp):
      OnHelp();
      return 1;
    case kMsgControlNotify | uint32_t(kListField):
    case kMsgTextChanged | uint32_t(kListField):
    case kMsgControlNotify | uint32_t(kSuffixField):
    case kMsgTextChanged | uint32_t(kSuffixField):
    case kMsgControlNotify | uint32_t(kOutlinesBox):
    case kMsgControlNotify | uint32_t(kRightToLeftBox):
    case kMsgControlNotify | uint32_t(kReplaceBox):
      OnListChanged();
      return 1;
    default:
      return CFontCommandDialog::WindowProc(message, wParam, lParam);
  }
}

void CAddGlyph::DoDataExchange(CDataExchange* dx) {
  DDX_CFText(dx, kListField, list);
  DDX_CFText(dx, kSuffixField, suffix);
  DDX_Value(dx, kOutlinesBox, options.outlines);
  DDX_Value(dx, kRightToLeftBox, options.rightToLeft);
  DDX_Value(dx, kReplaceBox, options.replace);
  DDX_Value(dx, kMarkBox, options.mark);
  DDX_Value(dx, kDropCodesBox, options.dropCodes);
}

int CAddGlyph::OnInitDialog() {
  CFontCommandDialog::OnInitDialog();
  // On the button's pane itself: a host bound to it would report each
  // press a second time.
  if (auto* button = dynamic_cast<LBevelButton*>(FindChildPane(kOpenList))) button->SetContentIcon(kOpenListIcon);
  // An item is looked up as a pane first, so a template without the button just gets no tooltip.
  for (auto [id, tip] : {std::pair{int32_t(kOpenList), "IDSD_OPEN_GLYPH_LIST"}, {kHelp, "IDSD_SHOW_HELP_MESSAGE"}})
    if (AFXHost* item = FindChildPane(id) ? GetDlgItem(id) : nullptr) item->SetToolTipText(FrameText(tip).c_str());
  if (source) {
    // The preview needs a font of its own, because RebuildPreview deletes all glyphs in it each
    // time.
    working_ = std::make_unique<FONT>();
    working_->Assign(source, false);
  }
  // The fallback for a template without the placeholder item; the order is top, left, bottom,
  // right, so it is 80 high and 400 wide.
  Rect r{0, 0, 80, 400};
  if (AFXHost* place = FindChildPane(kPreviewPlace) ? GetDlgItem(kPreviewPlace) : nullptr) {
    place->GetWindowRect(&r);
    ScreenToClientRect(&r);
  }
  preview_ = std::make_unique<CFontPreview>();
  preview_->themeFrame = 1;
  preview_->Create(0x50000000u, r, this, kPreview);
  preview_->SetFontAndLayout(working_.get(), 0);
  RebuildPreview();
  if (AFXHost* field = GetDlgItem(kListField)) field->SetFocus();
  // Zero, by the MFC convention, says that the dialog has set the focus itself.
  return 0;
}

// A failed exchange leaves the dialog open and the shared options as they were.
void CAddGlyph::OnOK() {
  if (!UpdateData(true)) return;
  AddGlyphOptions() = options;
  CFontCommandDialog::OnOK();
}

void CAddGlyph::RebuildPreview() {
  if (!working_ || !source) return;
  EXARRAY<GLYPH*>& glyphs = *working_->glyphs;
  // The array holds plain pointers, so the glyphs are deleted one by one before it is emptied.
  for (int32_t g = 0; g < glyphs.count; ++g) delete glyphs.data[g];
  glyphs.SetSize(0);
  for (const std::string& name : ListedGlyphNames(list)) {
    GLYPH* glyph = GenerateListedGlyph(*source, name, options, suffix);
    // A name for which the generator returns nothing is left out, so the preview can hold fewer
    // glyphs than the list has names.
    if (!glyph) continue;
    // The source's glyph list is passed here, since the working font holds just the glyphs
    // generated so far.
    glyph->Decompose(source->glyphs, 7);
    glyphs.Append(&glyph, 1);
  }
  if (!preview_) return;
  // The run is simply the indexes from 0 up: 600 generated glyphs show 0 to 511, three show 0 to
  // 2. The font itself keeps all of them.
  std::vector<int> shown(size_t(std::min(glyphs.count, kMaxShown)));
  for (size_t i = 0; i < shown.size(); ++i) shown[i] = int(i);
  preview_->SetFontAndLayout(working_.get(), 0);
  preview_->SetGlyphRun(shown.data(), int(shown.size()));
  if (preview_->GetPane()) preview_->Invalidate();
}

void CAddGlyph::OnListChanged() {
  // The members must be fresh first: the rebuild reads list, suffix and options, not the controls.
  UpdateData(true);
  RebuildPreview();
}

bool CAddGlyph::ReadListFile(const std::string& path) {
  std::ifstream in;
  if (!vx::OpenUserStream(in, path, vx::kTextFileLimit)) return false;
  // Saves what is typed in the suffix and set in the boxes; the exchange after the loop writes all
  // fields back and would otherwise undo those edits. It comes after the open, so a failure
  // changes nothing.
  UpdateData(true);
  list.clear();
  char line[kMaxLineBytes + 1];
  // Empty lines are dropped from the list but still count towards the line limit.
  for (int32_t n = 0; n < kMaxListLines && in.peek() != std::char_traits<char>::eof(); ++n) {
    ReadTextLine(in, line, kMaxLineBytes);
    if (line[0]) list.append(line).append("\r\n");
  }
  UpdateData(false);
  RebuildPreview();
  return true;
}

void CAddGlyph::OnOpenList() {
  CFileDialogEx dialog(true, "put", nullptr, 6144, "130", this);
  if (const char* folder = GetStoredDirectory(kListFolderKey)) dialog.initialFolder = folder;
  if (dialog.DoModal() != 900) return;
  const std::string path = dialog.GetPathName();
  // The folder is remembered before the file is read, so it stays even if the file does not open.
  SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), kListFolderKey);
  ReadListFile(path);
}

void CAddGlyph::OnHelp() {
  CHelpMessageDlg help(this);
  help.DoModal();
}

CHelpMessageDlg::CHelpMessageDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

LRESULT CHelpMessageDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      OnKeyDown();
      return 1;
    case WM_LBUTTONDOWN:
      OnClick();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

int CHelpMessageDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  return 1;
}

void CHelpMessageDlg::OnKeyDown() { EndDialog(900); }

void CHelpMessageDlg::OnClick() { EndDialog(900); }

void RegisterAddGlyphsDialog() { RegisterFrameDialog(FrameDialogKind::kAddGlyphs, RunAddGlyphsDialog); }
