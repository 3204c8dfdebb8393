// The Preferences command of the main frame: the dialog on the options
// record, and after OK the tables, drawing resources, windows, stored
// options and the current font's export options brought in line with it;
// after Cancel the options as they were.
#include "app/dialogs/frame_notifications.h"
#include "app/fmain.h"
#include "app/frame_codes.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "framework/settings/profile_store.h"
#include "framework/window_messages.h"
#include "graphics/stock_objects.h"
#include "model/encoding/glyph_groups.h"
#include "model/encoding/name_table.h"
#include "model/font/export_options.h"
#include "model/font/font.h"

void FMAIN::RunPreferences(int32_t page) {
  FrameDialogRecord record;
  record.font = CurrentFont();
  record.options = options_.get();
  record.page = page;
  AFXMDIWindow* active = GetActiveMDIWindow();
  record.glyphWindow = active && WindowKind(active) == kGlyphWindowKind ? active : nullptr;
  record.metricsWindow = active && WindowKind(active) == kMetricsWindowKind ? active : nullptr;
  // Without a dialog nothing changes.
  record.answer = 901;
  const OPTIONS before = *options_;
  RunFrameDialog(FrameDialogKind::kPreferences, this, record);
  if (record.answer == 901) {
    *options_ = before;
    if (record.appliedWhileOpen) SendMessageToDescendants(kMsgRefreshAll, 0, 0, true);
    return;
  }
  if (GLYPHGROUPS::global) GLYPHGROUPS::global->Load("groups.txt");
  if (NAMETABLE::global)
    if (CProfileStore* store = AfxGetProfileStore()) {
      const std::string names = store->GetString("Options", "NamesFileName", "STANDARD.NAM").c_str();
      NAMETABLE::global->LoadFromMappingFolder(names.c_str());
    }
  // The captions' and panels' fonts and colours follow the options.
  auto rebuilt = std::make_unique<CStockObjects>(*options_);
  SetStockObjects(rebuilt.get());
  stockObjects_ = std::move(rebuilt);
  SendMessageToDescendants(kMsgRefreshAll, 0, 0, true);
  SendMessage(kMsgPanelCommand, kPanelApplyTextFonts, 0);
  ArmAutoSave();
  options_->Save();
  if (FONT* font = CurrentFont()) {
    if (font->exportOptions) {
      font->exportOptions->FitAscender = options_->FitAscender;
      font->exportOptions->FitDescender = options_->FitDescender;
    } else {
      font->exportOptions = new EXPORTOPTIONS();
      font->exportOptions->LoadDefaults(*options_);
    }
  }
}
