// The transformation program editor: the 41 kinds in a tree, the current
// program's steps with the selected step's parameter panel, moving,
// deleting and resetting steps, opening, saving and loading programs, the
// targets with their count, the layer, and OK, which runs the program.
// CTName asks for the name a program is saved under.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/lists/list_box.h"
#include "framework/dialogs.h"
#include "transform/windows/transform_preview.h"

class ACTION_BASE;
class FONT;

class CTName : public AFXDialog {
 public:
  explicit CTName(AFXHost* parent) : AFXDialog(531, parent) {}
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 1427, name); }
  CRefString name;
};

// A saved program: its name (its header's) and its file.
struct SAVEDPROGRAM {
  std::string name, path;
};
// The programs of the shared "Programs" folder whose header reads.
std::vector<SAVEDPROGRAM> ListSavedPrograms();

class CTransform : public AFXDialog {
 public:
  static constexpr int32_t kLayout = 294;
  explicit CTransform(AFXHost* parent);
  ~CTransform() override;

  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;
  void OnUnhandledNotify(uint32_t, uint32_t, LPARAM) override {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  virtual void OnMoveDown();
  virtual void OnAddAction();
  virtual void OnDeleteAction();
  virtual void OnMoveUp();
  virtual void OnResetProgram();
  virtual void OnSelectStep();
  virtual void OnSaveProgram();
  virtual void OnOpenProgram();
  virtual void OnTargetKindChanged();
  virtual void OnLoadSavedProgram();
  virtual void OnActionTypeSelected();
  virtual void OnLayerChanged();
  virtual void OnListButton();
  virtual void OnShowPreview();
  virtual LRESULT OnPanelNotify(WPARAM answer);

  // The program written to `path` under `name`: false (after a message)
  // when the file could not be written; the program's name stays then.
  bool WriteProgram(const std::string& path, const std::string& name);
  // The program of `path` put in place of the current one; false when the
  // file is no program (the current one stays).
  bool ReadProgram(const std::string& path);
  void UpdateButtons();
  void UpdateTargetText();
  // The glyph list's text, parsed against the font, and the count after.
  void SetGlyphList(const std::string& text);
  // The selected step's panel values into its action (and its row).
  void TakePanelValues(bool refreshRow);
  void CloseStepPanel(int32_t step);
  // The preview's glyphs for the target kind, and its window's place kept.
  void FillPreviewGlyphs();
  void SavePreviewPlacement();
  void RecomputePreview();

  // The context the main frame fills before the run.
  FONT* font = nullptr;
  int32_t fontIndex = -1;
  int32_t firstCell = -1, lastCell = -1, currentCell = -1;
  const std::vector<uint32_t>* selection = nullptr;
  int32_t fromWindow = 0;
  std::string glyphListText;
  std::vector<int32_t> glyphList;

  CRefString programName;
  CRefString typeName;
  int32_t chosenType = -1;
  int32_t selectedStep = -1;
  int32_t targetKind = 0;
  int32_t layerChoice = 0;
  CRefString countText;
  // Edited since the program was loaded, opened or saved.
  bool edited = false;
  std::vector<std::unique_ptr<ACTION_BASE>> prototypes;
  std::vector<SAVEDPROGRAM> saved;
  int32_t savedChoice = 0;
  CTreeCtrl tree;
  CListBox steps;
  CComboBox targets, layers, savedPrograms;
  std::vector<HTREEITEM> items;
  std::unique_ptr<CTransformPreview> preview;

 private:
  void FillSteps();
  void MarkEdited();
  void Refill();
};

// Hands the editor to the main frame's Transform Range command.
void RegisterTransformEditor();
