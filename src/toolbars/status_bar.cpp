// The main window's status bar: indicators, message and their idle updates.
#include "toolbars/status_bar.h"

#include <algorithm>
#include <cstring>

#include "controls/panels/control_classes.h"
#include "platform/carbon/appearance.h"
#include "platform/exception.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/registrar.h"
#include "platform/qd/shapes.h"
#include "toolbars/toolbar_window.h"

// Either callback may be empty: without a text source the panes are blank, and without a measure
// text panes are 0 wide.
VXStatusBar::VXStatusBar(const AFXToolbarBlock& description, TextSource commandText, TextMeasure measure)
    : CToolbarObject(description, kDockBottom, true),
      commandText_(std::move(commandText)),
      measure_(std::move(measure)) {
  // Command-clicks and item drags do nothing on a status bar.
  customisable = false;
}

// Works in two passes: the first makes each pane at left 0, so that its right edge holds its
// width, and the second moves the panes into place from the right. Null `ids` clears the
// indicators and leaves the message frame alone.
bool VXStatusBar::SetIndicators(const int32_t* ids, int32_t count) {
  indicators_.clear();
  if (!ids) return false;
  // Centres a height of 16 in the bar: a bar 22 high gives 3.
  const int16_t t = int16_t((height - 16) / 2);
  for (int32_t i = 0; i < count; ++i) {
    StatusIndicator pane;
    pane.id = uint16_t(ids[i]);
    pane.separator = ids[i] == kStatusSeparatorID;
    if (pane.separator) {
      pane.frame = Rect{t, 0, int16_t(t + 20), 5};
    } else {
      pane.text = commandText_ ? commandText_(ids[i]) : std::string();
      const int16_t w = measure_ ? measure_(pane.text) : 0;
      pane.frame = Rect{int16_t(t + 2), 0, int16_t(t + 18), w};
    }
    indicators_.push_back(pane);
  }
  // Right-aligned: each pane ends 5 pixels before the next, the last 5
  // before the bar's right edge.
  int32_t right = width;
  // In a bar 400 wide with panes of 60, 5 and 40, the last spans 355 to 395, the middle one 345 to
  // 350 and the first 280 to 340.
  for (auto it = indicators_.rbegin(); it != indicators_.rend(); ++it) {
    const int16_t w = it->frame.right;
    right -= w + 5;
    it->frame.left = int16_t(right);
    it->frame.right = int16_t(right + w);
  }
  // The message starts at 15 and ends 5 pixels before the first pane: a pane at 280 gives a right
  // edge of 15 + 280 - 20 = 275. Without panes the bar's width takes the pane's place. The message
  // keeps its height.
  const int32_t end = indicators_.empty() ? width : indicators_.front().frame.left;
  const int16_t messageHeight = int16_t(messageFrame_.bottom - messageFrame_.top);
  messageFrame_ = Rect{int16_t(t + 2), 15, int16_t(t + 2 + messageHeight), int16_t(15 + end - 20)};
  return true;
}

bool VXStatusBar::SetMessageText(const std::string& text) {
  // The text no longer is that of the remembered string: a later request
  // for that string must show it again.
  lastMessageID_.clear();
  if (message_ == text) return false;
  message_ = text;
  return true;
}

bool VXStatusBar::SetMessageTextID(STRINGID id) {
  // The key is compared before loading, so a repeated request costs no string load. True means the
  // string was loaded, even if its text equals the old one.
  if (!lastMessageID_.empty() && lastMessageID_ == id.Key()) return false;
  CRefString text;
  text.LoadString(id);
  message_ = text.c_str();
  lastMessageID_ = id.Key();
  return true;
}

// Asks the commander for the status of each pane's ID as a command and takes the returned name as
// the pane's text. Frames are not measured again here; FitToWidth does that.
void VXStatusBar::UpdateIndicators(LCommander* commander) {
  if (!commander) return;
  for (StatusIndicator& pane : indicators_) {
    if (pane.separator) continue;
    bool enabled = false, usesMark = false;
    UInt16 mark = 0;
    unsigned char name[256] = {};
    commander->ProcessCommandStatus(CommandT(pane.id), enabled, usesMark, mark, name);
    // The name is a Pascal string: its first byte is the length and the characters follow.
    const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    if (text == pane.text) continue;
    // When the name differs from the shown text, a disabled command empties the pane, while an
    // enabled one without a name leaves the last text standing.
    if (!enabled)
      pane.text.clear();
    else if (!text.empty())
      pane.text = text;
  }
}

void VXStatusBar::FitToWidth() {
  if (indicators_.empty()) {
    // In a very narrow bar the right edge stops at the left one, so the width does not become
    // negative.
    messageFrame_.right = int16_t(std::max<int32_t>(messageFrame_.left, width - 20));
    return;
  }
  // The panes are made again for the width, each measured with the text it
  // shows now.
  std::vector<int32_t> ids;
  // Copied out first, because SetIndicators clears the panes before it asks for their texts.
  std::vector<std::string> texts;
  for (const StatusIndicator& pane : indicators_) {
    ids.push_back(pane.separator ? kStatusSeparatorID : pane.id);
    // Separators add no text, since SetIndicators asks for none; otherwise `next` would fall out
    // of step with the panes.
    if (!pane.separator) texts.push_back(pane.text);
  }
  const TextSource source = commandText_;
  size_t next = 0;
  // Hands out the saved texts in pane order. It refers to local variables, so the real source has
  // to be put back before this method returns.
  commandText_ = [&](int32_t) { return texts[next++]; };
  SetIndicators(ids.data(), int32_t(ids.size()));
  commandText_ = source;
}

// VXStatusBarView ------------------------------------------------------------------------

namespace {

constexpr RGBColor kStatusFace{0xE6E6, 0xE6E6, 0xE6E6};

// Moves and sizes a pane to a frame of its superview.
void PlacePane(LPane* pane, const Rect& r) {
  const int16_t w = int16_t(r.right - r.left), h = int16_t(r.bottom - r.top);
  SDimension16 size;
  pane->GetFrameSize(size);
  const SPoint32& at = pane->GetFrameLocationInSuper();
  // Moving and resizing each refresh the pane, so whichever has not changed is left out.
  if (at.h != r.left || at.v != r.top) pane->PlaceInSuperImageAt(r.left, r.top, true);
  if (size.width != w || size.height != h) pane->ResizeFrameTo(w, h, true);
}

// A pane keeps its place and its size apart, so the rectangle's right and bottom are compared as
// width and height.
bool PaneHasFrame(const LPane* pane, const Rect& r) {
  SDimension16 size;
  pane->GetFrameSize(size);
  const SPoint32& at = pane->GetFrameLocationInSuper();
  return at.h == r.left && at.v == r.top && size.width == r.right - r.left && size.height == r.bottom - r.top;
}

}  // namespace

VXStatusBarView::VXStatusBarView(LStream* stream) : LView(stream) {}

void VXStatusBarView::FinishCreateSelf() {
  message_ = FindPaneByID(kStatusMessagePaneID);
  // The message pane is required; a view built without one fails here and not at a later use.
  if (!message_) throw LException(FourCC("asrt"));
}

void VXStatusBarView::Attach(VXStatusBar* bar) {
  bar_ = bar;
  // Looks for the message pane itself if that has not been done yet, because Sync does nothing
  // without it.
  if (!message_) FinishCreateSelf();
  Sync();
}

// Copies the bar's state into the panes and touches only what differs, so it can be called often
// without flicker. Returns true when something changed.
bool VXStatusBarView::Sync() {
  if (!bar_ || !message_) return false;
  bool changed = false;
  if (message_->GetText() != bar_->GetMessageText()) {
    message_->SetText(bar_->GetMessageText());
    message_->Refresh();
    changed = true;
  }
  if (!PaneHasFrame(message_, bar_->GetMessageFrame())) {
    PlacePane(message_, bar_->GetMessageFrame());
    changed = true;
  }
  const std::vector<StatusIndicator>& indicators = bar_->GetIndicators();
  std::vector<uint16_t> ids;
  for (const StatusIndicator& i : indicators) ids.push_back(i.separator ? uint16_t(kStatusSeparatorID) : i.id);
  // Only the IDs and their order decide whether panes are made again; new texts or frames alone
  // are handled by the loop below.
  if (ids != shownIDs_) {
    // Other indicators: their panes are made again, each bound to the
    // bar's right edge.
    for (LPane* pane : indicatorPanes_) delete pane;
    indicatorPanes_.clear();
    for (const StatusIndicator& i : indicators) {
      SPaneInfo info{PaneIDT(i.separator ? kStatusSeparatorID : i.id),
                     int16_t(i.frame.right - i.frame.left),
                     int16_t(i.frame.bottom - i.frame.top),
                     true,
                     true,
                     SBooleanRect{false, false, true, false},
                     i.frame.left,
                     i.frame.top,
                     0,
                     this};
      indicatorPanes_.push_back(i.separator ? static_cast<LPane*>(new LSeparator(info))
                                            : new CStatusBarPane(info, i.text));
    }
    // Remembered so that the next call can update these panes in place; they already have their
    // texts and frames.
    shownIDs_ = ids;
    Refresh();
    return true;
  }
  // The IDs match here, so pane k belongs to indicator k.
  for (size_t k = 0; k < indicators.size(); ++k) {
    LPane* pane = indicatorPanes_[k];
    if (!indicators[k].separator && pane->GetText() != indicators[k].text) {
      pane->SetText(indicators[k].text);
      pane->Refresh();
      changed = true;
    }
    if (!PaneHasFrame(pane, indicators[k].frame)) {
      PlacePane(pane, indicators[k].frame);
      changed = true;
    }
  }
  return changed;
}

void VXStatusBarView::DrawSelf() {
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  // Paints only the background; the message and the indicators are panes of their own.
  RGBForeColor(&kStatusFace);
  PaintRect(&frame);
}

void VXStatusBarView::ClickSelf(const SMouseDownEvent& event) {
  CToolbarManager* manager = AfxGetToolbarManager();
  if (!manager || !bar_) return;
  // The click arrives in port coordinates and is converted because the drag is tracked in global
  // ones.
  Point global = event.wherePort;
  PortToGlobalPoint(global);
  // Lives until the method returns and so spans the whole drag.
  CToolbarWindowCall busy(manager);
  manager->TrackBarDrag(bar_, global, 0);
}

void RegisterToolbarPaneClasses() {
  URegistrar::RegisterClass(
      {FourCC("CSTB"), [](LStream* s) -> LPane* { return new VXStatusBarView(s); }, ViewStreamFields(), 400, 22});
  RegisterToolbarHandleClasses();
}
