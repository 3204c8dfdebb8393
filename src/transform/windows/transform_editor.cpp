// The program editor: the steps of the current program and their panels,
// the program files, the targets and the run.
#include "transform/windows/transform_editor.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/frame_objects.h"
#include "controls/panels/field_helpers.h"
#include "controls/panels/msg_dlg.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/file_dialog.h"
#include "framework/settings/options.h"
#include "framework/settings/shared_files.h"
#include "framework/text_list.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "platform/bundle.h"
#include "transform/action_base.h"
#include "transform/transform_program.h"
#include "transform/transform_runs.h"
#include "transform/windows/action_panels.h"
#include "transform/windows/one_action_dialog.h"
#include "transform/windows/transform_fonts.h"
#include "transform/windows/transform_list.h"

namespace fs = std::filesystem;

namespace {

// Edits the one current program held by TransformProgram() and runs it over the chosen target. The
// step list mirrors that array row for row, so methods that add, swap or delete a step must change
// both. Handlers mostly read the controls with UpdateData(true), change program and members, then
// call Refill, which writes the members back, sets the buttons and recomputes a visible preview.
// The steps outlive the dialog; the destructor only detaches them from it. OnOK picks one of three
// runs by target: font files on disk, all open fonts, or the current font.
constexpr int32_t kSteps = 1405, kTypeName = 1409, kTargets = 1407, kLayers = 1411, kCount = 1433, kSaved = 1547,
                  kLoad = 1548, kPreview = 1365, kList = 1403, kDown = 1360, kUp = 1359, kSave = 1363, kOpen = 1362,
                  kReset = 1361, kAdd = 1408, kDelete = 1358;

std::string EditorText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// Returns the raw dialog answer. Callers compare it with 900, so closing the box in another way
// counts as No.
int Ask(AFXHost* parent, const std::string& message, const char* question) {
  CMsgDlg box(parent, 555);
  box.message = message.c_str();
  box.headline = question ? EditorText(question).c_str() : "";
  box.okCaption = EditorText("IDS_YES").c_str();
  box.cancelCaption = EditorText("IDS_NO").c_str();
  return box.DoModal();
}

void Tell(AFXHost* parent, const std::string& message) {
  CMsgDlg box(parent, 555);
  box.message = message.c_str();
  box.okCaption = EditorText("IDSD_OK").c_str();
  box.showCancel = 0;
  box.DoModal();
}

// The glyphs whose run stopped, one line each.
void TellStopped(AFXHost* parent, const TRANSFORMRESULT& r) {
  std::string text;
  for (const std::string& why : r.stopped) text += why + "\n";
  // With nothing stopped no box opens, so a run's result can be passed here unchecked.
  if (!text.empty()) Tell(parent, text);
}

std::string ProgramsFolder() {
  // The folder last used by OnOpenProgram or OnSaveProgram comes first, then the shared Programs
  // folder; an empty string means neither is known.
  if (const char* stored = GetStoredDirectory("TransformProgram"); stored && *stored) return stored;
  char buffer[1024] = {0};
  if (CSharedFilesMgr* files = AfxGetSharedFilesMgr();
      files && files->GetDomainFolder("Programs", 0, buffer, sizeof buffer, 0) == 0)
    return buffer;
  return {};
}

}  // namespace

std::vector<SAVEDPROGRAM> ListSavedPrograms() {
  std::vector<SAVEDPROGRAM> out;
  char buffer[1024] = {0};
  CSharedFilesMgr* files = AfxGetSharedFilesMgr();
  if (!files || files->GetDomainFolder("Programs", 0, buffer, sizeof buffer, 0) != 0) return out;
  std::error_code ec;
  // With the error code a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(buffer, ec)) {
    const std::string path = entry.path().string();
    CRefString name;
    // The filter answers 0 for a file it accepts. A file whose program name cannot be read is left
    // out.
    if (TransformProgramFileFilter(path.c_str()) == 0 && ReadTransformProgramName(path.c_str(), name))
      out.push_back({name.c_str(), path});
  }
  // Directory order is unspecified, so the list is sorted to keep rows stable. The key is the
  // path, so the names shown need not be in alphabetical order.
  std::sort(out.begin(), out.end(), [](const SAVEDPROGRAM& a, const SAVEDPROGRAM& b) { return a.path < b.path; });
  return out;
}

CTransform::CTransform(AFXHost* parent) : AFXDialog(kLayout, parent) {
  programName = EditorText("IDSD_UNTITLED_TRANSFORMATION").c_str();
  fontIndex = int32_t(SendToMainWindow(kMsgQueryCurrentFontIndex));
  font = reinterpret_cast<FONT*>(SendToMainWindow(kMsgQueryCurrentFont));
  // These prototypes belong to this editor and are separate from the one-action dialog's. They
  // serve the type tree, and their index is the kind.
  for (int32_t kind = 0; kind < kActionKindCount; ++kind)
    prototypes.emplace_back(ACTION_BASE::Create(kind, static_cast<AFXHost*>(this)));
  preview = std::make_unique<CTransformPreview>(this);
}

CTransform::~CTransform() {
  EXARRAY<ACTION_BASE*>& program = TransformProgram();
  // The steps belong to the program, not to the dialog. Without this loop they would keep a
  // pointer to a destroyed host.
  for (int i = 0; i < program.count; ++i)
    if (program.data[i]->host == static_cast<AFXHost*>(this)) {
      program.data[i]->ClosePanel();
      program.data[i]->host = nullptr;
    }
}

void CTransform::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kActionTree, tree);
  DDX_Control(dx, kSteps, steps);
  DDX_Text(dx, kTypeName, typeName);
  // Reading replaces selectedStep with the list's current row, so a handler that needs the
  // previous step must save it before UpdateData(true).
  if (dx->m_bSaveAndValidate)
    selectedStep = steps.GetCurSel();
  else
    steps.SetCurSel(selectedStep);
  // targetKind is exchanged as the row of this pop-up, so the order of the strings must match the
  // target constants.
  BindPopup(this, dx, kTargets, targets,
            {"IDSD_TARGET_CURRENT", "IDSD_TARGET_SELECTED", "IDSD_TARGET_ALL", "IDSD_TARGET_LIST",
             "IDSD_TARGET_ALL_BUT_LIST", "IDSD_TARGET_OPEN_FONTS", "IDSD_TARGET_FONT_FILES"},
            targetKind);
  if (FindChildPane(kLayers) && FindChildPane(kLayers)->IsVisible()) {
    DDX_Control(dx, kLayers, layers);
    DDX_CBIndex(dx, kLayers, layerChoice);
  }
  DDX_Control(dx, kSaved, savedPrograms);
  DDX_CBIndex(dx, kSaved, savedChoice);
  DDX_Text(dx, kCount, countText);
}

void CTransform::FillSteps() {
  steps.ResetContent();
  EXARRAY<ACTION_BASE*>& program = TransformProgram();
  for (int i = 0; i < program.count; ++i) {
    // Steps left from an earlier editor had their host cleared by its destructor; they get this
    // dialog as the new one.
    program.data[i]->host = static_cast<AFXHost*>(this);
    steps.AddString(program.data[i]->GetDescription().c_str());
  }
}

int CTransform::OnInitDialog() {
  // These controls are bound by hand because they are filled before the base class initialises.
  CDataExchange dx{false, this};
  DDX_Control(&dx, kActionTree, tree);
  DDX_Control(&dx, kSteps, steps);
  // The lambda captures nothing, as a plain function pointer requires; the editor reaches it
  // through the context argument.
  items = FillActionTree(
      tree, [](void* editor, int32_t kind) { return static_cast<CTransform*>(editor)->prototypes[size_t(kind)].get(); },
      this, false);
  FillSteps();
  // The layer row only for a font of several masters.
  const int32_t masters = font && font->design ? font->design->masterCount : 1;
  if (masters > 1) {
    DDX_Control(&dx, kLayers, layers);
    layers.ResetContent();
    layers.AddString(EditorText("IDSD_ALL_LAYERS").c_str());
    for (int32_t m = 0; m < masters; ++m) layers.AddString(font->design->masters[m].name);
  } else {
    HideLayerRowOf(this, {kPreview, 900, 901});
  }
  // Without a current font the editor starts on font files, the target that needs none;
  // OnTargetKindChanged keeps to the same rule.
  if (!font) targetKind = ttFontFiles;
  // This runs before the target is settled, so the count text and the preview glyphs are refreshed
  // again at the end of this method.
  SetGlyphList(glyphListText);
  // A range of several cells turns the current-glyph target into selected glyphs: cells 10 to 14
  // switch it, 10 to 10 does not.
  if (targetKind == ttCurrentGlyph && firstCell >= 0 && lastCell >= 0 && firstCell != lastCell)
    targetKind = ttSelectedGlyphs;
  layerChoice = 0;
  saved = ListSavedPrograms();
  DDX_Control(&dx, kSaved, savedPrograms);
  savedPrograms.ResetContent();
  if (savedPrograms.GetCount() == 0) {
    // The pop-up's menu is made by the first binding of its items.
    int32_t none = 0;
    BindPopup(this, &dx, kSaved, savedPrograms, {"IDSD_SELECT_A_SET_TO_LOAD"}, none);
  }
  // Row 0 holds the prompt, so saved[k] is row k + 1; OnLoadSavedProgram subtracts the 1 again.
  for (const SAVEDPROGRAM& s : saved) savedPrograms.AddString(s.name.c_str());
  savedChoice = 0;
  const int r = AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  SetIconButtons(this, {{kLoad, 3473, "IDSD_LOAD_SAVED_ACTION_SET"},
                        {kDown, 3443, "IDSD_MOVE_ACTION_DOWN"},
                        {kUp, 3537, "IDSD_MOVE_ACTION_UP"},
                        {kSave, 3520, "IDSD_SAVE_ACTION_SET_TO_FILE"},
                        {kOpen, 3494, "IDSD_OPEN_ACTION_SET_FROM_FILE"},
                        {kReset, 3519, "IDSD_RESET_THE_ACTION_SET"},
                        {kAdd, 3402, "IDSD_ADD_ACTION"},
                        {kDelete, 3516, "IDSD_DELETE_ACTION"},
                        {kList, 3495, "IDSD_ENTER_GLYPH_LIST"}});
  EnableDlgItem(kLoad, !saved.empty());
  // The preview: a window of its own beside the editor, hidden at first.
  preview->font = font;
  // When the preview is hidden its button has to become available again, which UpdateButtons
  // decides from the window's visibility.
  preview->onHidden = [this] { UpdateButtons(); };
  // The editor works without a preview: if its window cannot be made, the methods that use it find
  // no pane and return.
  try {
    if (preview->CreateFromResource(CTransformPreview::kLayout, this, false, -1)) {
      const TRANSFORMPREVIEWPLACE& place = TheTransformPreviewPlace();
      Rect frame{};
      preview->GetWindowRect(&frame);
      // Only the position is taken from the stored place; the size stays that of the window just
      // created.
      preview->SetWindowPos(place.left, place.top, frame.right - frame.left, frame.bottom - frame.top, 0);
      preview->ShowWindow(0);
    }
  } catch (...) {
  }
  FillPreviewGlyphs();
  UpdateTargetText();
  UpdateButtons();
  return r;
}

void CTransform::RecomputePreview() {
  if (!preview || !preview->GetPane() || !preview->IsWindowVisible()) return;
  // Values typed in an open panel go into the step first, so the preview uses them. The list row
  // and the edited mark stay as they are.
  TakePanelValues(false);
  preview->Recompute();
}

void CTransform::FillPreviewGlyphs() {
  if (!preview || !preview->GetPane() || !font) return;
  std::vector<int32_t> list;
  int32_t shown = preview->glyphIndex;
  // The current cell's glyph, else the preferences' default glyph's.
  const int32_t g = font->CellToGlyphIndex(currentCell >= 0 ? currentCell : AfxGetOptionsOrDefaults().DefaultGlyph);
  // An index counts only when it is in range and its slot holds a glyph.
  const auto has = [&](int32_t i) { return i >= 0 && i < font->GlyphCount() && font->GetGlyph(i); };
  switch (targetKind) {
    case ttCurrentGlyph:
      if (has(g)) list.push_back(g);
      shown = g;
      break;
    case ttSelectedGlyphs:
      if (firstCell >= 0 && lastCell >= firstCell) {
        for (int32_t cell = firstCell; cell <= lastCell; ++cell) {
          // A cell is bit cell % 32 of word cell / 32: cell 37 is bit 5 of word 1. Cells past the
          // end of the bitmap count as unselected, and without a bitmap the whole range is taken.
          if (selection &&
              !((size_t(cell) / 32 < selection->size()) && ((*selection)[size_t(cell) / 32] >> (cell % 32)) & 1))
            continue;
          if (const int32_t i = font->CellToGlyphIndex(cell); has(i)) list.push_back(i);
        }
      } else if (has(shown < 0 ? g : shown)) {
        list.push_back(shown < 0 ? g : shown);
      }
      // The glyph on show is kept while it is among the choices; otherwise the first one replaces
      // it.
      if (!list.empty() && std::find(list.begin(), list.end(), shown) == list.end()) shown = list.front();
      break;
    case ttGlyphList:
    case ttAllButList:
      // For both list targets the choices are the listed glyphs, without duplicates and sorted.
      for (int32_t i : glyphList)
        if (has(i) && std::find(list.begin(), list.end(), i) == list.end()) list.push_back(i);
      std::sort(list.begin(), list.end());
      // The fallback is the first entry of the list as entered, not the lowest: for 40, 12 the
      // choices are 12 and 40, and 40 is shown.
      if (std::find(list.begin(), list.end(), shown) == list.end()) shown = list.empty() ? g : glyphList.front();
      break;
    default:
      // The choices stop at 1000 glyphs, however large the font is.
      for (int32_t i = 0; i < font->GlyphCount() && list.size() < 1000; ++i)
        if (has(i)) list.push_back(i);
      if (shown < 0) shown = g;
      break;
  }
  preview->SetGlyphChoices(list, shown);
}

void CTransform::SavePreviewPlacement() {
  // Without a window there is no frame to store, so the place saved earlier is left alone.
  if (!preview || !preview->GetPane()) return;
  Rect frame{};
  preview->GetWindowRect(&frame);
  TRANSFORMPREVIEWPLACE& place = TheTransformPreviewPlace();
  place.left = frame.left, place.top = frame.top;
  place.width = frame.right - frame.left, place.height = frame.bottom - frame.top;
  place.sizeSet = 1;
  place.details = preview->details;
  place.Save();
}

void CTransform::OnShowPreview() {
  if (!preview || !preview->GetPane()) return;
  preview->ShowWindow(5);
  preview->Recompute();
  UpdateButtons();
}

void CTransform::Refill() {
  // The members must reach the controls first: UpdateButtons starts with UpdateData(true), which
  // would otherwise overwrite fresh changes with the old control contents.
  UpdateData(false);
  UpdateButtons();
  RecomputePreview();
}

void CTransform::MarkEdited() {
  edited = true;
  // An edited program no longer matches a saved entry, so the pop-up returns to its prompt. Member
  // and control are both set, or the next UpdateData(true) would read the old row back.
  savedChoice = 0;
  savedPrograms.SetCurSel(0);
}

void CTransform::UpdateButtons() {
  UpdateData(true);
  const int32_t count = TransformProgram().count;
  EnableDlgItem(kAdd, chosenType >= 0 && chosenType < kActionKindCount);
  EnableDlgItem(kDelete, selectedStep >= 0 && count > 0);
  EnableDlgItem(kReset, count > 0);
  EnableDlgItem(kSave, count > 0);
  // With three steps, Up is enabled on rows 1 and 2 and Down on rows 0 and 1.
  EnableDlgItem(kUp, selectedStep >= 1);
  EnableDlgItem(kDown, selectedStep >= 0 && selectedStep < count - 1);
  EnableDlgItem(kPreview, preview && preview->GetPane() && !preview->IsWindowVisible());
  // One button serves two purposes, font files or glyph list; OnListButton makes the same split by
  // target.
  EnableDlgItem(kList, targetKind == ttGlyphList || targetKind == ttAllButList || targetKind == ttFontFiles);
  SetItemTip(this, kList, targetKind == ttFontFiles ? "IDSD_SELECT_FONTS" : "IDSD_ENTER_GLYPH_LIST");
}

void CTransform::UpdateTargetText() {
  CRefString text;
  if (targetKind == ttAllOpenFonts) {
    long slots = 0;
    // This adds up the glyph slots of the open fonts, so empty slots are included.
    OPENFONTLIST& list = TheFontList();
    for (int f = 0; f < list.Count(); ++f)
      if (FONT* each = list.GetFont(f)) slots += each->GlyphCount();
    text.Format(STRINGID("IDSD_D_GLYPHS_IN_D_FONTS"), int(slots), list.Count());
  } else if (targetKind == ttFontFiles) {
    text.LoadString(STRINGID("IDSD_ONE_OR_MORE_FONTS_IN_THE_FONTS_LIST"));
  } else {
    int count = 0;
    if (font) {
      TRANSFORMCONTEXT c;
      c.font = font;
      c.kind = targetKind;
      c.currentCell = currentCell;
      c.firstSelected = firstCell;
      c.lastSelected = lastCell;
      c.list = glyphList;
      count = CountTargets(c);
    }
    if (count == 1)
      text.LoadString(STRINGID("IDSD_1_GLYPH"));
    else
      text.Format(STRINGID("IDSD_D_GLYPHS"), count);
  }
  countText = text;
  // The control is set directly because this can run after Refill has already written the members
  // out.
  SetDlgItemText(kCount, countText.c_str());
}

void CTransform::TakePanelValues(bool refreshRow) {
  EXARRAY<ACTION_BASE*>& program = TransformProgram();
  if (selectedStep < 0 || selectedStep >= program.count) return;
  ACTION_BASE* action = program.data[selectedStep];
  if (!action->panel) return;
  // Values travel in two steps: from the controls into the panel's fields, then by ReadPanel into
  // the action.
  action->panel->UpdateData(true);
  action->ReadPanel();
  if (!refreshRow) return;
  const std::string before = [&] {
    CRefString t;
    steps.GetText(selectedStep, t);
    return std::string(t.c_str());
  }();
  const std::string now = action->GetDescription().c_str();
  // A row is replaced by deleting and inserting it. The comparison of descriptions also decides
  // whether the program counts as edited.
  if (now != before) {
    steps.DeleteString(selectedStep);
    steps.InsertString(selectedStep, now.c_str());
    MarkEdited();
  }
  // Deleting the selected row can drop the selection, so it is set again.
  steps.SetCurSel(selectedStep);
}

// Replacing the row may disturb the list's selection, which is not restored here; each caller sets
// it afterwards.
void CTransform::CloseStepPanel(int32_t step) {
  EXARRAY<ACTION_BASE*>& program = TransformProgram();
  if (step < 0 || step >= program.count) return;
  ACTION_BASE* action = program.data[step];
  CRefString old;
  steps.GetText(step, old);
  const std::string now = action->GetDescription().c_str();
  action->ClosePanel();
  if (now != old.c_str()) {
    steps.DeleteString(step);
    steps.InsertString(step, now.c_str());
    MarkEdited();
  }
}

void CTransform::OnActionTypeSelected() {
  EXARRAY<ACTION_BASE*>& program = TransformProgram();
  if (selectedStep >= 0 && selectedStep < program.count && program.data[selectedStep]->panel) {
    CloseStepPanel(selectedStep);
    // The selection must be back before UpdateData(true), which takes selectedStep from the list.
    steps.SetCurSel(selectedStep);
  }
  UpdateData(true);
  HTREEITEM item = tree.GetSelectedItem();
  // A category heading carries -1, which leaves no type chosen and disables Add.
  chosenType = item ? int32_t(tree.GetItemData(item)) : -1;
  if (chosenType >= kActionKindCount) chosenType = -1;
  typeName = chosenType >= 0 ? prototypes[size_t(chosenType)]->longName : CRefString();
  Refill();
}

void CTransform::OnAddAction() {
  UpdateData(true);
  // Double click and Return in the tree come here too, whatever the state of the Add button, so
  // the type is tested again.
  if (chosenType < 0) return;
  EXARRAY<ACTION_BASE*>& program = TransformProgram();
  if (selectedStep >= 0 && selectedStep < program.count && program.data[selectedStep]->panel)
    CloseStepPanel(selectedStep);
  // A new action is made instead of using the prototype, so two steps of the same kind have
  // separate values.
  ACTION_BASE* action = ACTION_BASE::Create(chosenType, static_cast<AFXHost*>(this));
  if (!action) return;
  AppendToProgram(action);
  steps.AddString(action->GetDescription().c_str());
  // program refers to the live array, so its count already includes the new step: with two steps
  // before, count is 3 and the new row is 2.
  selectedStep = program.count - 1;
  steps.SetCurSel(selectedStep);
  MarkEdited();
  typeName = action->longName;
  action->ShowPanel();
  Refill();
}

void CTransform::OnSelectStep() {
  // UpdateData(true) overwrites selectedStep with the newly chosen row; the old one is needed to
  // close its panel.
  const int32_t old = selectedStep;
  UpdateData(true);
  EXARRAY<ACTION_BASE*>& program = TransformProgram();
  if (selectedStep != old) {
    // Closing may replace the old row but keeps the number of rows, so the new index stays valid.
    if (old >= 0 && old < program.count && program.data[old]->panel) CloseStepPanel(old);
    steps.SetCurSel(selectedStep);
  }
  const bool valid = selectedStep >= 0 && selectedStep < program.count;
  typeName = valid ? program.data[selectedStep]->longName : CRefString();
  if (valid) program.data[selectedStep]->ShowPanel();
  Refill();
}

void CTransform::OnDeleteAction() {
  UpdateData(true);
  EXARRAY<ACTION_BASE*>& program = TransformProgram();
  if (selectedStep < 0 || selectedStep >= program.count) return;
  ACTION_BASE* action = program.data[selectedStep];
  // The panel has to go before the action that owns it is deleted.
  action->ClosePanel();
  delete action;
  // Later steps move down one place: deleting row 1 of four moves 2 to 1 and 3 to 2, and the count
  // becomes 3.
  for (int i = selectedStep; i + 1 < program.count; ++i) program.data[i] = program.data[i + 1];
  --program.count;
  steps.DeleteString(selectedStep);
  // The selection passes to the following step, or to the new last one: deleting row 3 of four
  // gives 2, deleting the only step gives -1.
  selectedStep = std::min(selectedStep, program.count - 1);
  const bool valid = selectedStep >= 0;
  typeName = valid ? program.data[selectedStep]->longName : CRefString();
  if (valid) program.data[selectedStep]->ShowPanel();
  MarkEdited();
  Refill();
}

void CTransform::OnMoveUp() {
  UpdateData(true);
  EXARRAY<ACTION_BASE*>& program = TransformProgram();
  if (selectedStep < 1 || selectedStep >= program.count) return;
  std::swap(program.data[selectedStep], program.data[selectedStep - 1]);
  // The neighbour's row is moved, not the selected one. In A, B, C with C selected, B is taken
  // from row 1 and inserted at row 2, giving A, C, B, the order just made in the program.
  CRefString text;
  steps.GetText(selectedStep - 1, text);
  steps.DeleteString(selectedStep - 1);
  steps.InsertString(selectedStep, text.c_str());
  --selectedStep;
  MarkEdited();
  Refill();
}

void CTransform::OnMoveDown() {
  UpdateData(true);
  EXARRAY<ACTION_BASE*>& program = TransformProgram();
  if (selectedStep < 0 || selectedStep >= program.count - 1) return;
  std::swap(program.data[selectedStep], program.data[selectedStep + 1]);
  // Here the row below goes above the selected one: in A, B, C with A selected, B is taken from
  // row 1 and inserted at row 0, and the selection follows A to row 1.
  CRefString text;
  steps.GetText(selectedStep + 1, text);
  steps.DeleteString(selectedStep + 1);
  steps.InsertString(selectedStep, text.c_str());
  ++selectedStep;
  MarkEdited();
  Refill();
}

void CTransform::OnResetProgram() {
  UpdateData(true);
  EXARRAY<ACTION_BASE*>& program = TransformProgram();
  // The panel is closed while its step still exists; FreeTransformProgram comes after it.
  if (selectedStep >= 0 && selectedStep < program.count) program.data[selectedStep]->ClosePanel();
  FreeTransformProgram();
  steps.ResetContent();
  selectedStep = -1;
  typeName = CRefString();
  // The mark has no effect while the program is empty, since OnLoadSavedProgram asks only when
  // there are steps to lose.
  MarkEdited();
  Refill();
}

bool CTransform::ReadProgram(const std::string& path) {
  EXARRAY<ACTION_BASE*>& program = TransformProgram();
  // The open panel belongs to a step of the program about to be replaced, so it is closed before
  // reading.
  if (selectedStep >= 0 && selectedStep < program.count) program.data[selectedStep]->ClosePanel();
  selectedStep = -1;
  typeName = CRefString();
  CRefString name;
  const bool read = ReadTransformProgram(path.c_str(), name, static_cast<AFXHost*>(this)) != 0;
  if (read) {
    programName = name;
    edited = false;
  }
  // The list is rebuilt after a failed read too, so it shows whatever the program then holds. The
  // name and the edited mark change only on success.
  FillSteps();
  Refill();
  return read;
}

bool CTransform::WriteProgram(const std::string& path, const std::string& name) {
  // Values still in the open panel are taken first, so the file contains them.
  TakePanelValues(false);
  if (!WriteTransformProgram(path.c_str(), name.c_str())) {
    CRefString message;
    message.Format(STRINGID("IDSD_PROGRAM_NOT_WRITTEN"), path.c_str());
    Tell(this, message.c_str());
    return false;
  }
  programName = name.c_str();
  edited = false;
  return true;
}

void CTransform::OnOpenProgram() {
  CFileDialogEx dialog(true, "prg", nullptr, 0x801800, "138", this);
  dialog.initialFolder = ProgramsFolder();
  if (dialog.DoModal() != 900) return;
  const std::string path = dialog.GetPathName();
  // The folder is remembered before the file is read, so it is kept even when reading fails.
  SetStoredDirectory(fs::path(path).parent_path().c_str(), "TransformProgram");
  // ReadProgram ends in Refill, which writes all members to the controls; target and layer choices
  // must be read before that.
  UpdateData(true);
  ReadProgram(path);
  savedChoice = 0;
  savedPrograms.SetCurSel(0);
}

void CTransform::OnSaveProgram() {
  CFileDialogEx dialog(false, "prg", nullptr, 0x800006, "138", this);
  dialog.initialFolder = ProgramsFolder();
  dialog.title = EditorText("IDS_SAVE");
  if (dialog.DoModal() != 900) return;
  const std::string path = dialog.GetPathName();
  SetStoredDirectory(fs::path(path).parent_path().c_str(), "TransformProgram");
  CTName names(this);
  names.name = programName;
  // Cancelling the name writes no file, although the folder chosen above is already stored.
  if (names.DoModal() != 900) return;
  WriteProgram(path, names.name.c_str());
}

// A saved program chosen replaces the program: asked first when the
// program was edited since it was loaded or saved.
void CTransform::OnLoadSavedProgram() {
  UpdateData(true);
  // The choice is kept in a local because savedChoice is exchanged with the control again while
  // ReadProgram refills the dialog.
  const int32_t choice = savedChoice;
  if (choice <= 0 || size_t(choice) > saved.size()) return;
  if (edited && TransformProgram().count > 0 &&
      Ask(this, EditorText("IDSD_REPLACE_EDITED_PROGRAM"), "IDSD_ONE_ACTION_QUESTION") != 900) {
    // After a No the program stays, so the pop-up goes back to its prompt instead of naming a set
    // that was not loaded.
    savedChoice = 0;
    savedPrograms.SetCurSel(0);
    return;
  }
  ReadProgram(saved[size_t(choice) - 1].path);
  savedChoice = choice;
  savedPrograms.SetCurSel(choice);
}

void CTransform::OnTargetKindChanged() {
  UpdateData(true);
  // The comparison relies on ttFontFiles being the highest target value.
  if (!font && targetKind < ttFontFiles) targetKind = ttFontFiles;
  Refill();
  UpdateTargetText();
  FillPreviewGlyphs();
}

void CTransform::OnLayerChanged() {
  UpdateData(true);
  // Row 0, all layers, leaves the preview's master as it is; row 1 shows master 0.
  if (layerChoice > 0 && preview) preview->SetMaster(layerChoice - 1);
}

void CTransform::OnListButton() {
  UpdateData(true);
  if (targetKind == ttFontFiles) {
    CTransformFonts files(this);
    files.DoModal();
    UpdateButtons();
    return;
  }
  if (targetKind != ttGlyphList && targetKind != ttAllButList) return;
  CTransformList list(this, font);
  list.text = glyphListText.c_str();
  if (list.DoModal() != 900) return;
  SetGlyphList(list.text.c_str());
}

void CTransform::SetGlyphList(const std::string& text) {
  glyphListText = text;
  glyphList.clear();
  if (font && !text.empty()) {
    std::vector<int> parsed(2048);
    const int n = font->ParseGlyphText8(parsed.data(), 2048, text.c_str(), nullptr, -1);
    // At most 2048 entries are kept. The clamp turns a negative result into an empty list and
    // keeps a larger one inside the buffer.
    glyphList.assign(parsed.begin(), parsed.begin() + std::clamp(n, 0, 2048));
  }
  UpdateTargetText();
  FillPreviewGlyphs();
}

LRESULT CTransform::OnPanelNotify(WPARAM answer) {
  EXARRAY<ACTION_BASE*>& program = TransformProgram();
  if (answer) {
    // A nonzero answer accepts the panel: its values go into the step and the row text. Zero,
    // below, puts the step's own values back into the panel.
    TakePanelValues(true);
    RecomputePreview();
    return 0;
  }
  if (selectedStep >= 0 && selectedStep < program.count) {
    ACTION_BASE* action = program.data[selectedStep];
    action->WritePanel();
    if (action->panel) action->panel->UpdateData(false);
  }
  return 0;
}

void CTransform::OnOK() {
  SavePreviewPlacement();
  UpdateData(true);
  TakePanelValues(false);
  EXARRAY<ACTION_BASE*>& program = TransformProgram();
  // Font files are handled before the checks below because this target needs no current font.
  if (targetKind == ttFontFiles) {
    CRefString question;
    question.Format(STRINGID("IDSD_YOU_WILL_APPLY_CURRENT_TRANSFORMATION"), int(TheTransformBatch().fonts.size()));
    if (Ask(this, question.c_str(), "IDSD_ONE_ACTION_QUESTION") != 900) return;
    // What the batch refuses (writing over a source, a suffix that leaves
    // the folder) is shown.
    std::string refused;
    // Messages are gathered during the batch and shown in one box after it, so one failing file
    // does not open a box of its own.
    RunOnFontFiles(TheTransformBatch(), [&](const TRANSFORMFILERESULT& r) {
      if (!r.written) refused += r.source + ": " + r.message + "\n";
      for (const std::string& why : r.stopped) refused += r.source + ": " + why + "\n";
    });
    if (!refused.empty()) Tell(this, refused);
    EndDialog(900);
    return;
  }
  // With no steps, or no font for a target that needs one, there is nothing to run and the editor
  // closes with 900.
  if (program.count == 0 || (targetKind != ttAllOpenFonts && !font)) {
    EndDialog(900);
    return;
  }
  if (targetKind == ttAllOpenFonts) {
    const TRANSFORMRESULT r = RunOnOpenFonts(TheFontList(), [&](int fonts) {
      CRefString message;
      message.Format(STRINGID("IDSD_YOU_WILL_APPLY_CURRENT_TRANSFORMATION_TO_THE_D_FONTS"), fonts);
      return Ask(this, message.c_str(), "IDSD_ONE_ACTION_QUESTION") == 900;
    });
    // A refused question keeps the editor open, so another target can be chosen.
    if (r.refused) return;
    TellStopped(this, r);
    EndDialog(900);
    return;
  }
  TRANSFORMCONTEXT c;
  c.font = font;
  c.kind = targetKind;
  c.currentCell = currentCell;
  c.firstSelected = firstCell;
  c.lastSelected = lastCell;
  // The bitmap words are split into bytes, lowest first: 0x80000001 becomes 01, 00, 00, 80. Cell n
  // is then bit n % 8 of byte n / 8.
  if (selection)
    for (uint32_t word : *selection)
      for (int k = 0; k < 4; ++k) c.selection.push_back(uint8_t(word >> (8 * k)));
  c.list = glyphList;
  c.layerChoice = layerChoice;
  c.fromWindow = fromWindow;
  c.confirmLarge = [&](int count) { return AskLargeTransformation(this, count); };
  // Unlike the open-fonts run, this one closes the editor even when the large-run question was
  // refused.
  TellStopped(this, RunOnCurrentFont(c));
  EndDialog(900);
}

void CTransform::OnCancel() {
  SavePreviewPlacement();
  EndDialog(901);
}

void CTransform::OnDestroy() {
  // The placement is read while the preview window still exists; once it is destroyed there is no
  // frame to store.
  SavePreviewPlacement();
  if (preview && preview->GetPane()) preview->DestroyWindow();
  EXARRAY<ACTION_BASE*>& program = TransformProgram();
  if (selectedStep >= 0 && selectedStep < program.count) program.data[selectedStep]->ClosePanel();
  AFXDialog::OnDestroy();
}

LRESULT CTransform::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kActionTreeSelection:
      OnActionTypeSelected();
      return 1;
    case kActionTreeDoubleClick:
    case kActionTreeReturn:
      OnAddAction();
      return 0;
    // A step's panel opens on a double click. A plain change of row has no case here and is picked
    // up by the next UpdateData(true).
    case kMsgListDoubleClick | kSteps:
      OnSelectStep();
      return 1;
    case kMsgPanelCommand:
      return OnPanelNotify(wParam);
    case kMsgControlNotify + kOpen:
      OnOpenProgram();
      return 1;
    case kMsgControlNotify + kSave:
      OnSaveProgram();
      return 1;
    case kMsgControlNotify + kUp:
      OnMoveUp();
      return 1;
    case kMsgControlNotify + kDown:
      OnMoveDown();
      return 1;
    case kMsgControlNotify + kReset:
      OnResetProgram();
      return 1;
    case kMsgControlNotify + kDelete:
      OnDeleteAction();
      return 1;
    case kMsgControlNotify + kAdd:
      OnAddAction();
      return 1;
    case kMsgControlNotify + kTargets:
      OnTargetKindChanged();
      return 1;
    // Choosing a saved set loads it at once; the Load button runs the same handler and so loads
    // the current choice again.
    case kMsgControlNotify + kSaved:
    case kMsgControlNotify + kLoad:
      OnLoadSavedProgram();
      return 1;
    case kMsgControlNotify + kLayers:
      OnLayerChanged();
      return 1;
    case kMsgControlNotify + kList:
      OnListButton();
      return 1;
    case kMsgControlNotify + kPreview:
      OnShowPreview();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

// The main frame's Transform Range --------------------------------------------------------

namespace {

int32_t RunTransformEditor(AFXHost* parent, FrameDialogRecord& record) {
  CTransform editor(parent);
  const FrameDialogRecord::ONEACTION& t = record.oneAction;
  // The record names a glyph but the editor works with cells, so the index is converted; -1 means
  // no glyph or no font.
  editor.currentCell = t.glyph >= 0 && editor.font ? editor.font->CellToGlyphIndexReverse(t.glyph) : -1;
  // Without a selected range both ends fall on the current cell. For cell 40 that gives 40 to 40,
  // which OnInitDialog leaves as the current-glyph target.
  editor.firstCell = t.firstCell >= 0 ? t.firstCell : editor.currentCell;
  editor.lastCell = t.firstCell >= 0 ? t.lastCell : editor.currentCell;
  editor.selection = t.selection;
  editor.fromWindow = t.maskHandling;
  editor.glyphListText = record.text;
  // A negative page keeps the editor's default target. All these fields must be set before
  // DoModal, because OnInitDialog reads them.
  if (record.page >= 0) editor.targetKind = record.page;
  return record.answer = editor.DoModal();
}

}  // namespace

void RegisterTransformEditor() { RegisterFrameDialog(FrameDialogKind::kTransformRange, RunTransformEditor); }
