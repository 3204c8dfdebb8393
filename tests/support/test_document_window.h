// A document window for the main frame's tests: it answers the main
// frame's questions (window kind, font index, current glyph, master,
// weights), takes a font index and a glyph to select, and logs every other
// program notification it receives. Registered as the font window (or any
// other kind), it stands in for the windows the main frame makes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/frame_objects.h"
#include "framework/windows.h"

class TestDocumentWindow : public AFXMDIWindow, public FrameDocument {
 public:
  struct Received {
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
    // When it arrived, counted over all test windows (the broadcast order).
    int64_t sequence = 0;
  };
  TestDocumentWindow(AFXHost* parent, int32_t kind) : AFXMDIWindow(parent), kind(kind) {}
  ~TestDocumentWindow() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int32_t CellViewIndex() override { return cellView; }
  bool IsZoomed() override { return zoomed; }
  void Expand() override { ++expanded; }
  void RefreshCells() override { ++refreshed; }
  int32_t SelectedCellCount() override { return int32_t(selected.size()); }
  bool IsGlyphCellSelected(int32_t g) override;
  void SelectGlyphCell(int32_t g, bool add) override;
  void DeselectGlyphCell(int32_t g) override { std::erase(selected, g); }
  void ClearCellSelection() override { selected.clear(); }
  std::string MetricsText() override { return text; }
  void SetMetricsText(const std::string& value) override { text = value; }
  int32_t MetricsTextMode() override { return textMode; }
  // How many notifications of that code the window received.
  int Count(uint32_t message) const;

  int32_t kind;
  int32_t fontIndex = -1;
  int32_t glyph = -1;
  int32_t master = 0;
  intptr_t weights = 0;
  int32_t cellView = -1;
  bool zoomed = false;
  int expanded = 0;
  int refreshed = 0;
  uint32_t style = 0;
  // The glyphs whose cells are selected (font windows).
  std::vector<int32_t> selected;
  std::vector<Received> log;
  // Metrics windows: the text line and the text mode.
  std::string text;
  int32_t textMode = -1;
};

// The windows made through the main frame's table since the last reset,
// in order (destroyed ones are removed).
std::vector<TestDocumentWindow*>& TestDocumentWindows();
// Registers the test window as the font window (kind 1973), glyph window
// (1971) and metrics window (1972).
void RegisterTestDocumentWindows();
