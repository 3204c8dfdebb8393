// CPlaceEdit: the one-line field the glyph canvas shows over itself to let
// the person retype an anchor's name where the anchor is drawn. Return or
// Enter keeps the text, Escape throws it away; the focus going elsewhere
// (a press outside the field among them) keeps it too. The canvas owns the
// field, places and fills it for each edit, and stores what it hands back
// (CEditWnd::CommitAnchorRename).
#pragma once

#include <string>

#include "controls/text/te32k_field.h"

class CEditWnd;

class CPlaceEdit : public CTE32KField {
 public:
  CPlaceEdit(const SPaneInfo& pane, CEditWnd* canvas, LCommander* super);
  ~CPlaceEdit() override;

  // The field's text as last read from it.
  std::string text;

  // Reads the text, hides the field and lets the canvas store the name;
  // the keyboard goes back to the canvas. Nothing while hidden.
  void Commit();
  // Hides the field without storing anything.
  void Cancel();
  void ReadText() { text = GetText(); }
  // The canvas is going away: the field tells it nothing more.
  void CanvasGone() { canvas_ = nullptr; }

  bool HandleKeyPress(const EventRecord& event) override;
  bool HandleTextInput(const std::string& utf8) override;
  bool ObeyCommand(CommandT command, void* ioParam) override;

 protected:
  void DontBeTarget() override;

 private:
  CEditWnd* canvas_;
  // Set while the field hides itself: the loss of the focus that hiding
  // brings is no second commit.
  bool ending_ = false;
};
