// The main frame's commands around the font's layout data, kerning and
// the program's documents: rebuilding the "kern" feature from the
// kerning, the class panels and the pair kerning editor, the page setup of
// the print record, and the manual.
#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/app_state.h"
#include "app/dialogs/frame_messages.h"
#include "app/dialogs/frame_notifications.h"
#include "app/fmain.h"
#include "app/font_command_codes.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/print_support.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/font_layout.h"
#include "platform/data_dir.h"

namespace {

constexpr const char* kManualFile = "Veltrax Corvale 5 Manual.pdf";

}  // namespace

// Hands out a reference into the shared application state, so the print record must exist before
// this is called. There is no null check here.
CPMSupport& FMAIN::PrintRecord() { return *TheAppState().printRecord; }

void FMAIN::OnUpdateKernFeature() {
  FONT* font = CurrentFont();
  AFXMDIWindow* active = GetActiveMDIWindow();
  if (!font || !active) return;
  const int32_t existing = FontFindFeature(font, "kern");
  // The question is asked only when the feature exists, and any answer other than 900 leaves the
  // font as it is.
  if (existing >= 0 && FrameMessage(this, FrameText("IDSD_KERN_FEATURE_IS_ALREADY_DEFINED_IN_THIS_FONT"),
                                    FrameText("IDSD_DO_YOU_WANT_TO_REBUILD_IT"), "IDS_YES", "IDS_NO") != 900)
    return;
  EXARRAY<CLASSFLAGS> flags;
  font->GetClassFlags(flags);
  // A negative answer means that no single master applies. Only then are the window's weights
  // passed on; otherwise MakeKernFeature gets the layer and a null weight pointer.
  const int32_t layer = int32_t(active->SendMessage(kMsgQueryMaster, 1, 0));
  const auto* weights = reinterpret_cast<const WEIGHTVECTOR*>(active->SendMessage(kMsgQueryWeights, 0, 0));
  std::unique_ptr<OT_FEATURE_INFO> made = MakeKernFeature(font, flags, layer, layer < 0 ? weights : nullptr);
  // Nothing in the font's layout data has been changed up to this point, so a null result can
  // simply end the command.
  if (!made) return;
  OT_DATA* data = FontLayoutData(font, true);
  const int32_t at = data->FindFeature("kern");
  if (at < 0)
    data->featureBlocks.push_back(std::move(made));
  else
    data->featureBlocks[size_t(at)]->SetName(std::string(made->name));
  // The feature code is saved with the font: closing must not lose it.
  font->SetModified(1);
  SendMessage(kMsgPanelCommand, kPanelOpenTypeFont, -1);
}

void FMAIN::RunClassPanel(FrameDialogKind kind) {
  FONT* font = CurrentFont();
  if (!font) return;
  AFXMDIWindow* active = GetActiveMDIWindow();
  FrameDialogRecord record;
  record.font = font;
  // The answer starts as 901, the value for Cancel, so a dialog that closes without setting it
  // counts as cancelled and the font is not marked modified.
  record.answer = 901;
  record.page = int32_t(SendMessage(kMsgFrameQuery, 17, 0));
  // A missing window and a negative master both become master 0.
  record.master = active ? std::max(0, int32_t(active->SendMessage(kMsgQueryMaster))) : 0;
  RunFrameDialog(kind, this, record);
  // Anything but Cancel changed the font's classes, settings or kerning.
  if (record.answer != 901) {
    font->SetModified(1);
    SendMessage(kMsgFontChanged, WPARAM(TheFontList().current), 32);
    SendMessage(kMsgFontGlyphChanged, WPARAM(-1), reinterpret_cast<LPARAM>(font));
    if (record.answer == 3) SendMessage(kMsgPanelCommand, kPanelOpenTypeFont, -1);
  }
}

void FMAIN::OpenKerningDialog(int32_t master) {
  FONT* font = CurrentFont();
  if (!font) return;
  AFXMDIWindow* active = GetActiveMDIWindow();
  // A negative argument asks for the master shown in the active window, with 0 as the fallback.
  if (master < 0) master = active ? std::max(0, int32_t(active->SendMessage(kMsgQueryMaster))) : 0;
  const int32_t current = GetCurrentGlyphIndex();
  GLYPH* glyph = font->GetGlyph(current);
  // The current glyph's kerning as it was: Cancel puts it back.
  KERNRIGHTLIST keptRights;
  std::unique_ptr<EXARRAY<short>> keptValues;
  if (glyph) {
    keptRights = glyph->kernRight;
    // The values sit behind a pointer, so the array itself is copied. Keeping just the pointer
    // would follow the edits made in the dialog.
    if (glyph->kernValues) keptValues = std::make_unique<EXARRAY<short>>(*glyph->kernValues);
  }
  FrameDialogRecord record;
  record.font = font;
  record.answer = 901;
  record.master = master;
  record.currentGlyph = glyph ? current : -1;
  RunFrameDialog(FrameDialogKind::kKerningDialog, this, record);
  // The pointer is compared again because the glyph at this index may have been replaced or
  // removed while the dialog ran. Writing the kept kerning through an outdated pointer would touch
  // freed memory.
  if (record.answer == 901 && glyph && font->GetGlyph(current) == glyph) {
    glyph->kernRight = keptRights;
    // The glyph owns its value array: the edited one is deleted and the copy is handed over with
    // release(). When there was no array before, release() gives null and the glyph has none
    // again.
    delete glyph->kernValues;
    glyph->kernValues = keptValues.release();
    SendMessage(kMsgFontGlyphChanged, WPARAM(current), reinterpret_cast<LPARAM>(font));
  }
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

int32_t FMAIN::OnFilePageSetup() { return PrintRecord().PrintDialog(this); }

int32_t FMAIN::OnHelpManual() {
  std::error_code ec;
  const std::filesystem::path manual = vx::ApplicationDataDir() / kManualFile;
  // The error_code overload reports a path that cannot be examined as "not a regular file" and
  // does not throw. The caller then gets -43 and nothing is opened.
  if (!std::filesystem::is_regular_file(manual, ec)) return -43;
  return OpenURLOrFile(manual.c_str());
}
