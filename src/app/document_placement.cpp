// Where document windows open, and the places documents keep.
#include "app/document_placement.h"

#include <cstdio>

#include "app/frame_objects.h"
#include "framework/afx_host.h"
#include "framework/settings/profile_store.h"
#include "framework/toolbar_services.h"
#include "framework/windows.h"

namespace {

// Settings section of the documents' window rectangles: the document's path
// as the key, "left top right bottom" in global points as the value.
constexpr const char* kDocumentWindowsSection = "DocumentWindows";

}  // namespace

void PlaceDocumentWindow(AFXHost* window, const char* documentPath) {
  auto* document = dynamic_cast<AFXMDIWindow*>(window);
  if (!document || !AfxIsLiveHost(window)) return;
  if (auto* zoomable = dynamic_cast<FrameDocument*>(window); zoomable && zoomable->IsZoomed()) return;
  Rect free;
  AfxGetFreeDesktopRect(nullptr, &free, nullptr);
  CProfileStore* store = AfxGetProfileStore();
  if (store && documentPath && *documentPath) {
    const CRefString text = store->GetString(kDocumentWindowsSection, documentPath, "");
    int left = 0, top = 0, right = 0, bottom = 0;
    if (std::sscanf(text.c_str(), "%d %d %d %d", &left, &top, &right, &bottom) == 4 && right > left && bottom > top &&
        right - left < 32000 && bottom - top < 32000) {
      Rect saved{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
      // The screen may have shrunk since: the window stays on it.
      ClampPlacement(&saved, free);
      window->MoveWindow(saved);
      return;
    }
  }
  Rect place = free;
  document->CalcCascadePosition(&place);
  window->MoveWindow(place);
}

void RememberDocumentPlacement(AFXHost* window, const char* documentPath) {
  CProfileStore* store = AfxGetProfileStore();
  if (!store || !window || !AfxIsLiveHost(window) || !documentPath || !*documentPath) return;
  // A zoomed window's place is the work area's, not the document's own.
  if (auto* zoomable = dynamic_cast<FrameDocument*>(window); zoomable && zoomable->IsZoomed()) return;
  Rect r;
  window->GetWindowRect(&r);
  if (r.right <= r.left || r.bottom <= r.top) return;
  char text[64];
  std::snprintf(text, sizeof text, "%d %d %d %d", r.left, r.top, r.right, r.bottom);
  store->WriteString(kDocumentWindowsSection, documentPath, text);
}
