// The one-action dialog: the tree of kinds, the panel of the chosen one,
// the layer choice, and the apply over the designated glyphs with the
// question above 128 glyphs.
#include "transform/windows/one_action_dialog.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/frame_objects.h"
#include "controls/panels/msg_dlg.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "platform/bundle.h"
#include "transform/action_base.h"
#include "transform/transform_runs.h"
#include "transform/windows/action_panels.h"

namespace {

// Runs one transformation kind, picked in a tree, over the glyphs the caller designated. The tree
// text, the open panel and Apply all work on one shared set of prototype actions. The selected
// kind and the last applied kind are statics outside the dialog, which lets RunOneAction name or
// repeat an action without opening a window. WindowProc routes the tree and panel messages; OnOK
// closes the panel, reads the controls and calls Apply, which builds a TRANSFORMCONTEXT for
// RunActionsOnFont. The target fields must be filled before DoModal or Apply, since the
// constructor fetches just the font and its index.
constexpr int32_t kName = 1409, kAllGlyphs = 2069, kLayerPopup = 1411, kLayerLabel = 1432;
constexpr int32_t kOK = 900;
// Runs over more glyphs than this ask first and show their progress.
constexpr int32_t kLargeRun = 128;

std::string Text(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// The index in the vector is the kind. An empty vector is filled again, so the set comes back
// after FreeOneActionPrototypes, but pointers taken before that call are dangling.
std::vector<std::unique_ptr<ACTION_BASE>>& Prototypes() {
  static std::vector<std::unique_ptr<ACTION_BASE>> prototypes;
  if (prototypes.empty())
    for (int kind = 0; kind < kActionKindCount; ++kind) prototypes.emplace_back(ACTION_BASE::Create(kind, nullptr));
  return prototypes;
}

bool Valid(int32_t kind) { return kind >= 0 && kind < kActionKindCount; }

}  // namespace

// The layer row hidden: what lies below it moves up by its height and the
// dialog gets shorter by as much.
void HideLayerRowOf(AFXDialog* dialog, std::initializer_list<int32_t> below) {
  LPane* popup = dialog->FindChildPane(kLayerPopup);
  if (!popup) return;
  // Hiding the pop-up also switches off its data exchange, which tests for visibility.
  dialog->ShowDlgItem(kLayerPopup, 0);
  dialog->ShowDlgItem(kLayerLabel, 0);
  SDimension16 size;
  popup->GetFrameSize(size);
  const int32_t rowTop = popup->GetFrameLocationInSuper().v;
  // The step is the pop-up's height plus 8: with a height of 20, the controls below move up by 28
  // and the window loses 28.
  const int32_t rowHeight = size.height + 8;
  for (int32_t id : below)
    if (LPane* pane = dialog->FindChildPane(id); pane && pane->GetFrameLocationInSuper().v > rowTop)
      pane->MoveBy(0, -rowHeight, true);
  Rect frame{};
  dialog->GetWindowRect(&frame);
  dialog->SetWindowPos(0, 0, frame.right - frame.left, frame.bottom - frame.top - rowHeight, 1);
}

std::vector<HTREEITEM> FillActionTree(CTreeCtrl& tree, ACTION_BASE* (*prototype)(void* context, int32_t kind),
                                      void* context, bool descriptions) {
  static const char* const kCategories[] = {"IDS_TRANS_CONTOUR", "IDS_TRANS_HINTS", "IDS_TRANS_METRICS",
                                            "IDS_TRANS_EFFECTS"};
  HTREEITEM roots[4];
  for (int c = 0; c < 4; ++c) {
    roots[c] = tree.InsertItemText(Text(kCategories[c]).substr(0, 63).c_str(), TVI_ROOT, TVI_LAST);
    // A heading's data reads back as kind -1, so selecting a category counts as choosing nothing.
    tree.SetItemData(roots[c], uint32_t(-1));
  }
  std::vector<HTREEITEM> items;
  for (int32_t kind = 0; kind < kActionKindCount; ++kind) {
    // The result is used without a test, so the callback must return an action for each kind in
    // the range.
    ACTION_BASE* action = prototype(context, kind);
    const CRefString text = descriptions ? action->GetDescription() : action->shortName;
    // A category outside 0 to 3 still finds a heading: 7 goes under the last one, -2 under the
    // first.
    HTREEITEM item = tree.InsertItemText(text.c_str(), roots[std::clamp(action->category, 0, 3)], TVI_LAST);
    tree.SetItemData(item, uint32_t(kind));
    items.push_back(item);
  }
  for (HTREEITEM root : roots) tree.Expand(root, 2);
  return items;
}

ACTION_BASE* OneActionPrototype(int32_t kind) { return Valid(kind) ? Prototypes()[size_t(kind)].get() : nullptr; }

int32_t& OneActionSelectedKind() {
  static int32_t kind = -1;
  return kind;
}

int32_t& OneActionLastKind() {
  static int32_t kind = -1;
  return kind;
}

void FreeOneActionPrototypes() {
  for (auto& p : Prototypes()) p->ClosePanel();
  Prototypes().clear();
}

COneAction::COneAction(AFXHost* parent) : AFXDialog(kLayout, parent) {
  // The prototypes outlive the dialog, so each new dialog makes itself their host.
  for (auto& p : Prototypes()) p->host = static_cast<AFXHost*>(this);
  font = reinterpret_cast<FONT*>(SendToMainWindow(kMsgQueryCurrentFont));
  fontIndex = int32_t(SendToMainWindow(kMsgQueryCurrentFontIndex));
}

COneAction::~COneAction() {
  ClosePanelOf(OneActionSelectedKind());
  // Only a host that is still this dialog is cleared; a prototype taken over by another dialog
  // keeps its new one.
  for (auto& p : Prototypes())
    if (p->host == static_cast<AFXHost*>(this)) p->host = nullptr;
}

void COneAction::ClosePanelOf(int32_t kind) {
  if (ACTION_BASE* action = OneActionPrototype(kind)) action->ClosePanel();
}

void COneAction::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kActionTree, tree);
  DDX_Text(dx, kName, name);
  DDX_Value(dx, kAllGlyphs, allGlyphs);
  if (FindChildPane(kLayerPopup) && FindChildPane(kLayerPopup)->IsVisible()) {
    DDX_Control(dx, kLayerPopup, layers);
    DDX_CBIndex(dx, kLayerPopup, layerIndex);
  }
}

int COneAction::OnInitDialog() {
  const int32_t selected = OneActionSelectedKind();
  CDataExchange dx{false, this};
  // The tree is bound by hand here because it is filled before the base class initialises.
  DDX_Control(&dx, kActionTree, tree);
  items = FillActionTree(
      tree, [](void*, int32_t kind) { return OneActionPrototype(kind); }, nullptr, true);
  if (Valid(selected)) tree.SelectItem(items[size_t(selected)]);
  ACTION_BASE* chosen = OneActionPrototype(selected);
  name = chosen ? chosen->longName : CRefString();
  // The layer row only for a font with several masters.
  const int32_t masters = font && font->design ? font->design->masterCount : 1;
  if (masters > 1) {
    DDX_Control(&dx, kLayerPopup, layers);
    layers.ResetContent();
    // Row 0 stands for all layers, so master m is row m + 1.
    layers.AddString(Text("IDSD_ALL_LAYERS").c_str());
    for (int32_t m = 0; m < masters; ++m) layers.AddString(font->design->masters[m].name);
  } else {
    HideLayerRow();
  }
  // The dialog opens on all layers. A layer set by FillTarget is overwritten here and counts only
  // for a repeat, which opens no window.
  layerIndex = 0;
  const int r = AFXDialog::OnInitDialog();
  SetButtonRole(1, kOK);
  if (chosen) chosen->ShowPanel();
  EnableDlgItem(kOK, Valid(selected));
  return r;
}

void COneAction::HideLayerRow() { HideLayerRowOf(this, {kAllGlyphs, 900, 901}); }

void COneAction::OnSelectionChanged() {
  // The controls are read first because UpdateData(false) below writes all fields back; an unread
  // all-glyphs choice would be lost.
  UpdateData(true);
  HTREEITEM item = tree.GetSelectedItem();
  const int32_t kind = item ? int32_t(tree.GetItemData(item)) : -1;
  int32_t& selected = OneActionSelectedKind();
  if (kind == selected) return;
  if (ACTION_BASE* previous = OneActionPrototype(selected); previous && previous->panel) {
    // The old row takes the description with the action's present values. Indexing by kind works
    // because FillActionTree returns the items in kind order.
    tree.SetItemText(items[size_t(selected)], previous->GetDescription().c_str());
    previous->ClosePanel();
  }
  selected = Valid(kind) ? kind : -1;
  ACTION_BASE* chosen = OneActionPrototype(selected);
  name = chosen ? chosen->longName : CRefString();
  if (chosen) chosen->ShowPanel();
  UpdateData(false);
  EnableDlgItem(kOK, chosen != nullptr);
}

// Return in the panel takes its values into the tree; Escape puts the
// prototype's values back. Nothing is applied.
void COneAction::OnPanelAnswer(int32_t answer) {
  const int32_t selected = OneActionSelectedKind();
  ACTION_BASE* action = OneActionPrototype(selected);
  if (!action || !action->panel) return;
  if (answer == 0) {
    action->WritePanel();
    action->panel->UpdateData(false);
    return;
  }
  UpdateData(true);
  tree.SetItemText(items[size_t(selected)], action->GetDescription().c_str());
}

LRESULT COneAction::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kActionTreeSelection:
      OnSelectionChanged();
      return 1;
    case kActionTreeDoubleClick:
    case kActionTreeReturn:
      OnOK();
      return 1;
    case kMsgPanelCommand:
      OnPanelAnswer(int32_t(wParam));
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

void COneAction::OnOK() {
  const int32_t selected = OneActionSelectedKind();
  // ClosePanel must bear repeated calls: OnDestroy and the destructor close the same kind again.
  ClosePanelOf(selected);
  // Apply reads allGlyphs and layerIndex, so they must be fetched before it runs.
  UpdateData(true);
  // A refused large run also closes the dialog, but the last kind stays as it was, so a repeat
  // still means the earlier action.
  if (!Apply(this, selected)) {
    EndDialog(900);
    return;
  }
  OneActionLastKind() = selected;
  EndDialog(900);
}

void COneAction::OnCancel() {
  // After a cancel a repeat answers 901 until another kind is applied. The selected kind is kept.
  OneActionLastKind() = -1;
  EndDialog(901);
}

void COneAction::OnDestroy() {
  ClosePanelOf(OneActionSelectedKind());
  AFXDialog::OnDestroy();
}

bool COneAction::Apply(AFXHost* parent, int32_t kind) {
  ACTION_BASE* action = OneActionPrototype(kind);
  // Nothing to do counts as done; false is kept for a refused question.
  if (!action || !font) return true;
  TRANSFORMCONTEXT c;
  c.font = font;
  c.layerChoice = std::max(layerIndex, 0);
  c.fromWindow = maskHandling || allGlyphs;
  // A range needs both ends in order: 5 to 9 is used, 9 to 5 falls through to the current glyph.
  const bool cellMode = firstCell >= 0 && firstCell <= lastCell;
  if (allGlyphs) {
    c.kind = ttAllGlyphs;
  } else if (cellMode) {
    c.kind = ttSelectedGlyphs;
    c.firstSelected = firstCell;
    c.lastSelected = lastCell;
    if (selection) {
      c.selection.resize(selection->size() * 4);
      // Each 32-bit word becomes four bytes, lowest first, so cell n stays at bit n % 8 of byte n
      // / 8. Cell 37 is bit 5 of word 1 and becomes bit 5 of byte 4.
      for (size_t w = 0; w < selection->size(); ++w)
        for (int b = 0; b < 4; ++b) c.selection[w * 4 + size_t(b)] = uint8_t((*selection)[w] >> (8 * b));
    }
  } else if (currentGlyph >= 0) {
    c.kind = ttGlyphList;
    c.list = {currentGlyph};
  } else {
    return true;
  }
  // Progress for a run that asked first, at every glyph.
  c.progressAbove = kLargeRun;
  c.progressStep = 1;
  // Stays false when the question is never put, so a small run answers true.
  bool refused = false;
  c.confirmLarge = [&](int count) {
    refused = !AskLargeTransformation(parent, count);
    return !refused;
  };
  RunActionsOnFont(c, &action, 1);
  return !refused;
}

bool AskLargeTransformation(AFXHost* parent, int32_t count) {
  CMsgDlg box(parent, 555);
  CRefString message;
  message.Format(STRINGID("IDSD_ONE_ACTION"), count);
  box.message = message;
  box.headline = Text("IDSD_ONE_ACTION_QUESTION").c_str();
  box.okCaption = Text("IDS_YES").c_str();
  box.cancelCaption = Text("IDS_NO").c_str();
  return box.DoModal() != 901;
}

// The main frame's one-action commands ------------------------------------------------

namespace {

void FillTarget(COneAction& dialog, const FrameDialogRecord::ONEACTION& target) {
  dialog.firstCell = target.firstCell;
  dialog.lastCell = target.lastCell;
  dialog.currentGlyph = target.glyph;
  // Just the pointer is copied; the vector must outlive the dialog's use of it.
  dialog.selection = target.selection;
  dialog.layerIndex = target.layer;
  dialog.maskHandling = target.maskHandling;
}

int32_t RunOneAction(AFXHost* parent, FrameDialogRecord& record) {
  const FrameDialogRecord::ONEACTION& o = record.oneAction;
  switch (o.mode) {
    case FrameDialogRecord::ONEACTION::kLastName: {
      ACTION_BASE* last = OneActionPrototype(OneActionLastKind());
      record.text = last ? last->shortName.c_str() : "";
      return record.answer = last ? 900 : 901;
    }
    case FrameDialogRecord::ONEACTION::kRepeat: {
      if (!Valid(OneActionLastKind())) return record.answer = 901;
      // The dialog object is built to gather font and target but never shown. Its allGlyphs stays
      // 0, so a repeat works on the given cells or glyph even if the last run covered all glyphs.
      COneAction dialog(parent);
      FillTarget(dialog, o);
      dialog.Apply(parent, OneActionLastKind());
      // The answer is 900 even when the large-run question was refused.
      return record.answer = 900;
    }
    default: {
      // An invalid preset leaves the kind remembered from the previous opening.
      if (Valid(o.preset)) OneActionSelectedKind() = o.preset;
      COneAction dialog(parent);
      FillTarget(dialog, o);
      return record.answer = dialog.DoModal();
    }
  }
}

}  // namespace

void RegisterOneActionDialog() { RegisterFrameDialog(FrameDialogKind::kOneAction, RunOneAction); }
