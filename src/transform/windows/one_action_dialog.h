// The one-action dialog: the 41 kinds in a tree by category, the chosen
// kind's parameter panel, and Apply over the glyphs the active window
// designates (its selected cells, or its current glyph; optionally every
// glyph; every master or one). The actions it edits are the 41 prototypes
// that live for the whole run, so each kind keeps what the user last set.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "framework/dialogs.h"

class ACTION_BASE;
class FONT;

// The prototype of a kind (0..40), made at first use; null outside.
ACTION_BASE* OneActionPrototype(int32_t kind);
// The kind selected in the dialog (-1 none), kept from one opening to the
// next, and the kind applied last (-1 none, or after a cancel).
int32_t& OneActionSelectedKind();
int32_t& OneActionLastKind();
// Deletes the prototypes (the program's end; tests).
void FreeOneActionPrototypes();

// The tree of the kinds (control 1599 of the one-action dialog and the
// program editor) and its notifications: selection changed, double click,
// Return.
inline constexpr int32_t kActionTree = 1599;
inline constexpr uint32_t kActionTreeSelection = 0xDE6D0000u + kActionTree,
                          kActionTreeDoubleClick = 0xDFFC0000u + kActionTree,
                          kActionTreeReturn = 0xDFFB0000u + kActionTree;
// Fills the tree: the four categories, each kind under its own with the
// kind as its data (text: the kind's description, or its short name);
// answers the kinds' items in kind order.
std::vector<HTREEITEM> FillActionTree(CTreeCtrl& tree, ACTION_BASE* (*prototype)(void* context, int32_t kind),
                                      void* context, bool descriptions);

// Hides the layer row (pop-up 1411 and its label 1432) of a dialog whose
// font has one master: the controls below it move up and the dialog gets
// shorter.
void HideLayerRowOf(AFXDialog* dialog, std::initializer_list<int32_t> below);

class COneAction : public AFXDialog {
 public:
  static constexpr int32_t kLayout = 539;
  explicit COneAction(AFXHost* parent);
  ~COneAction() override;

  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;
  void OnUnhandledNotify(uint32_t, uint32_t, LPARAM) override {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnSelectionChanged();
  virtual void OnPanelAnswer(int32_t answer);

  // Applies prototype `kind` to the target; `parent` owns the question.
  // Answers false when the person said No to a large run.
  bool Apply(AFXHost* parent, int32_t kind);

  FONT* font = nullptr;
  int32_t fontIndex = -1;
  int32_t firstCell = -1, lastCell = -1, currentGlyph = -1;
  const std::vector<uint32_t>* selection = nullptr;
  int32_t maskHandling = 0;
  CRefString name;
  int32_t allGlyphs = 0;
  int32_t layerIndex = 0;
  CTreeCtrl tree;
  CComboBox layers;
  std::vector<HTREEITEM> items;

 private:
  void ClosePanelOf(int32_t kind);
  void HideLayerRow();
};

// The question before a change of more than 128 glyphs, which keeps no
// undo: true when the person goes on.
bool AskLargeTransformation(AFXHost* parent, int32_t count);

// Hands the dialog to the main frame's one-action commands.
void RegisterOneActionDialog();
