#include "platform/carbon/cursors.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/byte_order.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"

namespace {

struct CursorState {
  int32_t theme = kThemeArrowCursor;
  vx::display::CursorImage image;  // empty: the back end's arrow
  int hideLevel = 0;               // below 0 while hidden
  bool obscured = false;
  std::map<ThemeCursor, vx::display::CursorImage> themeImages;  // loaded once; empty when missing
};

CursorState& C() {
  static CursorState state;
  return state;
}

void Show() {
  CursorState& c = C();
  vx::display::Backend* backend = GetWindowManagerBackend();
  if (!backend) return;
  backend->SetCursor(c.image.argb.empty() ? nullptr : &c.image);
  backend->SetCursorVisible(c.hideLevel >= 0 && !c.obscured);
}

void UpdateVisibility() {
  if (vx::display::Backend* backend = GetWindowManagerBackend())
    backend->SetCursorVisible(C().hideLevel >= 0 && !C().obscured);
}

// The file name (data/cursors/<name>_<x>_<y>.png) of a theme cursor; the
// cursors the theme has no picture for borrow the nearest one.
const char* ThemeCursorName(ThemeCursor cursor) {
  switch (cursor) {
    case kThemeArrowCursor:
    case kThemeAliasArrowCursor:
    case kThemePoofCursor:
      return "arrow";
    case kThemeCopyArrowCursor:
      return "copyarrow";
    case kThemeContextualMenuArrowCursor:
      return "contextualmenuarrow";
    case kThemeIBeamCursor:
      return "ibeam";
    case kThemeCrossCursor:
      return "cross";
    case kThemePlusCursor:
      return "plus";
    case kThemeWatchCursor:
    case kThemeSpinningCursor:
      return "watch";
    case kThemeClosedHandCursor:
      return "closedhand";
    case kThemeOpenHandCursor:
      return "openhand";
    case kThemePointingHandCursor:
    case kThemeCountingUpHandCursor:
    case kThemeCountingDownHandCursor:
    case kThemeCountingUpAndDownHandCursor:
      return "pointinghand";
    case kThemeResizeLeftCursor:
    case kThemeResizeRightCursor:
    case kThemeResizeLeftRightCursor:
      return "resizeleftright";
    case kThemeNotAllowedCursor:
      return "notallowed";
    case kThemeResizeUpCursor:
    case kThemeResizeDownCursor:
    case kThemeResizeUpDownCursor:
      return "resizeupdown";
  }
  return nullptr;
}

// The 16 rows of data, mask and the hot spot of a black-and-white cursor
// record in big-endian bytes (68 of them).
void ReadCursorRecord(const uint8_t* p, Cursor* cursor) {
  for (int i = 0; i < 16; ++i) {
    cursor->data[i] = vx::GetU16BE(p + 2 * i);
    cursor->mask[i] = vx::GetU16BE(p + 32 + 2 * i);
  }
  cursor->hotSpot.v = vx::GetS16BE(p + 64);
  cursor->hotSpot.h = vx::GetS16BE(p + 66);
}

}  // namespace

vx::display::CursorImage CursorImageOf(const Cursor& cursor) {
  vx::display::CursorImage image;
  image.width = image.height = 16;
  image.hotX = std::clamp<int32_t>(cursor.hotSpot.h, 0, 15);
  image.hotY = std::clamp<int32_t>(cursor.hotSpot.v, 0, 15);
  image.argb.resize(256);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool data = (cursor.data[y] >> (15 - x)) & 1, mask = (cursor.mask[y] >> (15 - x)) & 1;
      // Data without mask inverts what lies below on the Mac; a colour cursor
      // cannot invert, so it shows black like the image.
      image.argb[size_t(y) * 16 + size_t(x)] = data ? 0xFF000000u : mask ? 0xFFFFFFFFu : 0;
    }
  return image;
}

CursHandle GetCursor(int16_t id) {
  Handle h = GetResource(FourCC("CURS"), id);
  if (!h || GetHandleSize(h) < 68) return nullptr;
  // The resource's bytes are big-endian; callers read the handle as a
  // Cursor record, so it points at a decoded copy that lives as long as the
  // program (one per ID, refreshed from the resource on each call).
  struct Decoded {
    Cursor cursor;
    Cursor* master = nullptr;
  };
  static std::map<int16_t, Decoded> decoded;
  Decoded& d = decoded[id];
  ReadCursorRecord(reinterpret_cast<const uint8_t*>(*h), &d.cursor);
  d.master = &d.cursor;
  return &d.master;
}

void SetCursor(const Cursor* cursor) {
  CursorState& c = C();
  if (!cursor) {
    SetThemeCursor(kThemeArrowCursor);
    return;
  }
  c.theme = -1;
  c.image = CursorImageOf(*cursor);
  Show();
}

void InitCursor() {
  C().hideLevel = 0;
  C().obscured = false;
  SetThemeCursor(kThemeArrowCursor);
}

CCrsrHandle GetCCursor(int16_t id) {
  Handle h = GetResource(FourCC("crsr"), id);
  // The header: type, three offsets and fields (18 bytes), then the
  // black-and-white data, mask and hot spot that every 'crsr' carries.
  if (!h || GetHandleSize(h) < 18 + 68) return nullptr;
  Handle out = NewHandleClear(sizeof(CCrsr));
  if (!out) return nullptr;
  CCrsr c;
  ReadCursorRecord(reinterpret_cast<const uint8_t*>(*h) + 18, &c.bw);
  std::memcpy(*out, &c, sizeof(CCrsr));
  return reinterpret_cast<CCrsrHandle>(out);
}

void SetCCursor(CCrsrHandle cursor) { SetCursor(cursor && *cursor ? &(*cursor)->bw : nullptr); }

void DisposeCCursor(CCrsrHandle cursor) { DisposeHandle(reinterpret_cast<Handle>(cursor)); }

OSStatus SetThemeCursor(ThemeCursor cursor) {
  const char* name = ThemeCursorName(cursor);
  if (!name) return themeBadCursorIndexErr;
  CursorState& c = C();
  auto it = c.themeImages.find(cursor);
  if (it == c.themeImages.end()) {
    vx::display::CursorImage image;
    // A picture that is missing leaves the image empty: the back end's arrow.
    if (!vx::display::LoadCursor(name, image)) image = {};
    it = c.themeImages.emplace(cursor, std::move(image)).first;
  }
  c.theme = int32_t(cursor);
  c.image = it->second;
  Show();
  return noErr;
}

OSStatus SetAnimatedThemeCursor(ThemeCursor cursor, UInt32) { return SetThemeCursor(cursor); }

void HideCursor() {
  --C().hideLevel;
  UpdateVisibility();
}

void ShowCursor() {
  if (C().hideLevel < 0) ++C().hideLevel;
  UpdateVisibility();
}

void ObscureCursor() {
  C().obscured = true;
  UpdateVisibility();
  SetMouseMovedObserver([] {
    if (!C().obscured) return;
    C().obscured = false;
    UpdateVisibility();
  });
}

int32_t CurrentThemeCursor() { return C().theme; }
const vx::display::CursorImage& CurrentCursorImage() { return C().image; }
bool IsCursorVisible() { return C().hideLevel >= 0 && !C().obscured; }

void ResetCursors() {
  C() = CursorState();
  SetMouseMovedObserver(nullptr);
  Show();
}
