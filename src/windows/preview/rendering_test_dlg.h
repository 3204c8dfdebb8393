// CGTestDlg: the test of the glyph and text drawing code. It reads the
// test font "test.kzd" of the shared Data folder and draws, in two views, a
// line of sample text (CSTestView) and the glyph "B" with the layers the
// glyph window draws (CGTestView); three check boxes switch drawing flags.
// A missing or unreadable font leaves both views blank.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/afx_host.h"
#include "framework/dialogs.h"

class FONT;

class CSTestView : public AFXHost {
 public:
  CSTestView() : AFXHost(nullptr) {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void Draw();

  FONT* font = nullptr;  // not owned
  int32_t flags = 256;
  int32_t colour = 519;
};

class CGTestView : public AFXHost {
 public:
  CGTestView() : AFXHost(nullptr) {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void Draw();

  FONT* font = nullptr;  // not owned
  int32_t flags = 0;
};

class CGTestDlg : public AFXDialog {
 public:
  explicit CGTestDlg(AFXHost* parent);
  ~CGTestDlg() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  // A click on one of the check boxes: the flags and colour from them.
  void OnCheck();

  CSTestView textView;
  CGTestView glyphView;
  int32_t checkA = 1;  // text flag 256
  int32_t checkB = 0;  // text flag 1
  int32_t checkC = 1;  // text colour 519, else 512
  int32_t textFlags = 256;
  int32_t textColour = 519;
  int32_t glyphFlags = 0;
  std::unique_ptr<FONT> font;
};

struct FrameDialogRecord;
// Runs the dialog over the parent (the frame's command 1011).
int32_t RunRenderingTest(AFXHost* parent, FrameDialogRecord& record);
