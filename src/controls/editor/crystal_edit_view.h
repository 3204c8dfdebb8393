// CCrystalEditView: the code editor's text pane made editable (typing in
// insert and overwrite modes, line breaks with automatic indentation,
// backspace and delete, cut, paste, block indent, undo and redo, the
// replace dialog); CCrystalPythonView adds syntax colouring by kind, and
// CDragRichEditCtrl drags selected text out and takes the program's own
// drags (text, glyph names, class entries, files) as text. Every change goes through the buffer's recorded
// operations with an edit action, so undo follows the person's actions;
// after each edit the parent is told (kMsgTextChanged plus the control ID).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "controls/dragdrop/host_drag.h"
#include "controls/editor/crystal_text_view.h"

class CCrystalEditView : public CCrystalTextView {
 public:
  explicit CCrystalEditView(AFXHost* parent = nullptr);
  ~CCrystalEditView() override;

  bool IsEditable() const { return buffer_ && !buffer_->IsReadOnly(); }
  bool GetOverwriteMode() const { return overwrite_; }
  void SetOverwriteMode(bool on) { overwrite_ = on; }
  bool GetAutoIndent() const { return autoIndent_; }
  void SetAutoIndent(bool on) { autoIndent_ = on; }
  void SetDisableBSAtSOL(bool disable) { disableBSAtSOL_ = disable; }

  // Typing: one character (UTF-8, or CR for a line break).
  void OnChar(std::string_view character);
  bool OnTextInput(const std::string& utf8) override;
  void DeleteBack();
  void DeleteForward();
  void CutSelection();
  void PasteText();
  void ReplaceSelectionWith(std::string_view text, int32_t action = CE_ACTION_REPLACE);
  bool DeleteSelection(int32_t action = CE_ACTION_DELSEL);
  void IndentOrTab();
  void UnindentOrBacktab();
  void UndoEdit();
  void RedoEdit();
  virtual void RunReplaceDialog();

  bool OnViewCommand(uint32_t id) override;
  int QueryCommandState(uint32_t id, int& check, std::string* text = nullptr) override;
  void OnEditOperation(int32_t action, std::string_view text) override;
  void ResetViewState() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // Tells the parent that the text changed.
  void NotifyTextChanged();
  // The cursor, anchor and an empty selection at one place.
  void PlaceCursor(CTextPos pos);
  // After an edit: the cursor shown, its column kept, the parent told.
  void EditDone();
  // The whole lines of a selection over more than one line (the end line
  // left out when the selection ends at its start); false without one.
  bool SelectedBlock(int32_t& first, int32_t& last) const;

  bool overwrite_ = false;
  bool autoIndent_ = true;
  bool disableBSAtSOL_ = false;
};

// The editable view with syntax colouring: Python (1, the default) or the
// feature-file syntax (2).
class CCrystalPythonView : public CCrystalEditView {
 public:
  explicit CCrystalPythonView(AFXHost* parent = nullptr);
  bool OnViewCommand(uint32_t id) override;
  int QueryCommandState(uint32_t id, int& check, std::string* text = nullptr) override;
};

// The program's own drags: the selected text dragged out of the editor
// (moved, or copied with Ctrl or Alt held at the drop) and the drags the
// editor takes (its own text, and the kinds a subclass accepts), each
// dropped as text at the point under the mouse.
class CDragRichEditCtrl : public CCrystalPythonView, protected CHostDragSource {
 public:
  // The drag kind of text dragged out of an editor.
  static constexpr int32_t kTextDragKind = 6;

  explicit CDragRichEditCtrl(AFXHost* parent = nullptr) : CCrystalPythonView(parent) {}
  // Whether a drag of this kind may be dropped here (answered 12345 to the
  // drag query); text from an editor is always taken.
  virtual bool AcceptsDrag(int32_t kind) const {
    (void)kind;
    return false;
  }
  // The text a drop of this kind and data inserts (empty: nothing).
  virtual std::string DropText(int32_t kind, LPARAM data) {
    (void)kind;
    (void)data;
    return {};
  }
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  bool IsDraggingText() const { return dragging != 0; }
  // Whether a drag over this editor is shown by the green frame.
  bool ShowsDropHighlight() const { return highlight_; }

 protected:
  bool DragAllowed() const override { return true; }
  void OnMouseDownInSelection(Point point) override;

 private:
  void BeginTextDrag(Point point);
  void EndTextDrag(Point point, bool cancelled);
  // Inserts dropped text at the drop point (moving this editor's own
  // dragged range when the drag began here); false when nothing changed.
  bool DropTextHere(const std::string& text);
  // The drop point follows the mouse (client point).
  void FollowDrop(Point point);
  void SetHighlight(bool on);
  void DrawHighlight();

  Point pressPoint_{0, 0};
  CTextPos dragFrom_, dragTo_;  // the dragged range
  CTextPos dropAt_;             // where a drop goes
  std::string dragText_;        // the dragged text, the drop's data
  bool droppingOwn_ = false;    // this editor's own drag is being dropped
  bool copyDrop_ = false;
  bool highlight_ = false;
};
