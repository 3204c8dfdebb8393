#include "app/dialogs/metrics_import_dialogs.h"

#include <cmath>
#include <iterator>

#include "app/dialogs/frame_messages.h"
#include "framework/windows.h"
#include "model/font/font.h"

DAFM::DAFM(AFXHost* parent) : CFontCommandDialog(kTemplate, parent) {}

uint16_t DAFM::FlagsOf(int32_t widthItem, int32_t kerningItem, int32_t infoItem) {
  // The widths pop-up lists the tolerance mode before the one-sided ones.
  static const uint16_t kWidths[] = {0, 1, 8, 2, 4};
  static const uint16_t kKerning[] = {0, 16, 32, 64};
  uint16_t result = 0;
  if (widthItem >= 0 && widthItem < 5) result |= kWidths[widthItem];
  if (kerningItem >= 0 && kerningItem < 4) result |= kKerning[kerningItem];
  if (infoItem == 1) result |= 256;
  return result;
}

LRESULT DAFM::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The field reports typing as a text change or, without an edit wrapper,
  // as its control notification.
  if (message == (kMsgTextChanged | uint32_t(kToleranceField)) ||
      message == (kMsgControlNotify | uint32_t(kToleranceField))) {
    OnToleranceChanged();
    return 1;
  }
  return CFontCommandDialog::WindowProc(message, wParam, lParam);
}

void DAFM::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kWidthsPopup, widths);
  DDX_CBIndex(dx, kKerningPopup, kerning);
  DDX_CBIndex(dx, kInfoPopup, info);
  DDX_CFText(dx, kSummary, summary);
  DDX_EditInt(dx, kToleranceField, tolerance);
}

void DAFM::OnOK() {
  if (!UpdateData(true)) return;
  if (tolerance < 0) tolerance = 0;
  flags |= FlagsOf(widths, kerning, info);
  CFontCommandDialog::OnOK();
}

void DAFM::OnToleranceChanged() {
  // Only the widths mode moves: writing every control back would put the
  // old tolerance over the one being typed.
  widths = 2;
  if (LPane* popup = FindChildPane(kWidthsPopup)) popup->SetValue(widths + 1);
}

std::string MetricsImportSummary(const std::string& path, const METRICSCOMPARISON& stats) {
  // The text's "%d" fields in order; the path takes its "%s".
  const int values[] = {int(stats.characters),
                        int(stats.found),
                        int(std::lround(stats.similarity * 100)),
                        int(stats.averageDifference),
                        int(stats.wider),
                        int(stats.narrower),
                        int(stats.equal),
                        int(stats.pairs),
                        int(stats.missingPairs)};
  const std::string text = FrameText("IDS_AFM_IMPORT");
  std::string out;
  size_t next = 0;
  bool pathPlaced = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'd') {
      out += next < std::size(values) ? std::to_string(values[next++]) : std::string();
      ++i;
    } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      ++i;
    } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && !pathPlaced) {
      out += path;
      pathPlaced = true;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

DMMM::DMMM(AFXHost* parent) : CFontCommandDialog(kTemplate, parent) {}

void DMMM::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, DAFM::kKerningPopup, kerning);
  DDX_CBIndex(dx, DAFM::kWidthsPopup, widths);
  DDX_CBIndex(dx, DAFM::kInfoPopup, info);
}

void DMMM::OnOK() {
  if (!UpdateData(true)) return;
  bits = 0;
  if (widths == 1) bits |= 1;
  if (kerning == 1) bits |= 16;
  if (info == 1) bits |= 256;
  CFontCommandDialog::OnOK();
}

unsigned DMMM::ImportParts() const {
  unsigned parts = 0;
  if (bits & 16) parts |= 1;
  if (bits & 1) parts |= 2;
  if (bits & 256) parts |= 8;
  return parts;
}
