// The glyph window.
#include "windows/glyphwindow/fgedit.h"

#include <algorithm>
#include <array>

#include "app/fmain.h"
#include "app/frame_codes.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "geometry/editing/glyph_view.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "platform/text_encoding.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/tool.h"

namespace {

constexpr int32_t kCanvasID = 1980;

constexpr std::array<ZoomStep, kZoomLevels> kZoomTable{{
    {33064, 0, "Zoom"},
    {33065, 0, "Fit"},
    {31923, 6.25, "6.25%"},
    {31922, 12.5, "12.5%"},
    {33066, 25, "25%"},
    {33067, 50, "50%"},
    {33068, 75, "75%"},
    {33069, 100, "100%"},
    {33071, 150, "150%"},
    {33072, 200, "200%"},
    {33726, 400, "400%"},
    {33652, -250, "1:4"},
    {33653, -500, "1:2"},
    {33654, -1000, "1:1"},
    {33655, -2000, "2:1"},
    {33656, -4000, "4:1"},
}};

constexpr FlagCommand kFlagCommands[] = {
    // The view word.
    {32859, 0, 0x1},
    {32860, 0, 0x2},
    {32861, 0, 0x4},
    {32858, 0, 0x80},
    {32862, 0, 0x100},
    {33612, 0, 0x800},
    {33398, 0, 0x1000},
    {33400, 0, 0x2000},
    {33803, 0, 0x4000},
    {33813, 0, 0x8000},
    {32857, 0, 0x10000},
    {32856, 0, 0x40000},
    {32855, 0, 0x80000},
    {32972, 0, 0x100000},
    {32807, 0, 0x200000},
    {32939, 0, 0x400000},
    {33401, 0, 0x800000},
    {33343, 0, 0x4000000},
    {33620, 0, 0x20000000},
    // The snap word.
    {33416, 1, 0x1},
    {33415, 1, 0x2},
    {33417, 1, 0x4},
    {33413, 1, 0x8},
    {33414, 1, 0x10},
    {33420, 1, 0x20},
    {33419, 1, 0x40},
    {33421, 1, 0x80},
    {33418, 1, 0x100},
    {33551, 1, 0x200},
    // The lock word.
    {33404, 2, 0x1},
    {33403, 2, 0x2},
    {33405, 2, 0x4},
    {33402, 2, 0x10},
    {33408, 2, 0x20},
    {33407, 2, 0x40},
    {33410, 2, 0x80},
    {33411, 2, 0x100},
    {33406, 2, 0x200},
    {33409, 2, 0x400},
};

constexpr uint32_t ID_ACTION_QUICKZOOMIN = 33062;
constexpr uint32_t ID_ACTION_QUICKZOOMOUT = 33063;
constexpr uint32_t ID_ACTION_QUICKZOOMIN_MENU = 33074;
constexpr uint32_t ID_ACTION_QUICKZOOMOUT_MENU = 33075;
constexpr uint32_t ID_TOOL_ZOOMOUT = 32852;

std::string Text(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

}  // namespace

const ZoomStep& ZoomStepAt(int32_t level) { return kZoomTable[size_t(std::clamp(level, 0, kZoomLevels - 1))]; }

int32_t ZoomLevelOfCommand(uint32_t command) {
  for (int32_t i = 0; i < kZoomLevels; ++i)
    if (kZoomTable[size_t(i)].command == command) return i;
  return -1;
}

std::string ZoomLabel(int32_t level) {
  const ZoomStep& step = ZoomStepAt(level);
  return level <= 1 ? Text(step.label) : step.label;
}

const FlagCommand* FindFlagCommand(uint32_t command) {
  for (const FlagCommand& f : kFlagCommands)
    if (f.command == command) return &f;
  return nullptr;
}

FGEDIT::FGEDIT(AFXHost* parent) : AFXMDIWindow(parent) {
  const int32_t mode = AfxGetOptionsOrDefaults().EditZoomMode;
  zoomLevel = mode >= 1 && mode < kZoomLevels ? mode : 1;
}

FGEDIT::~FGEDIT() { delete canvas; }

FONT* FGEDIT::GetFont() const { return fontNumber >= 0 ? TheFontList().GetFont(fontNumber) : nullptr; }

bool FGEDIT::CreateChildren() {
  canvas = new WGEDIT(this);
  Rect client;
  GetClientRect(&client);
  if (!canvas->Create(0x50000000u, client, this, kCanvasID)) return false;
  if (LPane* pane = canvas->GetPane()) pane->SetFrameBinding(SBooleanRect{false, false, false, false});
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  canvas->gridStep[0] = int16_t(o.EditGridX);
  canvas->gridStep[1] = int16_t(o.EditGridY);
  // Until the edit tool lands, the default tool is a bare one.
  TOOL* tool = MakeTool(ToolMakerKind::kEdit, canvas, nullptr);
  canvas->SetCurrentTool(tool ? tool : new TOOL(canvas, nullptr));
  canvas->mainToolKind = tool ? 1 : 0;
  RecalcLayout();
  return true;
}

void FGEDIT::RecalcLayout() {
  if (!canvas) return;
  Rect client;
  GetClientRect(&client);
  canvas->MoveWindow(client);
}

int32_t FGEDIT::GetGlyphIndex() const {
  FONT* font = GetFont();
  if (!font || !canvas || !canvas->HasGlyph()) return -1;
  return font->CellToGlyphIndexReverse(canvas->glyphIndex);
}

void FGEDIT::SetFontIndex(int32_t index) {
  fontNumber = index;
  if (canvas) canvas->SetGlyph(GetFont(), -1);
  UpdateTitle();
}

void FGEDIT::SelectGlyph(int32_t index) {
  if (!canvas) return;
  FONT* font = GetFont();
  if (canvas->currentTool && canvas->glyphIndex != index) canvas->currentTool->OnUndoBegin(canvas->glyphIndex);
  const bool changed = canvas->font != font || canvas->glyphIndex != index;
  canvas->SetGlyph(font, index);
  if (changed) RecalcView();
  UpdateTitle();
}

void FGEDIT::UpdateTitle() {
  FONT* font = GetFont();
  title = vx::BundleCopyLocalizedString("IDSD_20", "Glyph");
  if (canvas && canvas->HasGlyph()) {
    const GLYPH* g = canvas->glyph;
    title += " - ";
    title += g->name && g->name[0] ? g->name : "---";
    const char* full = font->info.full_name;
    if (full && full[0]) title += std::string(" [") + full + "]";
  }
  // A title keeps 254 bytes and never a cut character.
  title.resize(vx::Utf8Prefix(title, 254).size());
  SetWindowTextUTF8(title.c_str());
}

void FGEDIT::SetZoomLevel(int32_t level) {
  if (level < 0 || level >= kZoomLevels) return;
  if (level == 0) {
    // The interactive zoom tool over the current one.
    if (canvas && canvas->GetToolKind() != kToolKindZoom)
      if (TOOL* zoom = MakeTool(ToolMakerKind::kZoom, canvas, canvas->currentTool)) canvas->SetCurrentTool(zoom);
    zoomLevel = 0;
    return;
  }
  zoomLevel = level;
  if (OPTIONS* o = AfxGetOptions()) o->EditZoomMode = level;
  RecalcView();
}

void FGEDIT::RecalcView() {
  if (!canvas || !canvas->HasGlyph()) return;
  Rect client;
  GetClientRect(&client);
  canvas->GetClientRect(&client);
  __RECT<long> device(client.left, client.top, client.right, client.bottom);
  const double value = zoomLevel >= 1 ? ZoomStepAt(zoomLevel).value : 0;
  canvas->drawParams.viewmap = &canvas->viewMap;
  canvas->drawParams.options = canvas->viewFlags;
  FitGlyphView(canvas->glyph, &canvas->drawParams, value, &device, canvas->font, 1, canvas->font->UnitsPerEm());
  canvas->Invalidate();
}

void FGEDIT::ToggleFlag(int32_t word, uint32_t bit) {
  if (!canvas) return;
  OPTIONS* o = AfxGetOptions();
  switch (word) {
    case 0:
      canvas->viewFlags ^= bit;
      if (o) o->PaintStyleEx = int32_t(canvas->viewFlags & kStoredViewBits);
      canvas->Invalidate();
      break;
    case 1:
      canvas->snapFlags ^= bit;
      if (o) o->SnapStyleEx = int32_t(canvas->snapFlags & kStoredSnapBits);
      break;
    default:
      canvas->lockFlags ^= bit;
      if (o) o->LockStyleEx = int32_t(canvas->lockFlags & kStoredLockBits);
      break;
  }
  if (AFXHost* main = AfxGetMainWnd()) main->SendMessage(kPanelCommand, 2013, 0);
}

void FGEDIT::StepGlyph(int32_t delta) {
  FONT* font = GetFont();
  if (!font || !canvas || !canvas->HasGlyph()) return;
  const int32_t next = canvas->glyphIndex + delta;
  if (next < 0 || next >= font->GlyphCount()) return;
  SelectGlyph(next);
}

void FGEDIT::CloseEmptied() {
  // The glyph is gone: nothing may draw or edit it until the window closes
  // (posted, since the notification's sender still holds this window).
  canvas->DestroyTools();
  canvas->SetGlyph(nullptr, -1);
  PostMessage(WM_CLOSE, 0, 0);
}

void FGEDIT::OnGlyphDeleted(int32_t index, const FONT* changed) {
  FONT* font = GetFont();
  if (!font || changed != font || !canvas || !canvas->HasGlyph()) return;
  if (index == -1 || index == canvas->glyphIndex) {
    CloseEmptied();
    return;
  }
  // The glyph record itself stays where it is.
  if (index < canvas->glyphIndex) canvas->glyphIndex -= 1;
  canvas->Invalidate();
}

void FGEDIT::OnGlyphsReordered(const FONT* changed) {
  FONT* font = GetFont();
  if (!font || (changed && changed != font) || !canvas || !canvas->HasGlyph()) return;
  // The glyph records stay where they are when the list changes: the shown
  // one is found by its address (only compared, never read).
  int32_t found = -1;
  for (int32_t i = 0; i < font->GlyphCount() && found < 0; ++i)
    if (font->GetGlyph(i) == canvas->glyph) found = i;
  if (found < 0) {
    CloseEmptied();
    return;
  }
  canvas->glyphIndex = found;
  canvas->Invalidate();
  UpdateTitle();
}

bool FGEDIT::CommandEnabled(uint32_t id, bool* known, int* check) {
  *known = true;
  *check = -1;
  const bool glyph = canvas && canvas->HasGlyph();
  const int32_t level = ZoomLevelOfCommand(id);
  if (level >= 0) {
    *check = zoomLevel == level ? 1 : 0;
    return glyph;
  }
  if (const FlagCommand* f = FindFlagCommand(id)) {
    const uint32_t word = f->word == 0 ? canvas->viewFlags : f->word == 1 ? canvas->snapFlags : canvas->lockFlags;
    *check = (word & f->bit) ? 1 : 0;
    // Positions are shown with the nodes only.
    if (id == 33343) return glyph && (canvas->viewFlags & kViewNodes);
    return glyph;
  }
  switch (id) {
    case ID_FILE_CLOSE:
      return true;
    case ID_AB_PREV:
      return glyph && canvas->glyphIndex > 0;
    case ID_AB_NEXT:
      return glyph && canvas->glyphIndex + 1 < canvas->font->GlyphCount();
    case ID_ACTION_QUICKZOOMIN:
    case ID_ACTION_QUICKZOOMOUT:
    case ID_ACTION_QUICKZOOMIN_MENU:
    case ID_ACTION_QUICKZOOMOUT_MENU:
    case ID_TOOL_ZOOMOUT:
      *check = 0;
      return glyph;
    default:
      *known = false;
      return false;
  }
}

LRESULT FGEDIT::OnCommandMessage(uint32_t id) {
  const int32_t level = ZoomLevelOfCommand(id);
  if (level >= 0) {
    if (!canvas || !canvas->HasGlyph()) return 1;
    SetZoomLevel(level);
    SendMessage(kPanelCommand, 2007, level);
    return 1;
  }
  if (const FlagCommand* f = FindFlagCommand(id)) {
    if (canvas && canvas->HasGlyph()) ToggleFlag(f->word, f->bit);
    return 1;
  }
  switch (id) {
    case ID_FILE_CLOSE:
      PostMessage(WM_CLOSE, 0, 0);
      return 1;
    case ID_AB_PREV:
      StepGlyph(-1);
      return 1;
    case ID_AB_NEXT:
      StepGlyph(1);
      return 1;
    case ID_ACTION_QUICKZOOMIN:
    case ID_ACTION_QUICKZOOMOUT:
    case ID_ACTION_QUICKZOOMIN_MENU:
    case ID_ACTION_QUICKZOOMOUT_MENU: {
      if (!canvas || !canvas->HasGlyph()) return 1;
      Rect client;
      canvas->GetClientRect(&client);
      uint32_t point = PackCanvasPoint((client.left + client.right) / 2, (client.top + client.bottom) / 2);
      if (id == ID_ACTION_QUICKZOOMIN || id == ID_ACTION_QUICKZOOMOUT) {
        Point p;
        GetCursorPos(&p);
        if (AFXHost::HostFromPoint(p) == canvas) {
          canvas->ScreenToClient(&p);
          point = PackCanvasPoint(p.h, p.v);
        }
      }
      if (id == ID_ACTION_QUICKZOOMIN || id == ID_ACTION_QUICKZOOMIN_MENU)
        canvas->ZoomAt(point, false);
      else
        canvas->ZoomOutAt(point);
      return 1;
    }
    case ID_TOOL_ZOOMOUT:
      RecalcView();
      return 1;
    default:
      return 0;
  }
}

LRESULT FGEDIT::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  FONT* font = GetFont();
  if ((message & 0xF0000000u) == kMsgCommand) {
    const uint32_t id = message & 0xFFFFu;
    // The tool commands go to the current tool.
    if (id >= 40000 && id < 41000) {
      if (canvas && canvas->currentTool) canvas->currentTool->OnToolCommand(id, lParam);
      return 1;
    }
    if (canvas && canvas->currentTool && canvas->currentTool->OnFrameCommand(id, 0, lParam)) return 1;
    if (OnCommandMessage(id)) return 1;
    return AFXMDIWindow::WindowProc(message, wParam, lParam);
  }
  if ((message & 0xF0000000u) == kMsgCommandState) {
    const uint32_t id = message & 0xFFFFu;
    auto* ui = reinterpret_cast<CCmdUI*>(lParam);
    if (id >= 40000 && id <= 41000 && canvas) {
      bool enabled = false, checked = false;
      if (canvas->currentTool) {
        if (id < 40100)
          canvas->currentTool->GetModeState(id, &enabled, &checked);
        else
          canvas->currentTool->GetOptionState(id, &enabled, &checked);
      }
      if (ui) {
        ui->Enable(enabled);
        ui->SetCheck(checked ? 1 : 0);
      }
      return 1;
    }
    if (canvas && canvas->currentTool) {
      bool enabled = false, checked = false;
      if (canvas->currentTool->GetFrameCommandState(id, &enabled, &checked)) {
        if (ui) {
          ui->Enable(enabled);
          ui->SetCheck(checked ? 1 : 0);
        }
        return 1;
      }
    }
    bool known = false;
    int check = -1;
    const bool enabled = CommandEnabled(id, &known, &check);
    if (known) {
      if (ui) {
        ui->Enable(enabled);
        if (check >= 0) ui->SetCheck(check);
      }
      return 1;
    }
    return AFXMDIWindow::WindowProc(message, wParam, lParam);
  }
  switch (message) {
    case WM_SIZE: {
      const LRESULT r = AFXMDIWindow::WindowProc(message, wParam, lParam);
      RecalcLayout();
      return r;
    }
    case WM_SETFOCUS:
      if (canvas && canvas->IsWindowVisible()) canvas->SetFocus();
      return AFXMDIWindow::WindowProc(message, wParam, lParam);
    case kQueryWindowKind:
      return kGlyphWindowKindAnswer;
    case kQueryFontIndex:
      return wParam == 0 ? LRESULT(fontNumber) : reinterpret_cast<LRESULT>(font);
    case kQueryCurrentGlyph:
      return canvas && canvas->HasGlyph() ? canvas->glyphIndex : -1;
    case kQueryMaster:
      return canvas ? std::max(canvas->drawParams.layer, 0) : 0;
    case kQueryWeights:
      return 0;
    case kSetFontIndex:
      SetFontIndex(int32_t(wParam));
      return 1;
    case kSelectGlyph:
      SelectGlyph(int32_t(wParam));
      return 1;
    case kNotifyCloseFont:
      if (int32_t(wParam) == -1 || int32_t(wParam) == fontNumber) {
        // The window stays, empty.
        if (canvas) {
          canvas->DestroyTools();
          canvas->SetGlyph(nullptr, -1);
          canvas->SetCurrentTool(new TOOL(canvas, nullptr));
        }
        fontNumber = -1;
        UpdateTitle();
        return 1;
      }
      if (int32_t(wParam) < fontNumber) --fontNumber;
      return 0;
    case kNotifyFontChanged:
      if (int32_t(wParam) != -1 && int32_t(wParam) != fontNumber) return 0;
      if (canvas && font) canvas->SetGlyph(font, canvas->glyphIndex);
      UpdateTitle();
      return 0;
    case kNotify422:
      OnGlyphDeleted(int32_t(wParam), reinterpret_cast<const FONT*>(lParam));
      return 0;
    case kNotifyGlyphsRenumbered:
      OnGlyphsReordered(reinterpret_cast<const FONT*>(lParam));
      return 0;
    case 0x900003EE:
    case 0x900003EF:
      if (canvas && canvas->HasGlyph() && int32_t(wParam) == canvas->glyphIndex &&
          reinterpret_cast<CEditWnd*>(lParam) != canvas)
        canvas->Invalidate();
      return 0;
    case 0x900003FE:
      if (canvas) canvas->Invalidate();
      return 0;
    case kNotifyGridStep:
      if (canvas && (wParam == 0 || wParam == 1) && lParam > 0) {
        canvas->gridStep[wParam] = int16_t(std::min<LPARAM>(lParam, 32767));
        if (canvas->viewFlags & kViewGrid) canvas->Invalidate();
      }
      return 0;
    case kPanelCommand:
      if (wParam == kPanelRefresh && canvas && canvas->IsWindowVisible()) canvas->SetFocus();
      return 0;
    case kMsgScrollV:
    case kMsgScrollH:
      if (canvas && canvas->HasGlyph()) {
        const int32_t step = wParam == 2 ? 10 : -10;
        const int32_t pixels = int32_t(step * std::abs(canvas->viewMap.scaleX) + (step > 0 ? 0.5 : -0.5));
        if (message == kMsgScrollV)
          canvas->Scroll(0, pixels);
        else
          canvas->Scroll(pixels, 0);
      }
      return 1;
    case kMsgToolContextMenu:
      // Command and the space bar: a temporary zoom tool over the current
      // one (the context menus come with the glyph commands).
      if (wParam == 1 && canvas && canvas->HasGlyph() && canvas->GetToolKind() != kToolKindZoom)
        if (TOOL* zoom = MakeTool(ToolMakerKind::kZoom, canvas, canvas->currentTool)) canvas->SetCurrentTool(zoom);
      return 1;
    case WM_CLOSE:
      if (canvas) canvas->DestroyTools();
      return AFXMDIWindow::WindowProc(message, wParam, lParam);
    default:
      return AFXMDIWindow::WindowProc(message, wParam, lParam);
  }
}

AFXHost* MakeGlyphWindow(FMAIN* frame, const char* caption, uint32_t style) {
  auto* window = new FGEDIT(frame);
  (void)style;
  if (!window->CreateMDI(caption, 0x10000000u, rectDefault, frame, kDocumentWindowID) || !window->CreateChildren()) {
    window->DestroyWindow();
    return nullptr;
  }
  return window;
}

void RegisterGlyphWindow() { RegisterFrameObject(FrameObjectKind::kGlyphWindow, MakeGlyphWindow); }
