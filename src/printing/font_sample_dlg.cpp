// The font sample window.
#include "printing/font_sample_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/frame_objects.h"
#include "base/ref_string.h"
#include "controls/text/edit_wrappers.h"
#include "framework/settings/shared_files.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/data_dir.h"
#include "platform/kit/controls.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/text_traits.h"
#include "platform/text_encoding.h"
#include "platform/typeservices/type_services.h"
#include "printing/text_print.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSampleText = 2292, kPrintButton = 2010, kSizeField = 1222, kSizeArrows = 2023, kSource = 3;
constexpr const char* kDefaultSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";

struct SAMPLESTATE {
  bool hasText = false;
  std::string text;
  int32_t size = 12;
};

SAMPLESTATE& State() {
  static SAMPLESTATE state;
  return state;
}

// The folder of the "Test" texts: the shared files' domain, else the
// program's data folder.
fs::path TestFolder() {
  char buffer[2048] = {0};
  if (CSharedFilesMgr* files = AfxGetSharedFilesMgr();
      files && files->GetDomainFolder("Test", 0, buffer, sizeof buffer, 0) == 0 && fs::is_directory(buffer))
    return buffer;
  return vx::ApplicationDataDir() / "Test";
}

// CR, LF and CR LF become one line feed.
std::string OneLineFeed(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

int16_t ActiveFamilyNumber(const std::string& name) {
  // A family activated for the program first, then the drawing layer's
  // own names.
  if (const int16_t active = ::GetFNum(name)) return active;
  unsigned char pascal[256] = {0};
  const std::string cut = name.substr(0, 255);
  pascal[0] = uint8_t(cut.size());
  std::memcpy(pascal + 1, cut.data(), cut.size());
  int16_t number = 0;
  ::GetFNum(pascal, &number);
  return number;
}

void ResetFontSampleState() { State() = SAMPLESTATE(); }

int32_t FontSampleSize() { return State().size; }

CFontSampleDlg::CFontSampleDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {
  if (!State().hasText) {
    State().text = kDefaultSample;
    State().hasText = true;
  }
}

void CFontSampleDlg::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kSampleText, sample_);
    bound_ = true;
  }
}

std::string CFontSampleDlg::SampleText() {
  if (bound_) {
    CRefString text;
    sample_.GetWindowText(text);
    return text.c_str();
  }
  return State().hasText ? State().text : std::string();
}

void CFontSampleDlg::SetSampleText(const std::string& text) {
  if (bound_) sample_.SetWindowText(text.c_str());
}

void CFontSampleDlg::SaveText() {
  const std::string text = SampleText();
  State().hasText = !text.empty();
  State().text = text;
}

void CFontSampleDlg::ApplySize(const std::string& text) {
  int size = 0;
  if (std::sscanf(text.c_str(), " %d", &size) != 1) return;
  State().size = size;
  if (bound_) {
    TextTraitsRecord traits;
    traits.size = int16_t(std::clamp(size, 1, 32767));
    const std::string name = fontName.substr(0, 254);
    traits.fontName[0] = uint8_t(name.size());
    std::memcpy(traits.fontName + 1, name.data(), name.size());
    traits.fontNumber = ActiveFamilyNumber(fontName);
    sample_.SetTextTraits(traits);
    if (LPane* pane = FindChildPane(kSampleText)) pane->Refresh();
  }
  if (LPane* arrows = FindChildPane(kSizeArrows)) {
    StBroadcastingStopper quiet(arrows);
    arrows->SetValue(size);
  }
}

int CFontSampleDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  SetButtonRole(2, 900);
  UpdateData(false);
  if (State().hasText) SetSampleText(State().text);
  ApplySize(std::to_string(State().size));
  SetDlgItemText(kSizeField, std::to_string(State().size).c_str());
  // The text sources: the font's characters, then the "Test" files.
  textFiles.clear();
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(TestFolder(), ec))
    if (e.path().extension() == ".txt") textFiles.push_back(e.path().stem().string());
  std::sort(textFiles.begin(), textFiles.end());
  if (auto* popup = dynamic_cast<LPopupButton*>(FindChildPane(kSource))) {
    MenuRef menu = nullptr;
    CreateNewMenu(0, 0, &menu);
    AppendMenuItemText(menu, PrintText("IDSD_ALL_CHARACTERS").c_str(), 0, 0, nullptr);
    for (const std::string& name : textFiles) AppendMenuItemText(menu, name.c_str(), 0, 0, nullptr);
    popup->SetMacMenuH(menu);
    ReleaseMenu(menu);
    popup->SetMaxValue(int32_t(textFiles.size()) + 1);
  }
  return 1;
}

void CFontSampleDlg::OnDestroy() {
  SaveText();
  AFXDialog::OnDestroy();
}

void CFontSampleDlg::OnTextSource(int32_t item) {
  if (item == 0) {
    if (!font) return;
    std::vector<char32_t> codes;
    for (int g = 0; g < font->GlyphCount(); ++g)
      if (const GLYPH* glyph = font->GetGlyph(g))
        for (int i = 0; i < glyph->UnicodeCount(); ++i) {
          const uint32_t u = glyph->GetUnicode(i);
          if (u >= 1 && u <= 0xFFFE && u != 0x09 && u != 0x0A && u != 0x0D) codes.push_back(char32_t(u));
        }
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    std::string text;
    for (char32_t c : codes) vx::AppendUtf8(text, c);
    SetSampleText(text);
    return;
  }
  if (item < 1 || item > int32_t(textFiles.size())) return;
  std::ifstream in(TestFolder() / (textFiles[size_t(item - 1)] + ".txt"), std::ios::binary);
  if (!in) return;
  std::stringstream whole;
  whole << in.rdbuf();
  SetSampleText(OneLineFeed(whole.str()));
}

void CFontSampleDlg::OnPrint() {
  SaveText();
  TEXTPRINTPARAMS record;
  if (State().hasText) {
    record.text = State().text;
    std::u32string wide;
    record.length = vx::DecodeUtf8(record.text, wide) ? int32_t(wide.size()) : int32_t(record.text.size());
  }
  record.size = State().size;
  std::snprintf(record.fontName, sizeof record.fontName, "%s", fontName.c_str());
  std::snprintf(record.displayName, sizeof record.displayName, "%s", displayName.c_str());
  CTextPrint job;
  job.params = &record;
  job.SetItemCount(1);
  job.PrintWithDialog(this);
}

LRESULT CFontSampleDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kPrintButton):
      OnPrint();
      return 0;
    case kMsgControlNotify | uint32_t(kSizeArrows):
      if (LPane* arrows = FindChildPane(kSizeArrows)) {
        const std::string size = std::to_string(arrows->GetValue());
        SetDlgItemText(kSizeField, size.c_str());
        ApplySize(size);
      }
      return 0;
    case kMsgTextChanged | uint32_t(kSizeField):
    case kMsgControlNotify | uint32_t(kSizeField): {
      char buffer[64] = {0};
      GetDlgItemText(kSizeField, buffer, int32_t(sizeof buffer));
      ApplySize(buffer);
      return 0;
    }
    case kMsgControlNotify | uint32_t(kSource):
      if (LPane* popup = FindChildPane(kSource)) OnTextSource(popup->GetValue() - 1);
      return 0;
    default:
      break;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}
