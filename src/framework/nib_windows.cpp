// Windows and panes by resource number, over the layout files.
#include "framework/nib_windows.h"

#include <algorithm>
#include <map>

#include "framework/window_handlers.h"
#include "platform/bundle.h"
#include "platform/exception.h"
#include "platform/file_access.h"
#include "platform/kit/layout.h"

namespace {

// Only BuildHandlerFromLayout tests this bit, after the window is complete.
constexpr uint32_t kShowNew = 0x00800000u;

// False covers three cases alike: no file for the number, an unreadable file, or text that does
// not parse. The callers turn it into an exception.
bool ReadLayout(ResIDT id, LayoutNode& root) {
  std::filesystem::path path = FindLayoutFile(id);
  if (path.empty()) return false;
  std::string text;
  return vx::ReadWholeFile(path, &text) && ParseLayout(text, root, nullptr);
}

// The layout's panes in `into`, as a view layout with the window's margin.
bool BuildInto(const LayoutNode& root, LView* into, LCommander* super) {
  // The change of kind and margin goes into a copy, because BuildHandlerFromLayout still reads the
  // title and string table from the root after this call.
  LayoutNode view = root;
  view.kind = "view";
  if (view.attributes.find("margin") == view.attributes.end()) view.attributes["margin"] = "12";
  return BuildLayout(view, super, into, nullptr) != nullptr;
}

}  // namespace

bool LookupNibName(ResIDT, std::string*) { return false; }

OSType GetKitClassForKind(OSType kind) {
  static const std::map<OSType, OSType> kinds = {
      {FourCC("eutx"), FourCC("CCET")}, {FourCC("stxt"), FourCC("stxt")}, {FourCC("push"), FourCC("push")},
      {FourCC("cbox"), FourCC("chbx")}, {FourCC("rdio"), FourCC("rdbt")}, {FourCC("sepa"), FourCC("sepl")},
      {FourCC("bevl"), FourCC("bbut")}, {FourCC("popb"), FourCC("popb")},
  };
  auto it = kinds.find(kind);
  return it == kinds.end() ? FourCC("????") : it->second;
}

OSStatus ToggleWindowFullScreen(LWindow*) { return paramErr; }
bool IsWindowFullScreen(LWindow*) { return false; }

LWindow* CreateWindowByID(ResIDT id, LCommander* super) {
  LView* built = CreateFromLayout(id, super, nullptr, nullptr);
  auto* window = dynamic_cast<LWindow*>(built);
  if (!window) {
    // The cast fails for a null result and for a layout whose root is some other view; that view
    // is deleted before the throw, and deleting null does nothing.
    delete built;
    throw LException(kQDErrNilPointer);
  }
  return window;
}

LPane* CreatePaneByID(ResIDT id, LView* superView, LCommander* super) {
  LayoutNode root;
  if (!superView || !ReadLayout(id, root)) throw LException(kQDErrNilPointer);
  // New panes are appended, so the old count is the index of the first new one: with 3 panes
  // before, the result is subs[3]. A layout that adds none gives null.
  size_t before = superView->GetSubPanes().size();
  if (!BuildInto(root, superView, super)) throw LException(kQDErrNilPointer);
  const auto& subs = superView->GetSubPanes();
  LPane* first = subs.size() > before ? subs[before] : nullptr;
  if (first && first->IsVisible()) first->Refresh();
  return first;
}

AFXWindowHandler* BuildHandlerFromLayout(AFXHost* host, uint32_t kitAttributes, ResIDT id, LCommander* super) {
  LayoutNode root;
  if (!ReadLayout(id, root) || root.kind != "window") throw kErrNilP;
  // A provisional rectangle; the real one is set below, once the panes exist and can be measured.
  Rect start{100, 100, 200, 300};
  auto* handler = new AFXWindowHandler(host, kitAttributes, start, super);
  try {
    if (!BuildInto(root, handler, handler)) throw kErrNilP;
  } catch (...) {
    delete handler;
    throw;
  }
  // The window takes the size of what the layout placed in it.
  int32_t width = 0, height = 0;
  // A pane at (20, 30) of 100 by 40 asks for 120 by 70; with the 12 added below, the window
  // becomes 132 by 82.
  for (LPane* p : handler->GetSubPanes()) {
    SDimension16 size;
    p->GetFrameSize(size);
    const SPoint32& at = p->GetFrameLocationInSuper();
    width = std::max(width, at.h + size.width);
    height = std::max(height, at.v + size.height);
  }
  width += 12;
  height += 12;
  Rect avail;
  GetAvailableWindowPositioningBounds(nullptr, &avail);
  // Centred across, and a third of the spare height down. The max with 0 keeps an oversized window
  // from starting left of or above the available area.
  int16_t left = int16_t(avail.left + std::max(0, (avail.right - avail.left - width) / 2));
  int16_t top = int16_t(avail.top + 30 + std::max(0, (avail.bottom - avail.top - height) / 3));
  PlaceWindowOnScreen(handler, Rect{top, left, int16_t(top + height), int16_t(left + width)});
  std::string table = root.Get("strings", std::string(vx::kDefaultStringTable));
  std::string title = root.Get("title");
  if (!title.empty()) handler->SetText(vx::BundleCopyLocalizedString(title, title, table));
  handler->FinishCreate();
  if (kitAttributes & kShowNew) handler->Show();
  return handler;
}

LPane* BuildHostViewFromLayout(AFXHost* host, ResIDT id, LView* container, LCommander* super) {
  LayoutNode root;
  if (!ReadLayout(id, root)) throw kErrNilP;
  SPaneInfo info;
  info.paneID = id;
  SDimension16 size;
  // The view starts at the container's full size, with all four bindings set.
  container->GetFrameSize(size);
  info.width = size.width;
  info.height = size.height;
  info.superView = container;
  info.bindings = {true, true, true, true};
  auto* view = new AFXView(host, info, SViewInfo{}, super);
  host->AttachPane(view, true);
  if (!BuildInto(root, view, view)) throw kErrNilP;
  view->FinishCreate();
  return view;
}
