// The host drag protocol: a source (a static or a list row) drags a piece of
// data onto another host of the program without the system's drag manager. It
// holds the mouse, finds the host under the pointer and asks it with program
// messages (kMsgDragAccept ... kMsgDragEnd of framework/window_messages.h); a
// host becomes a drop target by answering kMsgDragAccept with kDragAccepted.
// CHostDragSource is the source's side, shared by the drag statics and the
// drag lists; the hooks choose cursor and feedback.
#pragma once

#include <cstdint>

#include "framework/afx_host.h"
#include "framework/window_messages.h"

inline constexpr LRESULT kDragAccepted = 12345;

class LPane;
// The feedback of a drag source: a frame two pixels wide in pure green
// just inside the port rectangle, drawn in the pane's port.
void DrawDragFrame(LPane* pane, const Rect& portRect);

class CHostDragSource {
 public:
  virtual ~CHostDragSource() = default;

  // The 'CURS' resource 180 while the target accepts, 179 otherwise.
  virtual void SetDragCursor(bool accepted);
  virtual void ShowFeedback(bool accepted) { (void)accepted; }
  virtual int NeedsCursorUpdate() { return 0; }

  // Starts a drag of `data` at a global point: the source is the first
  // target and is asked itself.
  void StartHostDrag(AFXHost* source, intptr_t data, Point global);
  // The pointer moved to a global point: leave, enter and over messages as
  // the host under it changes and answers.
  void TrackHostDrag(AFXHost* source, Point global);
  // Ends the drag: an accepting target hears leave and end, and unless
  // cancelled, the drop with the drop data; the drop's answer (0 without).
  LRESULT FinishHostDrag(AFXHost* source, Point global, bool cancelled, intptr_t dropData);
  // Tells an accepting target that the drag is cancelled.
  void NotifyHostCancel();

  int32_t dragging = 0;
  AFXHost* target = nullptr;
  int32_t accepted = 0;
  intptr_t dragData = 0;
};
