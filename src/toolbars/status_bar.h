// VXStatusBar: the main window's status bar, a bar that holds a message on
// the left and a row of indicators against its right edge. Each indicator
// shows the text that the command machinery gives for its command, asked
// again on idle passes; the message is set as text or by string ID.
// Indicators and message are records of their text and frame in the bar;
// VXStatusBarView ('CSTB', built from layout 208) is the pane that shows
// them: the message in its 'msgp' pane, the indicators as status panes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/ref_string.h"
#include "platform/kit/l_view.h"
#include "platform/mac_types.h"
#include "toolbars/toolbar_manager.h"

class LCommander;
class LStream;

// The indicator identifier that stands for a separator line.
inline constexpr int32_t kStatusSeparatorID = 55555;

// One indicator: its command (the pane ID), its text and its frame.
struct StatusIndicator {
  uint16_t id = 0;
  bool separator = false;
  std::string text;
  Rect frame = {};
};

class VXStatusBar : public CToolbarObject {
 public:
  // The text of a command, and the width of a text in the bar's font.
  using TextSource = std::function<std::string(int32_t command)>;
  using TextMeasure = std::function<int16_t(const std::string& text)>;

  VXStatusBar(const AFXToolbarBlock& description, TextSource commandText, TextMeasure measure);

  // Replaces the indicators, right-aligned 5 pixels apart, and fits the
  // message between 15 pixels from the left and 5 before the first
  // indicator. Null removes them all and answers false.
  bool SetIndicators(const int32_t* ids, int32_t count);
  // Sets the message; whether it changed.
  bool SetMessageText(const std::string& text);
  // Sets the message to a string's text unless that ID is the one shown.
  bool SetMessageTextID(STRINGID id);
  // One idle pass: every indicator but the separators asks the commander
  // for its command's state; a disabled command clears it, an enabled one
  // with a name shows the name.
  void UpdateIndicators(LCommander* commander);

  // Places the indicators and the message again for the bar's width, the
  // indicators keeping their texts.
  void FitToWidth();

  const std::vector<StatusIndicator>& GetIndicators() const { return indicators_; }
  const std::string& GetMessageText() const { return message_; }
  const Rect& GetMessageFrame() const { return messageFrame_; }

 private:
  TextSource commandText_;
  TextMeasure measure_;
  std::vector<StatusIndicator> indicators_;
  std::string message_;
  Rect messageFrame_ = {0, 15, 16, 15};
  std::string lastMessageID_;  // the key of the string shown; empty when none
};

// The pane ID of the status bar's message pane.
inline constexpr PaneIDT kStatusMessagePaneID = FourCC("msgp");

// The pane of the status bar, made by the class registrar ('CSTB') from the
// status bar's layout (208), which gives it its message pane 'msgp'; the
// indicator panes are made when a bar is attached and follow the bar's
// indicators.
class VXStatusBarView : public LView {
 public:
  explicit VXStatusBarView(LStream* stream);
  // Shows `bar` (which outlives the pane) and brings the panes in step.
  void Attach(VXStatusBar* bar);
  VXStatusBar* GetBar() const { return bar_; }
  // Sets the message pane and the indicator panes from the bar: their
  // texts and frames, indicator panes made again when the indicators
  // changed; whether any pane changed (an unchanged bar draws nothing).
  bool Sync();
  LPane* GetMessagePane() const { return message_; }
  const std::vector<LPane*>& GetIndicatorPanes() const { return indicatorPanes_; }

 protected:
  // A status bar without its message pane is a broken description: 'asrt'.
  void FinishCreateSelf() override;
  void DrawSelf() override;
  // A click drags the bar, as on any bar (Command-clicks customise nothing).
  void ClickSelf(const SMouseDownEvent& event) override;

 private:
  VXStatusBar* bar_ = nullptr;
  LPane* message_ = nullptr;
  std::vector<LPane*> indicatorPanes_;
  std::vector<uint16_t> shownIDs_;
};

// Registers the toolbars' pane classes with the kit's registrar: 'CSTB'
// (VXStatusBarView) and the handles 'CTOh' (the grips, kit objects 136 and
// 137) and 'CTOg' (the grow box, 128). Registering again replaces.
void RegisterToolbarPaneClasses();
