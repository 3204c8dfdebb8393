/*
 * Shows the font name of the file chosen in the frame's file panels and, when opening, draws a
 * sample set in that font. A selection change and a preview call both lead to ShowFontName, which
 * remembers the path, reads the name and writes it into the options view. The preview then works
 * from that remembered path, so the path has to be up to date before RenderPreview runs. The panel
 * for saving documents follows the same steps for the name but sets up no preview. The frame gets
 * its panels through the maker registered at the end.
 */
#include "windows/dialogs/font_file_dialog.h"

#include <cstring>

#include "app/font_command_codes.h"
#include "formats/fontlist/file_kinds.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_messages.h"
#include "graphics/afxdc.h"
#include "graphics/pixmap.h"
#include "platform/carbon/appearance.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_window.h"
#include "platform/qd/port.h"
#include "windows/preferences/preferences_dlg.h"
#include "windows/preview/file_preview.h"

namespace {

// The longest font name a panel shows, in bytes.
constexpr int kPanelNameBytes = 512;

// The id of the Preferences page with the title key.
int32_t PanelPreferencesPage(const char* key) {
  for (int i = 0; i < kPreferencesPageCount; ++i)
    if (std::strcmp(kPreferencesPageTitles[i], key) == 0) return kPreferencesPageIds[i];
  // An unknown key gives -1, and OnPreferences sends that on as the page.
  return -1;
}

void SetPanelPaneText(WindowRef window, PaneIDT id, const std::string& text) {
  // A null window or a view without the pane changes nothing, so callers need not check first that
  // the options view is there.
  LWindow* w = window ? LWindow::FetchWindowObject(window) : nullptr;
  if (LPane* pane = w ? w->FindPaneByID(id) : nullptr) {
    pane->SetText(text);
    pane->Refresh();
  }
}

// The kinds whose files the preview sets its sample in.
bool PanelPreviewedKind(int kind) {
  // RenderPreview makes no sample for a kind missing here, so a further kind needs its own case.
  switch (kind) {
    case KindNumber(FileKind::kNative):
    case KindNumber(FileKind::kType1Binary):
    case KindNumber(FileKind::kType1Text):
    case KindNumber(FileKind::kTrueType):
    case KindNumber(FileKind::kOpenType):
    case KindNumber(FileKind::kInkvale):
    case KindNumber(FileKind::kLwfn):
    case KindNumber(FileKind::kSuitcase):
    case KindNumber(FileKind::kDataForkSuitcase):
      return true;
    default:
      return false;
  }
}

std::unique_ptr<CFramePanel> MakeFontFilePanelOfKind(FramePanelKind kind, bool open, const char* defaultExtension,
                                                     const char* fileName, uint32_t flags, const char* filter,
                                                     AFXHost* parent) {
  // Only saving a document gets CKZDFileDialog; for the other kinds the open flag chooses between
  // the two layouts of CFontFileDialog.
  if (kind == FramePanelKind::kSaveDocument)
    return std::make_unique<CKZDFileDialog>(open, defaultExtension, fileName, flags, filter, parent);
  return std::make_unique<CFontFileDialog>(open, defaultExtension, fileName, flags, filter, parent);
}

}  // namespace

std::string FontNameOfFile(const std::string& path) {
  if (path.empty()) return {};
  char name[kPanelNameBytes] = {};
  // A failed read gives the same empty name as an empty path, so callers simply show nothing and
  // need no error case.
  if (!TheFontList().ReadFontNameOfFile(path.c_str(), name, sizeof name)) return {};
  return name;
}

std::string& CFontFileDialog::SampleText() {
  // Built on first use and handed out by reference, so a text assigned by a caller is used for the
  // next sample of any panel.
  static std::string text = "The quick brown fox jumps over the lazy dog";
  return text;
}
int32_t CFontFileDialog::sampleSize = 24;
int32_t CFontFileDialog::previewOn = 1;
int32_t CFontFileDialog::noSelectionInfo = 0;

CFontFileDialog::CFontFileDialog(bool open, const char* defaultExtension, const char* fileName, uint32_t flags,
                                 const char* filter, AFXHost* parent)
    : CFramePanel(open, defaultExtension, fileName, flags, filter, parent), saveMode_(!open) {
  customLayout = open ? kOpenOptionsView : kGenerateOptionsView;
  // previewOn is read once, here: changing it affects panels made later, not one that already
  // exists.
  if (open && previewOn) previewProc = DrawPreview;
}

CFontFileDialog::~CFontFileDialog() = default;

void CFontFileDialog::OnCustomize(NavCBRecPtr params) {
  CFramePanel::OnCustomize(params);
  // With the path forgotten, the next file is read and its name written even if it was the one
  // shown before; the early return in ShowFontName would otherwise skip it.
  shownPath_.clear();
}

void CFontFileDialog::OnStarted(NavCBRecPtr params) {
  window_ = params->window;
  CFileDialogEx::OnStarted(params);
  // The notes beside the options (the font name, the install box) in the
  // small system font, before anyone is told the panel shows.
  ControlFontStyleRec small;
  small.flags = kControlUseSizeMask;
  small.size = kThemeSmallTextSize;
  for (int32_t item : {kNameItem, kNameItem + 1})
    if (auto* control = dynamic_cast<LControlPane*>(CustomItemPane(params, item))) {
      control->SetDataTag(0, kControlFontStyleTag, sizeof small, &small);
      control->Refresh();
    }
  TellStarted(params);
}

void CFontFileDialog::OnSelectionChanged(NavCBRecPtr params) {
  CFramePanel::OnSelectionChanged(params);
  window_ = params->window;
  ShowFontName(LookedAtPath(params));
}

std::string CFontFileDialog::LookedAtPath(NavCBRecPtr params) const {
  // An empty path stands for no selection: ShowFontName then clears the name and RenderPreview
  // returns null.
  return noSelectionInfo ? std::string() : SelectedPath(params);
}

void CFontFileDialog::ShowFontName(const std::string& path) {
  // Each preview drawing comes through here as well as each selection change, so this test keeps a
  // redraw from reading the file again.
  if (path == shownPath_) return;
  shownPath_ = path;
  shownName_.clear();
  if (!path.empty()) {
    ++nameReads_;
    shownName_ = FontNameOfFile(path);
  }
  // In save mode the name is kept for ShownName but not written to a pane.
  if (!saveMode_) SetPanelPaneText(window_, kOpenNameText, shownName_);
}

int CFontFileDialog::OnCustomItemHit(int32_t item, NavCBRecPtr params) {
  if (item == kPreferencesItem) {
    OnPreferences();
    return 0;
  }
  return CFramePanel::OnCustomItemHit(item, params);
}

void CFontFileDialog::OnPreferences() {
  SendToMainWindow(kMsgPanelCommand, kPanelPreferences,
                   PanelPreferencesPage(saveMode_ ? "IDS_PREF_T1EXPORT" : "IDS_PREF_T1IMPORT"));
}

std::unique_ptr<CPixMap> CFontFileDialog::RenderPreview(int32_t width, int32_t height) const {
  if (shownPath_.empty() || width <= 8 || height <= 8) return nullptr;
  // The kind is judged by the extension alone, before the file is handed to the renderer.
  if (!PanelPreviewedKind(OPENFONTLIST::KindFromExtension(shownPath_.c_str()))) return nullptr;
  const LONGRECT area(0, 0, width, height);
  // The start point moves down with the sample size: at the default 24 it is (4, 32).
  return std::unique_ptr<CPixMap>(
      RenderFontFileSample(area, LONGPOINT{4, sampleSize + 8}, shownPath_.c_str(), SampleText().c_str(), sampleSize));
}

Boolean CFontFileDialog::DrawPreview(NavCBRecPtr params, void* self) {
  // The untyped pointer is taken as a CFileDialogEx first, because dynamic_cast cannot start from
  // void; a panel of another class then gives null and no drawing.
  auto* panel = dynamic_cast<CFontFileDialog*>(static_cast<CFileDialogEx*>(self));
  if (!panel || !params) return false;
  panel->window_ = params->window;
  // The kind test and RenderPreview below use shownPath_, so it is brought up to date here and
  // does not depend on the selection callback having run.
  panel->ShowFontName(panel->LookedAtPath(params));
  const Rect r = params->previewRect;
  const int32_t width = r.right - r.left, height = r.bottom - r.top;
  GrafPtr port = nullptr;
  GetPort(&port);
  AFXDC dc = AFXDC::AFXDCOnPort(port);
  if (OPENFONTLIST::KindFromExtension(panel->shownPath_.c_str()) == KindNumber(FileKind::kOlderNative)) {
    // An older document has no sample: a crossed box says so.
    const LONGRECT box(r.left, r.top, r.right, r.bottom);
    dc.FillSolidRect(box, RGB(255, 255, 255));
    dc.MoveTo(r.left, r.top);
    // Right and bottom lie just outside the rectangle, so the diagonals stop one pixel before
    // them.
    dc.LineTo(r.right - 1, r.bottom - 1);
    dc.MoveTo(r.right - 1, r.top);
    dc.LineTo(r.left, r.bottom - 1);
    return true;
  }
  if (std::unique_ptr<CPixMap> picture = panel->RenderPreview(width, height)) {
    // The picture is drawn at its own size, not stretched to the preview area; without a picture
    // the area is left as it is.
    const Rect b = picture->GetBounds();
    dc.DrawPixMap(picture.get(), r.left, r.top, b.right - b.left, b.bottom - b.top, 0, 0, 0);
  }
  return true;
}

CKZDFileDialog::CKZDFileDialog(bool open, const char* defaultExtension, const char* fileName, uint32_t flags,
                               const char* filter, AFXHost* parent)
    : CFramePanel(open, defaultExtension, fileName, flags, filter, parent) {
  customLayout = kSaveOptionsView;
}

void CKZDFileDialog::OnSelectionChanged(NavCBRecPtr params) {
  CFramePanel::OnSelectionChanged(params);
  const std::string path = SelectedPath(params);
  // Unlike CFontFileDialog, this panel does not consult noSelectionInfo; an unchanged path is not
  // read twice.
  if (path == shownPath_) return;
  shownPath_ = path;
  shownName_ = FontNameOfFile(path);
  SetPanelPaneText(params->window, kNameText, shownName_);
}

void RegisterFontFilePanels() { RegisterFramePanelMaker(MakeFontFilePanelOfKind); }
