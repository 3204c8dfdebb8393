// The focus box around tables.
#include "controls/lists/table_frame.h"

#include "platform/carbon/appearance.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_view.h"
#include "platform/kit/l_window.h"
#include "platform/qd/region.h"
#include "platform/qd/shapes.h"

namespace {

// Places, draws and refreshes the box around a table. AttachTable moves the frame into the table's
// superview and sizes it, DrawSelf paints the edge and the ring, and RefreshFocus only invalidates
// the border band for a later redraw. Frame and table refer to each other, so the one that dies
// first tells the other, through TableFrameGone or TableGone.
Rect Outset(const Rect& r, int16_t by) {
  return Rect{int16_t(r.top - by), int16_t(r.left - by), int16_t(r.bottom + by), int16_t(r.right + by)};
}

}  // namespace

// Focus box -------------------------------------------------------------------

bool LFocusBox::PointIsInFrame(int32_t, int32_t) const { return false; }

// The platform draws the theme's look, whose ring needs three pixels.
int16_t LFocusBox::Inset() { return 3; }

void LFocusBox::RefreshFocus() {
  LWindow* window = GetWindow();
  Rect frame;
  if (!window || !IsVisible() || !CalcPortFrameRect(frame)) return;
  RgnHandle ring = NewRgn();
  RgnHandle inside = NewRgn();
  RectRgn(ring, &frame);
  // The negative amount shrinks the rectangle by 4 on each side: a frame 106 wide around a table
  // 100 wide leaves the middle 98 alone.
  const Rect inner = Outset(frame, int16_t(-(Inset() + 1)));
  RectRgn(inside, &inner);
  DiffRgn(ring, inside, ring);
  InvalWindowRgn(window->GetMacWindow(), ring);
  DisposeRgn(inside);
  DisposeRgn(ring);
}

// Table frame -----------------------------------------------------------------

CTableFrame::CTableFrame(LPane* table, LCommander* focusOwner) : focusOwner_(focusOwner) { AttachTable(table, false); }

CTableFrame::~CTableFrame() {
  // After TableGone the pointer is null, the cast gives null and nobody is called.
  if (auto* holder = dynamic_cast<CTableFrameHolder*>(table_)) holder->TableFrameGone(this);
}

void CTableFrame::AttachTable(LPane* table, bool copyBinding) {
  table_ = table;
  if (!table) return;
  // The superview must be right before the frame is placed, because the position below is in that
  // superview's image.
  if (table->GetSuperView() != GetSuperView()) PutInside(table->GetSuperView());
  const int16_t inset = Inset();
  SDimension16 size;
  table->GetFrameSize(size);
  // Both locations are in the superview's image, so its scrolling moves
  // them alike.
  const SPoint32& at = table->GetFrameLocationInSuper();
  PlaceInSuperImageAt(at.h - inset, at.v - inset, false);
  // With an inset of 3, a table 100 wide at 20 gets a frame 106 wide at 17.
  ResizeFrameTo(int16_t(size.width + 2 * inset), int16_t(size.height + 2 * inset), false);
  if (copyBinding) {
    SBooleanRect bindings;
    table->GetFrameBinding(bindings);
    SetFrameBinding(bindings);
  }
}

bool CTableFrame::IsFocused() const { return !focusOwner_ || LCommander::GetTarget() == focusOwner_; }

void CTableFrame::RefreshFocus() {
  if (IsVisible()) LFocusBox::RefreshFocus();
}

void CTableFrame::DrawSelf() {
  if (!table_ || !table_->IsVisible() || !IsVisible()) return;
  Rect frame, inner;
  if (!CalcPortFrameRect(frame) || !table_->CalcPortFrameRect(inner)) return;
  // The list-box frame lies one pixel outside the table, the ring in the
  // two pixels beyond it.
  const Rect box = Outset(inner, 1);
  if (!IsFocused()) {
    // Without focus the old ring must be wiped. The four strips cover just the band between the
    // frame and the box, so the table's own pixels stay untouched.
    const Rect strips[] = {
        {frame.top, frame.left, box.top, frame.right},
        {box.bottom, frame.left, frame.bottom, frame.right},
        {box.top, frame.left, box.bottom, box.left},
        {box.top, box.right, box.bottom, frame.right},
    };
    for (const Rect& strip : strips)
      if (strip.bottom > strip.top && strip.right > strip.left) EraseRect(&strip);
  }
  FrameThemeRect(box, table_->IsActive() ? kThemeEdge : kThemeTextDisabled);
  if (IsFocused()) DrawThemeFocusRect(box, true);
}
