// What every editing tool shares, in one place: its changes of the glyph,
// the messages it sends to the main frame (properties panel, status) and to the
// glyph-window frame that holds the canvas (meter bar, rulers, context
// menus), the canvas's drawing parameters, and the stock pen lookup of its
// feedback.
#pragma once

#include <cstdint>

#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "graphics/stock_objects.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/tool.h"

inline LRESULT ToolSendToFrame(const CEditWnd* canvas, uint32_t message, WPARAM wParam, LPARAM lParam) {
  AFXHost* frame = canvas ? canvas->Frame() : nullptr;
  return frame ? frame->SendMessage(message, wParam, lParam) : 0;
}

// The meter measures from the glyph's zero point ((0, 0) without a glyph).
inline void ToolMeterOrigin(const CEditWnd* canvas, METERINFO* info) {
  const GLYPH* g = canvas ? canvas->glyph : nullptr;
  info->originX = g ? g->rpoint[0] : 0;
  info->originY = g ? g->rpoint[1] : 0;
}

// Answers a point for the meter's two values and shows it in the meter
// bar (fields x and y).
inline void ToolReportPointToMeter(const CEditWnd* canvas, int32_t x, int32_t y, int32_t* value1, int32_t* value2) {
  if (value1) *value1 = x;
  if (value2) *value2 = y;
  METERINFO info;
  info.x = x;
  info.y = y;
  ToolMeterOrigin(canvas, &info);
  info.fields = 3;
  ToolSendToFrame(canvas, kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&info));
}
// A tool's change of the canvas's glyph spans its events: the undo step
// (and the font's modified mark) before its first change, the windows told
// (the canvas named) after it.
inline void ToolWillChange(const CEditWnd* canvas, uint16_t undoValue = 0) {
  GLYPHCHANGE::Begin(canvas->font, canvas->glyphIndex, undoValue);
}
inline void ToolChanged(CEditWnd* canvas) { GLYPHCHANGE::End(canvas->font, canvas->glyphIndex, canvas); }

// The canvas's drawing parameters, with its view mapping, view flags and
// the preferences, as the glyph operations and hit tests take them.
inline DRAWPARAMS* ToolDrawParams(CEditWnd* canvas) {
  DRAWPARAMS* p = &canvas->drawParams;
  p->viewmap = &canvas->viewMap;
  p->options = canvas->viewFlags;
  p->preferences = &AfxGetOptionsOrDefaults();
  return p;
}
// What a tool that takes over the canvas tells first: the panels refresh
// (through the main frame) and the frame's properties follow the canvas.
inline void ToolAnnounce(CEditWnd* canvas) {
  SendPanelCommand(2038, 0);
  ToolSendToFrame(canvas, kMsgUpdateProperties, 0, reinterpret_cast<LPARAM>(canvas));
}

// A stock pen by number; the first stock pen where the table has none, so
// that feedback is always drawn.
inline PixPatBrush* ToolPen(int32_t n) {
  PixPatBrush* pen = StockPen(n);
  return pen ? pen : StockPen(0);
}
