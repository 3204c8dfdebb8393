// Toolbar records of the bars and the layout value of the manager in the
// settings store: sections "Toolbars:Default" and "Toolbars:User" (one
// record per bar, key "%d" of its number) and "Toolbars"/"Status".
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/settings/profile_store.h"
#include "framework/window_services.h"
#include "platform/exception.h"
#include "platform/kit/l_stream.h"
#include "toolbars/toolbar_manager.h"

namespace {
constexpr const char* kDefaultSection = "Toolbars:Default";
constexpr const char* kUserSection = "Toolbars:User";
constexpr const char* kLayoutSection = "Toolbars";
constexpr const char* kLayoutKey = "Status";
constexpr uint32_t kLayoutVersion = 39;

// Commands that older records store under their former numbers.
int32_t CurrentCommand(int32_t command) {
  if (command == 36008) return 28;
  if (command == 36009) return 11;
  return command;
}

// The stored binary value under a key; empty when there is none.
std::vector<uint8_t> ReadBinary(const char* section, const char* key) {
  CProfileStore* store = AfxGetProfileStore();
  void* data = nullptr;
  uint32_t size = 0;
  if (!store || !store->GetBinary(section, key, &data, &size) || !data) return {};
  std::unique_ptr<uint8_t, decltype(&std::free)> owned(static_cast<uint8_t*>(data), &std::free);
  return std::vector<uint8_t>(owned.get(), owned.get() + size);
}

// A count read from the layout is believable only when each of its entries
// can still be there: `minBytes` each, from what is left of the stream.
void CheckCount(const LStream& in, uint32_t count, uint32_t minBytes) {
  if (uint64_t(count) * minBytes > uint64_t(in.GetLength() - in.GetMarker())) throw LException(eofErr);
}

// The least bytes of a container entry (side, visible byte, subpane count)
// and of a subpane entry (its bar number).
constexpr uint32_t kMinContainerEntry = 2 + 1 + 4;
constexpr uint32_t kMinSubpaneEntry = 2;
}  // namespace

TBRecord CToolbarObject::BuildRecord() const {
  TBRecord record;
  record.title = title.substr(0, 255);
  record.header.place = uint16_t(homePlace);
  record.header.type = type;
  record.header.flags = uint16_t((customisable ? 1 : 0) | (freeResizeable ? 2 : 0) | (thirdFlag ? 4 : 0));
  for (const CToolbarItem& item : items) {
    TBItemRecord r;
    switch (item.pane) {
      case ToolbarItemPane::kView:
        r.kind = item.viewID;
        break;
      case ToolbarItemPane::kButton:
        r.kind = -1;
        r.command = item.command;
        r.menu = kNoItemMenu;
        break;
      case ToolbarItemPane::kMenuButton:
        r.kind = -2;
        r.command = item.command;
        r.menu = item.menu;
        break;
      case ToolbarItemPane::kOther:
        continue;
    }
    r.separatorBefore = item.separatorBefore ? 1 : 0;
    r.width = item.width;
    r.height = item.height;
    r.h = item.h;
    r.v = item.v;
    record.items.push_back(r);
  }
  return record;
}

void CToolbarObject::ReadRecord(const TBRecord& record) {
  title = record.title;
  homePlace = int16_t(record.header.place & 0xFFFF);
  type = record.header.type;
  customisable = record.header.flags & 1;
  freeResizeable = record.header.flags & 2;
  thirdFlag = record.header.flags & 4;
  items.clear();
  // Items follow each other from x = 3 on, a separator taking 5 pixels;
  // their stored positions are not used.
  int32_t x = 3;
  for (const TBItemRecord& r : record.items) {
    CToolbarItem item;
    if (r.kind == -1 || r.kind == -2) {
      item.pane = r.kind == -1 ? ToolbarItemPane::kButton : ToolbarItemPane::kMenuButton;
      item.command = CurrentCommand(r.command);
      item.menu = r.kind == -2 ? r.menu : kNoItemMenu;
    } else {
      item.pane = ToolbarItemPane::kView;
      item.viewID = int16_t(r.kind);
    }
    item.separatorBefore = r.separatorBefore != 0;
    item.width = int16_t(r.width);
    item.height = int16_t(r.height);
    const int32_t at = item.separatorBefore ? x + 5 : x;
    AddItem(item, at, 3);
    x = at + r.width;
  }
}

void CToolbarObject::SaveToPrefs(bool toDefault) const {
  CToolbarManager* manager = AfxGetToolbarManager();
  CProfileStore* store = AfxGetProfileStore();
  if (!store || (manager && !manager->IsEnabled())) return;
  const std::vector<uint8_t> bytes = EncodeToolbarRecord(BuildRecord());
  const std::string key = std::to_string(GetNumber());
  store->WriteBinary(toDefault ? kDefaultSection : kUserSection, key.c_str(), bytes.data(), uint32_t(bytes.size()));
}

bool CToolbarObject::LoadFromPrefs() {
  CToolbarManager* manager = AfxGetToolbarManager();
  if (manager && !manager->IsEnabled()) return false;
  const std::string key = std::to_string(GetNumber());
  for (const char* section : {kUserSection, kDefaultSection}) {
    const std::vector<uint8_t> bytes = ReadBinary(section, key.c_str());
    TBRecord record;
    // A value too short for a record is passed over: the bar keeps what
    // it has rather than reading past the value.
    if (!DecodeToolbarRecord(bytes.data(), bytes.size(), &record)) continue;
    const uint32_t keptType = type;
    ReadRecord(record);
    type = keptType;
    return true;
  }
  return false;
}

bool CToolbarManager::GetStoredToolbarTitle(uint32_t number, std::string* title, bool fromDefault) const {
  const std::vector<uint8_t> bytes =
      ReadBinary(fromDefault ? kDefaultSection : kUserSection, std::to_string(number).c_str());
  TBRecord record;
  if (!DecodeToolbarRecord(bytes.data(), bytes.size(), &record)) return false;
  if (title) *title = record.title;
  return true;
}

void CToolbarManager::DeleteStoredToolbar(uint32_t number, bool fromDefault) {
  if (CProfileStore* store = AfxGetProfileStore())
    store->RemoveKey(fromDefault ? kDefaultSection : kUserSection, std::to_string(number).c_str());
}

void CToolbarManager::ResetUserToolbars() {
  if (CProfileStore* store = AfxGetProfileStore()) store->ClearSection(kUserSection);
  std::vector<CToolbarObject*> reloaded;
  for (const auto& view : views_)
    for (CToolbarObject* bar : view->bars_) {
      // Back to the description's contents, then the default record.
      const uint32_t keptType = bar->type;
      bar->items.clear();
      for (const auto& b : bars_)
        if (!b->container_ && b->GetNumber() == bar->GetNumber()) bar->items = b->items;
      bar->LoadFromPrefs();
      bar->type = keptType;
      if (DockedSide(view->GetDockSide()) && !bar->items.empty()) bar->Relayout();
      reloaded.push_back(bar);
    }
  // The main window hears of each once the lists stand still: it may fill a
  // rebuilt bar's menus again.
  for (CToolbarObject* bar : reloaded)
    SendToolbarNotice(kBarRebuiltNotice, intptr_t(bar->GetNumber()), reinterpret_cast<intptr_t>(bar));
}

void CToolbarManager::WriteLayout(LStream& out) {
  out << kLayoutVersion << uint8_t(flag_ ? 1 : 0);
  // Containers of document windows and those holding a bar kept out of the
  // layout are not written; the count covers exactly the entries that are.
  std::vector<CToolbarView*> written;
  for (const auto& view : views_) {
    if (view->GetOwner()) continue;
    const auto& bars = view->bars_;
    if (std::any_of(bars.begin(), bars.end(), [](const CToolbarObject* b) { return b->type & kBarNotInLayout; }))
      continue;
    written.push_back(view.get());
  }
  out << uint32_t(written.size());
  const bool toDefault = IsCommandKeyDown() && IsOptionDown();
  for (CToolbarView* view : written) {
    out << uint16_t(view->GetDockSide()) << uint8_t(view->visible ? 1 : 0);
    if (view->GetDockSide() == kDockFloating) {
      out << uint8_t(view->hasWindow ? 1 : 0);
      if (view->hasWindow) {
        const Rect& b = view->windowBounds;
        out << b.top << b.left << int16_t(b.right - b.left) << int16_t(b.bottom - b.top);
      }
    }
    out << uint32_t(view->bars_.size());
    for (CToolbarObject* bar : view->bars_) {
      out << uint16_t(bar->GetNumber()) << bar->h << bar->v;
      bar->SaveToPrefs(toDefault);
      out << bar->width << bar->height;
    }
  }
  out << uint32_t(savedStates_.size());
  for (const TBObjectSavedState& s : savedStates_) WriteStreamFields(out, &s, kSavedStateFields);
  out << uint32_t(lastPlaceRecs_.size());
  for (const sToolbarsLastPlaceRec& p : lastPlaceRecs_) WriteStreamFields(out, &p, kLastPlaceFields);
}

void CToolbarManager::SaveLayout() {
  for (const auto& view : views_)
    for (CToolbarObject* bar : view->bars_) StoreLastPlace(bar, true);
  LHandleStream out;
  WriteLayout(out);
  if (CProfileStore* store = AfxGetProfileStore())
    store->WriteBinary(kLayoutSection, kLayoutKey, out.Bytes().data(), uint32_t(out.Bytes().size()));
}

bool CToolbarManager::LoadLayout() {
  if (!ReadLayout(ReadBinary(kLayoutSection, kLayoutKey))) return false;
  DockedBarsChanged();
  return true;
}

bool CToolbarManager::ReadLayout(const std::vector<uint8_t>& bytes) {
  if (bytes.size() <= 4) return false;
  std::vector<CToolbarView*> built;
  try {
    LHandleStream in(bytes);
    ReadLayoutFrom(in, &built);
  } catch (const LException&) {
    // Whatever was rebuilt goes again: the caller builds the default bars
    // next, and they must not appear twice.
    for (CToolbarView* view : built) DeleteView(view);
    return false;
  }
  for (CToolbarView* view : built)
    if (view->GetDockSide() != kDockFloating) {
      DockedBarsChanged();
      break;
    }
  return true;
}

void CToolbarManager::ReadLayoutFrom(LStream& in, std::vector<CToolbarView*>* built) {
  uint32_t version = 0;
  in >> version;
  if (version != kLayoutVersion) throw LException(paramErr);
  uint8_t restore = 0;
  uint32_t containers = 0;
  in >> restore >> containers;
  CheckCount(in, containers, kMinContainerEntry);
  for (uint32_t c = 0; c < containers; ++c) {
    uint16_t side = 0;
    uint8_t visible = 0;
    in >> side >> visible;
    CToolbarView* view = FindOrCreateDockView(nullptr, side, true);
    built->push_back(view);
    if (side == kDockFloating) {
      uint8_t hasWindow = 0;
      in >> hasWindow;
      if (hasWindow == 1) {
        int16_t top = 0, left = 0, width = 0, height = 0;
        in >> top >> left >> width >> height;
        view->windowBounds = Rect{top, left, int16_t(top + height), int16_t(left + width)};
      }
    }
    uint32_t subpanes = 0;
    in >> subpanes;
    CheckCount(in, subpanes, kMinSubpaneEntry);
    for (uint32_t s = 0; s < subpanes; ++s) {
      uint16_t number = 0;
      in >> number;
      if (number == 0) continue;
      int32_t h = 0, v = 0;
      int16_t width = 0, height = 0;
      in >> h >> v;
      CToolbarObject* bar = CreateToolbarObjectAt(view, int16_t(h), int16_t(v), number);
      in >> width >> height;
      bar->width = width;
      bar->height = height;
      // The stored record lays the items out in one row from the bar's
      // edge: a docked bar lays them out again for its side (after the
      // grip of a row, wrapped in a column), as it did when it was made.
      if (DockedSide(side) && !bar->items.empty()) bar->Relayout();
      if (bar->freeResizeable && view->hasWindow) {
        Rect& b = view->windowBounds;
        b.right = int16_t(b.left + width);
        b.bottom = int16_t(b.top + height);
      }
    }
    view->visible = visible == 1;
    if (flag_ && visible == 1) {
      const auto& bars = view->bars_;
      if (std::any_of(bars.begin(), bars.end(), [](const CToolbarObject* b) { return b->type & kBarNotInLayout; })) {
        built->pop_back();
        DeleteView(view);
      }
    }
  }
  // The remembered records replace the manager's only when all of them
  // were read.
  uint32_t count = 0;
  in >> count;
  CheckCount(in, count, kSavedStateSize);
  std::vector<TBObjectSavedState> states;
  for (uint32_t i = 0; i < count; ++i) {
    TBObjectSavedState s;
    ReadStreamFields(in, &s, kSavedStateFields);
    if (s.width >= 1 && s.width <= 2047 && s.height >= 1 && s.height <= 2047) states.push_back(s);
  }
  in >> count;
  CheckCount(in, count, kLastPlaceSize);
  std::vector<sToolbarsLastPlaceRec> places(count);
  for (sToolbarsLastPlaceRec& p : places) ReadStreamFields(in, &p, kLastPlaceFields);
  savedStates_ = std::move(states);
  lastPlaceRecs_ = std::move(places);
}
