// The online font retailer lookup and its picture control.
#include "windows/fontinfo/retailer_dlg.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "app/dialogs/frame_messages.h"
#include "framework/progress/status_dlg.h"
#include "framework/settings/app_preferences.h"
#include "framework/settings/profile_store.h"
#include "graphics/afxdc.h"
#include "graphics/pixmap.h"
#include "graphics/png_io.h"
#include "graphics/stock_objects.h"
#include "windows/fontinfo/font_info_pages.h"
#include "windows/kerning/kerning_shared.h"
#include "windows/preview/host_geometry.h"
#include "windows/preview/pane_painting.h"

namespace {

// Looks up fonts by name at a web service, lists the matches and shows a sample picture of the
// selected one. FindFonts fills the fonts vector and the list together and then calls ShowSample,
// which turns the selected row back into an entry of that vector, fetches its picture and sets the
// address that Visit opens. Both requests pass CheckSite first and then go through Fetch, which
// reports a failure in the status text. The decoded picture moves into the preview control, which
// owns it from then on.
constexpr int32_t kResultList = 1722, kPreviewPlace = 1862, kSampleField = 1863, kSearchField = 1864,
                  kChosenNameText = 2240, kStatusText = 2241, kVisitButton = 1676, kFindButton = 1675,
                  kSampleButton = 1674;
// The largest sample picture taken: the width asked for and room in height.
constexpr int kSampleWidth = 1000, kMaxSampleWidth = 2000, kMaxSampleHeight = 1000;

// The limit of 18 digits keeps a number within unsigned long long, so the std::stoull call on the
// count can't go out of range.
bool AllDigits(const std::string& text) {
  return !text.empty() && text.size() <= 18 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// With "3,17,Alpha,TrueType,24,Beta" there are six fields. Row 0 uses fields 1 to 3 and gives font
// 17 as "TT"; row 1 would need field 6, so the loop ends with one font although the count says 3.
std::vector<RETAILERFONT> ParseRetailerList(const std::string& answer, std::string* why) {
  std::vector<std::string> fields;
  size_t at = 0;
  // The test is <= so that an empty answer or one ending in a comma still yields a last empty
  // field. When no comma is left, the clamp to size() makes the next start size() + 1, which ends
  // the loop.
  while (at <= answer.size()) {
    const size_t comma = std::min(answer.find(',', at), answer.size());
    fields.push_back(TrimmedText(answer.substr(at, comma - at).c_str()));
    at = comma + 1;
  }
  std::vector<RETAILERFONT> fonts;
  if (fields.empty() || !AllDigits(fields[0])) {
    if (why) *why = FrameText("IDSD_RETAILER_NOT_A_LIST");
    return fonts;
  }
  // The count only bounds the rows: a larger one than the rows sent gives
  // the complete rows.
  const unsigned long long count = std::stoull(fields[0]);
  for (unsigned long long row = 0, i = 1; row < count && i + 2 < fields.size(); ++row, i += 3) {
    RETAILERFONT font;
    // A dropped row still uses up one of the counted rows, because the loop header advances both
    // row and i.
    if (!AllDigits(fields[i])) continue;
    font.handle = fields[i];
    font.name = fields[i + 1];
    // Case doesn't matter here, and a type other than TrueType is taken as "PS".
    font.type = strcasecmp(fields[i + 2].c_str(), "TrueType") == 0 ? "TT" : "PS";
    fonts.push_back(std::move(font));
  }
  return fonts;
}

std::string RetailerQueryValue(const std::string& text, bool dropHigh) {
  std::string out;
  // The bytes are read as unsigned because std::isalnum is undefined for negative values other
  // than EOF, and so that the test against 127 works where char is signed. "A&B c" becomes
  // "A%26B+c".
  for (unsigned char c : text) {
    if (dropHigh && c > 127) continue;
    if (c == ' ') {
      out += '+';
    } else if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += char(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string RetailerSiteAddress() {
  CAppPreferences* app = AfxGetAppPreferences();
  if (!app) return {};
  std::string site = TrimmedText(app->GetProfileStore().GetString("Options", "RetailerAddress", "").c_str());
  while (!site.empty() && site.back() == '/') site.pop_back();
  // Trailing slashes are gone by now, since the request paths appended later begin with their own
  // slash.
  return site;
}

// The picture control -------------------------------------------------------------

CPixMapPreviewCtrl::CPixMapPreviewCtrl() = default;
// Defined here, where graphics/pixmap.h is included, because the header only forward-declares
// CPixMap and unique_ptr needs the complete type to delete it.
CPixMapPreviewCtrl::~CPixMapPreviewCtrl() = default;

// Takes ownership; a null pointer clears the picture. Before the pane exists the picture is just
// kept for the first paint.
void CPixMapPreviewCtrl::SetPixMap(std::unique_ptr<CPixMap> pixMap) {
  pixMap_ = std::move(pixMap);
  if (GetPane()) Invalidate();
}

LRESULT CPixMapPreviewCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    OnDraw();
    return 1;
  }
  return AFXHost::WindowProc(message, wParam, lParam);
}

void CPixMapPreviewCtrl::OnDraw() {
  if (!GetPane()) return;
  Rect qd;
  GetClientRect(&qd);
  const LONGRECT client(qd.left, qd.top, qd.right, qd.bottom);
  AFXDC dc = AFXDC::AFXDCOnHost(GetPane());
  dc.BeginPaint();
  dc.FillSolidRect(client, RGB(255, 255, 255));
  // A disabled control shows only the white ground and the border, with neither picture nor text.
  if (IsWindowEnabled()) {
    // Leaves a margin of 2 pixels on each side: a client 300 wide has room for 296, so a picture
    // 1000 wide is drawn with width 296 and one 200 wide with 200.
    const int32_t width = int32_t(client.right - client.left) - 4, height = int32_t(client.bottom - client.top) - 4;
    if (pixMap_ && width > 0 && height > 0) {
      dc.DrawPixMap(pixMap_.get(), int32_t(client.left + 2), int32_t(client.top + 2),
                    std::min(pixMap_->GetWidth(), width), std::min(pixMap_->GetHeight(), height), 0, 0, 0);
    } else {
      const std::string text = FrameText("Image is not loaded");
      dc.SaveDC();
      dc.SelectFont(StockFont(4));
      dc.SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
      TEXTSIZE16 measured;
      dc.MeasureText(text.c_str(), int32_t(text.size()), &measured, false);
      dc.TextOut(int32_t(client.left + 6), int32_t(client.top + 6 + measured.height), text.c_str(),
                 int32_t(text.size()));
      dc.RestoreDC();
    }
  }
  dc.Draw3dSunken(client);
  dc.EndPaint();
  RestorePaneFocus(GetPane());
}

// The dialog ---------------------------------------------------------------------

CRetailerDlg::CRetailerDlg(AFXHost* parent) : AFXDialog(kTemplate, parent), siteAddress(RetailerSiteAddress()) {
  // The two sets of limits differ only in body size. The site address was read in the initializer
  // above, so a later change of the setting reaches only a new dialog.
  listLimits.timeoutMs = imageLimits.timeoutMs = 15000;
  listLimits.maxBody = 1 << 20;
  imageLimits.maxBody = 4 << 20;
  for (vx::HTTP_LIMITS* limits : {&listLimits, &imageLimits}) {
    limits->maxRedirects = 3;
    limits->secureOnly = true;
    limits->okOnly = true;
  }
}

CRetailerDlg::~CRetailerDlg() = default;

void CRetailerDlg::DoDataExchange(CDataExchange* dx) {
  // This runs on every UpdateData, but the list control must be bound only once.
  if (!bound_) {
    DDX_Control(dx, kResultList, resultList_);
    bound_ = true;
  }
  DDX_Text(dx, kSampleField, sampleText);
  DDX_Text(dx, kSearchField, searchText);
  DDX_Text(dx, kChosenNameText, chosenName);
  DDX_Text(dx, kStatusText, status);
}

int CRetailerDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, kFindButton);
  // Until a font is chosen, Visit opens the site itself.
  visitUrl = siteAddress;
  Rect bounds{0, 0, 0, 0};
  resultList_.GetClientRect(&bounds);
  resultList_.ModifyStyle(kLCLCViewMask, kLCLCReportView);
  resultList_.SetExtendedStyle(33);
  resultList_.InsertColumn(0, FrameText("IDSD_ID").c_str(), 0, 50);
  resultList_.InsertColumn(1, FrameText("IDSD_TYPE").c_str(), 0, 50);
  // The name column takes what the two columns of 50 and the allowances leave: a client 400 wide
  // gives 282. It never gets less than 60.
  resultList_.InsertColumn(2, FrameText("IDSD_NAME").c_str(), 0, std::max(60, bounds.right - bounds.left - 16 - 102));
  previewOwned_ = std::make_unique<CPixMapPreviewCtrl>();
  previewOwned_->Create(0x50000000u, TakePlaceholder(*this, kPreviewPlace), this, kPreviewPlace + 1000);
  // A plain pointer to the control that previewOwned_ owns. It is null until this point, which is
  // why its users test it.
  preview = previewOwned_.get();
  UpdateData(true);
  // The lookup starts as soon as the dialog shows.
  PostMessage(kMsgControlNotify | uint32_t(kFindButton), 0, 0);
  return 1;
}

// Sets the field and the control together, because a later UpdateData in either direction copies
// one over the other.
void CRetailerDlg::SetStatus(const std::string& text) {
  status = text;
  SetDlgItemText(kStatusText, status);
}

// rfind with position 0 matches only at the start of the address. Plain http passes only for
// addresses that begin with 127. or localhost.
std::string CRetailerDlg::CheckSite() const {
  if (siteAddress.empty()) return FrameText("IDSD_RETAILER_NO_ADDRESS");
  if (siteAddress.rfind("https://", 0) != 0 && siteAddress.rfind("http://127.", 0) != 0 &&
      siteAddress.rfind("http://localhost", 0) != 0)
    return FrameText("IDSD_RETAILER_NOT_SECURE");
  return {};
}

bool CRetailerDlg::Fetch(const std::string& address, const char* accept, const vx::HTTP_LIMITS& limits,
                         std::string& body) {
  vx::HTTP_REPLY reply;
  CStatusDlg::Begin();
  CStatusDlg::SetTitle(FrameText("IDSD_RETAILER_ASKING").c_str());
  CStatusDlg::SetIndeterminate(1);
  const std::string why = vx::HttpGet(address, accept, limits, reply);
  // Ends the progress display before the result is looked at, so success and failure both close
  // it. An empty reason means success; on failure body stays as it was.
  CStatusDlg::End();
  if (!why.empty()) {
    SetStatus(FrameFormat("IDSD_RETAILER_FAILED", why));
    return false;
  }
  body = std::move(reply.body);
  return true;
}

void CRetailerDlg::FindFonts() {
  UpdateData(true);
  // Old results go before any check, so a lookup that stops early leaves no rows from the previous
  // one.
  fonts.clear();
  resultList_.DeleteAllItems();
  SetStatus("");
  if (searchText.GetLength() < 2) {
    if (preview) preview->SetPixMap(nullptr);
    return;
  }
  if (const std::string why = CheckSite(); !why.empty()) {
    SetStatus(why);
    return;
  }
  std::string answer;
  if (!Fetch(siteAddress + "/fontnav/findfonts?contains=" + RetailerQueryValue(searchText.ToStdString()) +
                 "&source=Veltrax+5.0",
             "text/*", listLimits, answer))
    return;
  std::string why;
  fonts = ParseRetailerList(answer, &why);
  // The reason tells a malformed answer from a valid empty one: "0" gives no fonts and no reason,
  // and ends at the nothing-found status below.
  if (!why.empty()) {
    SetStatus(why);
    return;
  }
  for (size_t i = 0; i < fonts.size(); ++i) {
    const int32_t row = resultList_.InsertItem(int32_t(i), fonts[i].handle.c_str());
    resultList_.SetItemText(row, 1, fonts[i].type.c_str());
    resultList_.SetItemText(row, 2, fonts[i].name.c_str());
    // The row carries its index into fonts, which ShowSample reads back. The list and the vector
    // must therefore change together.
    resultList_.SetItemData(row, intptr_t(i));
  }
  if (fonts.empty()) {
    SetStatus(FrameText("IDSD_RETAILER_NOTHING_FOUND"));
    return;
  }
  resultList_.SetItemState(0, kLCLCSelected, kLCLCSelected);
  ShowSample();
}

void CRetailerDlg::ShowSample() {
  chosenName = "";
  visitUrl = "";
  int32_t position = resultList_.GetFirstSelectedItemPosition();
  const int32_t row = resultList_.GetNextSelectedItem(position);
  if (row < 0) return;
  const intptr_t index = resultList_.GetItemData(row);
  if (index < 0 || size_t(index) >= fonts.size()) {
    if (preview) preview->SetPixMap(nullptr);
  } else if (CheckSite().empty()) {
    const RETAILERFONT& font = fonts[size_t(index)];
    Rect bounds{0, 0, 0, 0};
    if (preview && preview->GetPane()) preview->GetClientRect(&bounds);
    // The height asked for follows the preview pane, within 1 to 1000: a missing pane gives 1 and
    // a pane 1400 high gives 1000, the same limit the PNG reader gets.
    const int height = std::clamp(bounds.bottom - bounds.top, 1, kMaxSampleHeight);
    // Fetches the current sample text, but also reads the other bound fields back from their
    // controls, so chosenName has to be set after this call.
    UpdateData(true);
    const std::string address = siteAddress + "/fontnav/fontsample?handle=" + font.handle +
                                "&cell=48&text=" + RetailerQueryValue(sampleText.ToStdString(), true) +
                                "&width=" + std::to_string(kSampleWidth) + "&height=" + std::to_string(height);
    std::string image;
    std::unique_ptr<CPixMap> picture;
    if (Fetch(address, "image/*", imageLimits, image)) {
      std::string why;
      picture = ReadPNGBytes(reinterpret_cast<const uint8_t*>(image.data()), image.size(), kMaxSampleWidth,
                             kMaxSampleHeight, &why);
      if (!picture) SetStatus(FrameText("IDSD_RETAILER_BAD_IMAGE"));
    }
    // After a failed request or an unreadable picture this passes null, which removes the previous
    // font's sample. The link and name below are set all the same.
    if (preview) preview->SetPixMap(std::move(picture));
    visitUrl = siteAddress + "/Testdrive?id=" + font.handle;
    chosenName = font.name;
  }
  UpdateData(false);
}

void CRetailerDlg::Visit() {
  if (!visitUrl.IsEmpty()) OpenFontWebAddress(this, visitUrl);
}

LRESULT CRetailerDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kSampleButton):
      ShowSample();
      return 1;
    case kMsgControlNotify | uint32_t(kFindButton):
      FindFonts();
      return 1;
    case kMsgControlNotify | uint32_t(kVisitButton):
      Visit();
      return 1;
    // Selecting a row and pressing the sample button do the same work; the button serves to redraw
    // the same font after the sample text was edited.
    case kLCLCSelectionNotify | uint32_t(kResultList):
      ShowSample();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}
