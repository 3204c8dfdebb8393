/*
 * Drives the panel's controls and paints the magnified raster. UpdateData moves values between
 * controls and members through DoDataExchange. WindowProc reads the controls first and then sends
 * the owner a command, so the owner finds the new values in the members. The setters work the
 * other way: they store values, and show them once OnInitDialog has set made_. A zoom change stays
 * inside the panel and just repaints the raster pane.
 */
#include "windows/hinting/tt_options.h"

#include <algorithm>
#include <cstdio>

#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "graphics/gdi_objects.h"
#include "windows/hinting/tth_sheet.h"
#include "windows/preview/host_geometry.h"

namespace {

constexpr int32_t kSizeField = 1501, kStemList = 1503, kStemAuto = 1506, kStemChosen = 1508, kZoomFirst = 1511,
                  kRoundFirst = 1476, kRoundDestination = 1562, kRoundWithoutStem = 1563, kDeltaFirst = 1608,
                  kDeltaLast = 1609, kDeltaText = 1528, kDeltaPane = 1561, kRasterPane = 1516, kSettingsButton = 1556;

}  // namespace

// ---- The raster pane -------------------------------------------------------------------------

void CTTH_PreviewWnd::SetRaster(const IMAGE* source, int32_t isCurrent) {
  // The old raster goes first, so a null or empty source leaves a blank pane instead of the
  // previous glyph.
  image.Free();
  if (source && source->HasContent()) source->Copy(image);
  current = isCurrent;
  Invalidate();
}

void CTTH_PreviewWnd::Paint() {
  LPane* pane = GetPane();
  if (!pane || !pane->GetMacPort()) return;
  AFXDC dc = AFXDC::AFXDCOnHost(pane);
  Rect client;
  GetClientRect(&client);
  dc.FillSolidRect(RectLTRB(client.left, client.top, client.right, client.bottom), RGB(255, 255, 255));
  if (!image.HasContent()) return;
  // Centred, each pixel a square of the zoom's size.
  const int32_t z = std::max(zoom, 1);
  // A 12 pixel wide raster at zoom 3 in a pane 100 wide starts (100 - 36) / 2 = 32 from the left.
  // One larger than the pane gets a negative offset and stays centred.
  const int32_t left = client.left + (client.right - client.left - image.width * z) / 2;
  const int32_t top = client.top + (client.bottom - client.top - image.height * z) / 2;
  const COLORWORD ink = current ? RGB(0, 0, 0) : RGB(128, 128, 128);
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x)
      if (image.GetPixel(x, y))
        dc.FillSolidRect(RectLTRB(left + x * z, top + y * z, left + (x + 1) * z, top + (y + 1) * z), ink);
}

LRESULT CTTH_PreviewWnd::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    Paint();
    return 1;
  }
  return AFXHost::WindowProc(message, wParam, lParam);
}

// ---- The panel -------------------------------------------------------------------------------

CTTH_Options::CTTH_Options(AFXHost* parent) : AFXDialog(kTthOptionsLayout, parent) {}

// owner and font must be set before this runs, since the settings button is enabled here from
// font. made_ is set after both drawn controls exist, and the last UpdateData shows values stored
// earlier.
int CTTH_Options::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // The two drawn controls take the places of their placeholders.
  delta.Create(0x50000000u, TakePlaceholder(*this, kDeltaPane), this, kDeltaPane);
  delta.notifyTarget = this;
  delta.TakeBounds();
  raster.Create(0x50000000u, TakePlaceholder(*this, kRasterPane), this, kRasterPane);
  raster.zoom = ZoomOf(zoomChoice);
  EnableDlgItem(kSettingsButton, font != nullptr);
  made_ = true;
  UpdateData(false);
  return 1;
}

void CTTH_Options::DoDataExchange(CDataExchange* dx) {
  AFXDialog::DoDataExchange(dx);
  DDX_Text(dx, kSizeField, sizeText);
  DDX_Control(dx, kStemList, stems);
  DDX_Radio(dx, kStemAuto, stemMode);
  // The list is bound by the DDX_Control call above. An index past its end is not selected but
  // stays in stemIndex.
  if (stems.GetComboPane()) {
    if (dx->m_bSaveAndValidate)
      stemIndex = stems.GetCurSel();
    else if (stemIndex < stems.GetCount())
      stems.SetCurSel(stemIndex);
  }
  DDX_Radio(dx, kZoomFirst, zoomChoice);
  DDX_Radio(dx, kRoundFirst, roundingType);
  DDX_Value(dx, kRoundDestination, roundDestination);
  DDX_Value(dx, kRoundWithoutStem, roundWithoutStem);
  DDX_EditInt(dx, kDeltaFirst, deltaFirst);
  DDX_EditInt(dx, kDeltaLast, deltaLast);
  DDX_Text(dx, kDeltaText, deltaText);
}

void CTTH_Options::Notify(uint32_t command) {
  if (owner) owner->SendMessage(kMsgCommand | command, 0, 0);
}

// Holds the shift to -8 .. 8, so 11 becomes 8, and keeps the drawn control, deltaText and the text
// field in step.
void CTTH_Options::SetDelta(int32_t value) {
  delta.value = std::clamp(value, -8, 8);
  delta.Invalidate();
  char text[8];
  std::snprintf(text, sizeof text, "%d", delta.value);
  deltaText = text;
  if (made_) SetDlgItemText(kDeltaText, text);
}

// A new size also collapses the delta range to that one size. UpdateData rewrites all exchanged
// fields, not just the size.
void CTTH_Options::SetSize(int32_t ppm) {
  char text[8];
  std::snprintf(text, sizeof text, "%d", ppm);
  sizeText = text;
  deltaFirst = deltaLast = ppm;
  if (made_) UpdateData(false);
}

int32_t CTTH_Options::ZoomOf(int32_t choice) {
  static constexpr int32_t kZooms[] = {1, 2, 3, 4, 6};
  return kZooms[std::clamp(choice, 0, 4)];
}

// Before the controls exist the mode and index are kept but the texts are not. UpdateData comes
// last because DoDataExchange can select stemIndex only when the list is filled.
void CTTH_Options::SetStems(const std::vector<std::string>& texts, int32_t mode, int32_t index) {
  stemMode = mode;
  stemIndex = index;
  if (!made_) return;
  stems.ResetContent();
  for (const std::string& text : texts) stems.AddString(text.c_str());
  EnableDlgItem(kStemChosen, !texts.empty());
  EnableDlgItem(kStemList, !texts.empty());
  UpdateData(false);
}

// Neither button closes the panel here; the owner gets a command and decides.
void CTTH_Options::OnOK() { Notify(40001); }
void CTTH_Options::OnCancel() { Notify(40002); }

LRESULT CTTH_Options::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && uint32_t(wParam) == kDeltaControlNotify) {
    SetDelta(delta.value);
    return 1;
  }
  // The upper half of the message tells the kind of notification, the lower half the control's id.
  const uint32_t id = message & 0xFFFFu;
  const uint32_t kind = message & 0xFFFF0000u;
  if (kind == kMsgControlNotify || kind == kMsgTextChanged) {
    if (id == kSettingsButton) {
      if (font) RunHintingSheet(owner, font, owner);
      return 1;
    }
    if (id == kSizeField) {
      if (UpdateData(true)) Notify(kTthSizeChanged);
      return 1;
    }
    if (id >= kStemAuto && id <= kStemChosen) {
      UpdateData(true);
      if (id == kStemChosen) stems.SetFocus();
      Notify(kTthStemChanged);
      return 1;
    }
    if (id == kStemList) {
      // Picking a stem chooses it for new links.
      UpdateData(true);
      // Set after the read, which would otherwise put the radio buttons' old state back into
      // stemMode; the second UpdateData then moves the radio mark.
      stemMode = 2;
      UpdateData(false);
      Notify(kTthStemChanged);
      return 1;
    }
    if (id >= kZoomFirst && id < kZoomFirst + 5) {
      UpdateData(true);
      raster.zoom = ZoomOf(zoomChoice);
      raster.Invalidate();
      return 1;
    }
    if (id >= kRoundFirst && id < kRoundFirst + 4) {
      UpdateData(true);
      Notify(kTthRoundingChanged);
      return 1;
    }
    if (id == kRoundDestination || id == kRoundWithoutStem) {
      UpdateData(true);
      Notify(kTthRoundingChanged);
      return 1;
    }
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}
