// AFXMessageSource: turns kit broadcasts of objects that are not windows
// (controls, the application object, panel contents) into framework messages
// for a target host, and the mouse-over tracker that tells a host when the
// mouse enters (0xDFF80000 plus the control's ID) or leaves (0xDFF70000 plus
// the ID) one of its controls.
#pragma once

#include <vector>

#include "framework/afx_host.h"
#include "platform/kit/l_broadcaster.h"

class LView;

class AFXMessageSource : public LListener {
 public:
  // The default target is the main window when asked, else none.
  explicit AFXMessageSource(bool useDefault = false);
  ~AFXMessageSource() override;

  // WM_CONTROLNOTIFY to the target: the kit message (for 203 the second word
  // of the record) and the record.
  void ListenToMessage(MessageT message, void* ioParam) override;
  LRESULT SendToTarget(uint32_t message, WPARAM wParam, LPARAM lParam);
  int PostToTarget(uint32_t message, WPARAM wParam, LPARAM lParam);
  // The triple as 'MG#d' down the kit's target chain.
  void SendToTargetCommander(uint32_t message, WPARAM wParam, LPARAM lParam);
  void SetTarget(AFXHost* host);
  void ClearTarget();
  AFXHost* GetTargetHost() const { return target_; }
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // Listens to a broadcaster (once).
  void ListenTo(LBroadcaster* source);
  void StopListening(LBroadcaster* source);
  // Every control inside the view (not within another message source) with
  // an ID other than 0 and -1 becomes a source: its clicks and edits reach
  // the target as they reach a dialog from its own controls.
  void ListenToControls(LView* view);
  // Creation and origin to the target, then the view's controls as sources.
  void AttachToView(LView* view);

 private:
  AFXHost* target_ = nullptr;
  bool targetSet_ = false;
  bool enabled_ = true;
};

// Mouse-over: reports a change of the control under the mouse to the host.
void TrackMouseOver(AFXHost* host);
// The same with the pane under the mouse given (tests, and callers that
// know it already).
void TrackMouseOverPane(AFXHost* host, LPane* pane);
void ForgetMouseOverHost(AFXHost* host);
// Adds the framework's private commands to the kit's command filter list.
void RegisterSkippedCommands(bool clearFirst);
