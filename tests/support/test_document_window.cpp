/*
 * Puts recording windows where the main frame expects its real document windows. Registration ties
 * one factory to each of three window kinds; the factory creates the window and adds it to a
 * shared list, which the destructor takes it out of again. WindowProc answers queries from public
 * fields that a test can set, and logs other program notifications with a number from one counter
 * shared by all windows.
 */
#include "support/test_document_window.h"

#include <algorithm>

#include "app/fmain.h"
#include "framework/window_messages.h"

namespace {

// The notifications received by all test windows so far.
int64_t testWindowReceivedCount = 0;

// The kind is a template argument so that each instance is a plain function that can go into the
// frame's table.
template <int32_t Kind>
AFXHost* MakeTestWindow(FMAIN* frame, const char* caption, uint32_t style) {
  auto* window = new TestDocumentWindow(frame, Kind);
  window->style = style;
  window->CreateMDI(caption, 0x10000000u, rectDefault, frame, kDocumentWindowID);
  TestDocumentWindows().push_back(window);
  return window;
}

}  // namespace

TestDocumentWindow::~TestDocumentWindow() {
  auto& all = TestDocumentWindows();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

LRESULT TestDocumentWindow::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgQueryWindowKind:
      return kind;
    case kMsgQueryFontIndex:
      return fontIndex;
    case kMsgQueryCurrentGlyph:
      return glyph;
    case kMsgQueryMaster:
      return master;
    case kMsgQueryWeights:
      return weights;
    case kMsgSetFontIndex:
      fontIndex = int32_t(wParam);
      return 1;
    case kMsgSelectGlyph:
      glyph = int32_t(wParam);
      return 1;
    default:
      // Only codes from 0x90000000 to 0x9FFFFFFF are logged, and they still go on to the base
      // class. The counter is not reset by registration, so compare sequence numbers with each
      // other, not with fixed values.
      if ((message & 0xF0000000u) == 0x90000000u) log.push_back({message, wParam, lParam, ++testWindowReceivedCount});
      return AFXMDIWindow::WindowProc(message, wParam, lParam);
  }
}

bool TestDocumentWindow::IsGlyphCellSelected(int32_t g) {
  return std::find(selected.begin(), selected.end(), g) != selected.end();
}

void TestDocumentWindow::SelectGlyphCell(int32_t g, bool add) {
  if (!add) selected.clear();
  // Selecting a glyph again adds no second entry, which keeps SelectedCellCount right.
  if (!IsGlyphCellSelected(g)) selected.push_back(g);
}

int TestDocumentWindow::Count(uint32_t message) const {
  return int(std::count_if(log.begin(), log.end(), [&](const Received& r) { return r.message == message; }));
}

std::vector<TestDocumentWindow*>& TestDocumentWindows() {
  static std::vector<TestDocumentWindow*> windows;
  return windows;
}

void RegisterTestDocumentWindows() {
  // Forgets the listed windows without destroying them; the list does not own them.
  TestDocumentWindows().clear();
  RegisterFrameObject(FrameObjectKind::kFontWindow, MakeTestWindow<kFontWindowKind>);
  RegisterFrameObject(FrameObjectKind::kGlyphWindow, MakeTestWindow<kGlyphWindowKind>);
  RegisterFrameObject(FrameObjectKind::kMetricsWindow, MakeTestWindow<kMetricsWindowKind>);
}
