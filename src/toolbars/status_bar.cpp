// The main window's status bar: indicators, message and their idle updates.
#include "toolbars/status_bar.h"

#include <algorithm>
#include <cstring>

#include "platform/kit/l_commander.h"

VXStatusBar::VXStatusBar(const AFXToolbarBlock& description, TextSource commandText, TextMeasure measure)
    : CToolbarObject(description, kDockBottom, true),
      commandText_(std::move(commandText)),
      measure_(std::move(measure)) {
  // Command-clicks and item drags do nothing on a status bar.
  customisable = false;
}

bool VXStatusBar::SetIndicators(const int32_t* ids, int32_t count) {
  indicators_.clear();
  if (!ids) return false;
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
  for (auto it = indicators_.rbegin(); it != indicators_.rend(); ++it) {
    const int16_t w = it->frame.right;
    right -= w + 5;
    it->frame.left = int16_t(right);
    it->frame.right = int16_t(right + w);
  }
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
  if (!lastMessageID_.empty() && lastMessageID_ == id.Key()) return false;
  CRefString text;
  text.LoadString(id);
  message_ = text.c_str();
  lastMessageID_ = id.Key();
  return true;
}

void VXStatusBar::UpdateIndicators(LCommander* commander) {
  if (!commander) return;
  for (StatusIndicator& pane : indicators_) {
    if (pane.separator) continue;
    bool enabled = false, usesMark = false;
    UInt16 mark = 0;
    unsigned char name[256] = {};
    commander->ProcessCommandStatus(CommandT(pane.id), enabled, usesMark, mark, name);
    const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    if (text == pane.text) continue;
    if (!enabled)
      pane.text.clear();
    else if (!text.empty())
      pane.text = text;
  }
}

void VXStatusBar::FitToWidth() {
  if (indicators_.empty()) {
    messageFrame_.right = int16_t(std::max<int32_t>(messageFrame_.left, width - 20));
    return;
  }
  // The panes are made again for the width, each measured with the text it
  // shows now.
  std::vector<int32_t> ids;
  std::vector<std::string> texts;
  for (const StatusIndicator& pane : indicators_) {
    ids.push_back(pane.separator ? kStatusSeparatorID : pane.id);
    if (!pane.separator) texts.push_back(pane.text);
  }
  const TextSource source = commandText_;
  size_t next = 0;
  commandText_ = [&](int32_t) { return texts[next++]; };
  SetIndicators(ids.data(), int32_t(ids.size()));
  commandText_ = source;
}
