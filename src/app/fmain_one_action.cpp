// The transformation commands of the main frame: Apply One Action (with the
// metrics bar's presets), Repeat, Transform Range, and the target they take
// from the active window. The dialogs live with the transformation windows.
#include <string>
#include <vector>

#include "app/dialogs/frame_notifications.h"
#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_messages.h"

namespace {

// The kinds the metrics bar's commands open the dialog on.
constexpr int32_t kAutospacingKind = 21, kBearingKind = 19, kWidthKind = 18;

struct ONEACTIONCOMMAND {
  uint32_t command;
  int32_t preset;  // -1: the kind chosen last
};
constexpr ONEACTIONCOMMAND kOneActionCommands[] = {
    {ID_ACTION_ONEACTION, -1},
    {ID_METRICS_AUTO, kAutospacingKind},
    {ID_METRICS_SETMETRICS, kBearingKind},
    {ID_METRICS_SETWIDTH, kWidthKind},
};

const ONEACTIONCOMMAND* FindOneActionCommand(uint32_t command) {
  for (const ONEACTIONCOMMAND& row : kOneActionCommands)
    if (row.command == command) return &row;
  return nullptr;
}

}  // namespace

bool FMAIN::IsOneActionCommand(uint32_t command) {
  return FindOneActionCommand(command) || command == ID_ACTION_REPEAT || command == ID_ACTION_RANGE;
}

FrameDialogRecord::ONEACTION FMAIN::FillOneActionTarget() {
  FrameDialogRecord::ONEACTION target;
  AFXMDIWindow* active = GetActiveMDIWindow();
  if (!active) return target;
  switch (WindowKind(active)) {
    case kFontWindowKind: {
      // The selected cells, or the current one when none is selected.
      auto* document = dynamic_cast<FrameDocument*>(active);
      const auto* set = document ? static_cast<const std::vector<uint32_t>*>(document->SelectionSet()) : nullptr;
      if (set)
        for (size_t w = 0; w < set->size(); ++w)
          for (int b = 0; b < 32; ++b)
            if (((*set)[w] >> b) & 1) {
              const int32_t cell = int32_t(w * 32) + b;
              if (target.firstCell < 0) target.firstCell = cell;
              target.lastCell = cell;
            }
      if (target.firstCell >= 0)
        target.selection = set;
      else
        target.glyph = int32_t(active->SendMessage(kMsgQueryCurrentGlyph, 0, 0));
      target.layer = 0;
      target.maskHandling = true;
      break;
    }
    case kMetricsWindowKind:
    case kGlyphWindowKind:
      target.maskHandling = WindowKind(active) == kMetricsWindowKind;
      target.glyph = int32_t(active->SendMessage(kMsgQueryCurrentGlyph, 0, 0));
      target.layer = int32_t(active->SendMessage(kMsgQueryMaster, 0, 0)) + 1;
      break;
    default:
      break;
  }
  return target;
}

void FMAIN::OpenOneActionDialog(int32_t preset) {
  FrameDialogRecord record;
  record.font = CurrentFont();
  record.answer = 901;
  record.oneAction = FillOneActionTarget();
  record.oneAction.mode = FrameDialogRecord::ONEACTION::kRun;
  record.oneAction.preset = preset;
  RunFrameDialog(FrameDialogKind::kOneAction, this, record);
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

std::string FMAIN::LastOneActionName() {
  FrameDialogRecord record;
  record.oneAction.mode = FrameDialogRecord::ONEACTION::kLastName;
  RunFrameDialog(FrameDialogKind::kOneAction, this, record);
  return record.answer == 900 ? record.text : std::string();
}

bool FMAIN::CanRepeatAction() {
  if (LastOneActionName().empty() || TheFontList().Count() == 0 || !CurrentFont()) return false;
  const FrameDialogRecord::ONEACTION target = FillOneActionTarget();
  return target.firstCell >= 0 || target.glyph >= 0;
}

void FMAIN::RepeatAction() {
  if (!CanRepeatAction()) return;
  FrameDialogRecord record;
  record.font = CurrentFont();
  record.oneAction = FillOneActionTarget();
  record.oneAction.mode = FrameDialogRecord::ONEACTION::kRepeat;
  RunFrameDialog(FrameDialogKind::kOneAction, this, record);
}

// The program editor over the active window's glyphs: a metrics window's
// text is its glyph list (the list alone when no glyph is current); without
// a font it runs on font files. A run tells the windows of the font.
void FMAIN::OnTransformRange() {
  FrameDialogRecord record;
  FONT* font = CurrentFont();
  record.font = font;
  record.answer = 901;
  record.oneAction = FillOneActionTarget();
  record.page = -1;
  AFXMDIWindow* active = GetActiveMDIWindow();
  // The current glyph too when cells are selected.
  if (active) record.oneAction.glyph = int32_t(active->SendMessage(kMsgQueryCurrentGlyph, 0, 0));
  if (font && active && WindowKind(active) == kMetricsWindowKind) {
    if (auto* document = dynamic_cast<FrameDocument*>(active)) record.text = document->MetricsText();
    if (record.oneAction.glyph < 0) record.page = 3;
  }
  if (!font) record.page = 6;
  RunFrameDialog(FrameDialogKind::kTransformRange, this, record);
  if (record.answer == 900 && font)
    SendMessage(kMsgFontChanged, WPARAM(TheFontList().Count() > 0 ? TheFontList().current : -1), 0);
  if (active && AfxIsLiveHost(active)) active->SetFocus();
}

bool FMAIN::ExecuteOneActionCommand(uint32_t command) {
  if (command == ID_ACTION_REPEAT) {
    RepeatAction();
    return true;
  }
  if (command == ID_ACTION_RANGE) {
    OnTransformRange();
    return true;
  }
  const ONEACTIONCOMMAND* row = FindOneActionCommand(command);
  if (!row) return false;
  OpenOneActionDialog(row->preset);
  return true;
}

bool FMAIN::UpdateOneActionCommand(uint32_t command, CCmdUI* ui) {
  if (command == ID_ACTION_REPEAT) {
    const bool can = HasFrameDialog(FrameDialogKind::kOneAction) && CanRepeatAction();
    ui->Enable(can);
    ui->SetCheck(0);
    CRefString text;
    if (can)
      text.Format(STRINGID("IDSD_REPEAT_S"), LastOneActionName().c_str());
    else
      text.LoadString(STRINGID("IDSD_REPEAT_ACTION"));
    ui->SetText(text.c_str());
    return true;
  }
  if (command == ID_ACTION_RANGE) {
    ui->Enable(HasFrameDialog(FrameDialogKind::kTransformRange));
    return true;
  }
  if (!FindOneActionCommand(command)) return false;
  ui->Enable(HasFrameDialog(FrameDialogKind::kOneAction) && CurrentFont() && GetActiveMDIWindow());
  return true;
}
