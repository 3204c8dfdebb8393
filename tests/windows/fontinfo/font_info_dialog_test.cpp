// The Font Info dialog over DejaVu Sans's glyph window: the page tree
// walked with Ctrl+Tab and back, OK without typing leaves the font's
// information as it was, Cancel puts back every font the dialog changed
// (the native save stays byte for byte the same), a page left with an
// edit stores it, and the key names and version pages convert their values
// without a window.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/native/native_save.h"
#include "framework/commands/command_ids.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "model/font/font.h"
#include "model/font/font_info_block.h"
#include "model/font/tt_info.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_window.h"
#include "support/glyph_window_frame.h"
#include "support/modal_answers.h"
#include "support/system_fonts.h"
#include "support/test_files.h"
#include "windows/fontinfo/font_info_dlg.h"
#include "windows/fontinfo/font_info_pages.h"

namespace {

constexpr uint16_t kReturn = 36, kEscape = 53, kTab = 48;
constexpr uint32_t kCtrl = 0x0100, kShift = 0x0200;

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

CTrueTypeDlg* FrontFontInfo() {
  for (AFXDialog* d : AfxOpenDialogs())
    if (auto* dialog = dynamic_cast<CTrueTypeDlg*>(d)) return dialog;
  return nullptr;
}

class FontInfoDialog : public GlyphWindowTestWith<FMAIN> {
 protected:
  void SetUp() override {
    GlyphWindowTestWith<FMAIN>::SetUp();
    RegisterFontInfoDialog();
    TheFontInfoState() = FONTINFOSTATE();
    dir = std::filesystem::temp_directory_path() / ("vx-fontinfo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    answers.Clear();
    std::filesystem::remove_all(dir);
    GlyphWindowTestWith<FMAIN>::TearDown();
  }
  void RunFontInfo() {
    frame->SendMessage(kMsgCommand | uint32_t(ID_FILE_FONTINFO), 0, 0);
    h.Run();
  }
  std::string NativeSave(FONT* font, const char* name) {
    std::string error;
    const std::filesystem::path path = dir / name;
    EXPECT_EQ(SaveNativeDocument(font, path.string().c_str(), -1, false, &error), 1) << error;
    return Bytes(path);
  }
  // A second open font, small and named.
  FONT* OpenSecond() {
    auto* font = new FONT(1);
    StrAssign(&font->info.family_name, "Second");
    StrAssign(&font->info.font_name, "Second-Regular");
    font->info.upm = 1000;
    font->modified = 0;
    TheFontList().AddFont(font, nullptr);
    return font;
  }
  ModalAnswers answers{h};
  std::filesystem::path dir;
};

TEST_F(FontInfoDialog, CtrlTabWalksThePagesAndOkWithoutTypingChangesNothing) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  FONT* font = TheFontList().GetFont(0);
  FONT before(0);
  before.Assign(font, false);
  std::vector<int32_t> forward, backward;
  int32_t pages = 0;
  answers.Answer("font-info-key-names.png", {}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    ASSERT_TRUE(dialog);
    pages = dialog->PageCount();
    const char* shots[] = {"",
                           "font-info-opentype-names.png",
                           "",
                           "font-info-copyright.png",
                           "",
                           "font-info-designer.png",
                           "font-info-license.png",
                           "font-info-version.png",
                           "font-info-identification.png",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "font-info-device.png"};
    for (int i = 0; i < pages; ++i) {
      h.Key(kTab, kCtrl);
      h.Run();
      forward.push_back(TheFontInfoState().currentPage);
      if (i + 1 < int(std::size(shots)) && *shots[i + 1]) {
        UpdateAndPresent();
        if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
          h.screen->Screenshot((std::filesystem::path(folder) / shots[i + 1]).string());
      }
    }
    for (int i = 0; i < 3; ++i) {
      h.Key(kTab, kCtrl | kShift);
      h.Run();
      backward.push_back(TheFontInfoState().currentPage);
    }
    h.Key(kReturn);
  });
  RunFontInfo();
  ASSERT_EQ(pages, 34);  // one master: no design-vector page
  ASSERT_EQ(forward.size(), 34u);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(forward[size_t(i)], i + 1);
  EXPECT_EQ(forward.back(), 0);  // past the last page: the first
  EXPECT_EQ(backward, (std::vector<int32_t>{33, 32, 31}));
  // A year of 0 is shown, and stored, as the current one.
  if (before.info.year == 0) {
    EXPECT_GT(font->info.year, 2000);
    before.info.year = font->info.year;
  }
  for (int k = 0; k < FONTINFOBLOCK::kNamingStringCount; ++k) {
    const char* a = font->info.*FONTINFOBLOCK::kNamingStrings[k];
    const char* b = before.info.*FONTINFOBLOCK::kNamingStrings[k];
    EXPECT_TRUE(StrEqual(a, b)) << k << ": " << (a ? a : "(none)") << " / " << (b ? b : "(none)");
  }
  EXPECT_EQ(font->info.font_style, before.info.font_style);
  EXPECT_EQ(font->info.weight_code, before.info.weight_code);
  EXPECT_EQ(font->info.year, before.info.year);
  EXPECT_TRUE(FONTINFOBLOCK::IsEqual(font->info, before.info));
  EXPECT_TRUE(TTINFO::IsEqual(font->ttInfo, before.ttInfo));
  // The dialog opens again on the page shown last.
  EXPECT_EQ(TheFontInfoState().currentPage, 31);
}

TEST_F(FontInfoDialog, CancelPutsBackEveryFontTheDialogChanged) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  FONT* font = TheFontList().GetFont(0);
  FONT* second = OpenSecond();
  TheFontList().current = 0;
  font->SetModified(0);
  const std::string savedFirst = NativeSave(font, "first.vfb");
  const std::string savedSecond = NativeSave(second, "second.vfb");
  // The version page, edited in the first font, then the second font shown
  // and edited, and back to the first; Cancel.
  TheFontInfoState().currentPage = 7;
  answers.Answer("font-info-two-fonts.png", {kEscape}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    ASSERT_TRUE(dialog);
    auto* version = dynamic_cast<CTTO_Version*>(dialog->Page(7));
    ASSERT_TRUE(version);
    version->major = 7;
    version->ttVersionText = "Changed";
    version->UpdateData(false);
    dialog->NextFont();
    EXPECT_EQ(dialog->font, second);
    EXPECT_EQ(std::string(font->info.tt_version ? font->info.tt_version : ""), "Changed");
    version->ttVersionText = "Also changed";
    version->UpdateData(false);
    dialog->PreviousFont();
    EXPECT_EQ(std::string(second->info.tt_version ? second->info.tt_version : ""), "Also changed");
  });
  RunFontInfo();
  EXPECT_EQ(NativeSave(font, "first-after.vfb"), savedFirst);
  EXPECT_EQ(NativeSave(second, "second-after.vfb"), savedSecond);
  EXPECT_EQ(font->modified, 0);
  EXPECT_EQ(second->modified, 0);
}

// A new units per em, rescaled on Apply, stays after Cancel (the Cancel
// button then reads Close) and keeps the font modified; without the
// scaling option the value is taken as it is, and Cancel takes it back.
TEST_F(FontInfoDialog, ARescaleStaysAfterCancelAndKeepsTheFontModified) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  FONT* font = TheFontList().GetFont(0);
  font->SetModified(0);
  const int oldUpm = font->info.upm;
  TheFontInfoState().scaleOnUpmChange = 1;
  std::string cancelTitle;
  answers.Answer("font-info-scale-upm.png", {kReturn}, "", 0.4);  // Yes
  answers.Answer("", {kEscape}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    font->upmBeforeEdit = 1000;
    dialog->OnApply();
    cancelTitle = dialog->GetDlgItemText(901).ToStdString();
  });
  RunFontInfo();
  EXPECT_EQ(font->info.upm, 1000);
  EXPECT_EQ(cancelTitle, "Close");
  EXPECT_NE(font->modified, 0);
  answers.Clear();

  TheFontInfoState().scaleOnUpmChange = 0;
  font->SetModified(0);
  answers.Answer("", {kEscape}, "", 0.2, [&] {
    font->upmBeforeEdit = oldUpm;
    FrontFontInfo()->OnApply();
    EXPECT_EQ(font->info.upm, oldUpm);  // taken without a question
  });
  RunFontInfo();
  EXPECT_EQ(font->info.upm, 1000);  // Cancel took it back
  EXPECT_NE(font->modified, 0);     // the units per em changed: it stays
}

TEST_F(FontInfoDialog, OkStoresTheShownPageAndMarksTheFontModified) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  FONT* font = TheFontList().GetFont(0);
  font->SetModified(0);
  TheFontInfoState().currentPage = 7;
  answers.Answer("", {kReturn}, "", 0.2, [&] {
    auto* version = dynamic_cast<CTTO_Version*>(FrontFontInfo()->Page(7));
    ASSERT_TRUE(version);
    version->SetDlgItemText(1218, "2");
    version->SetDlgItemText(1196, "50");
    version->OnVersionNumberChanged();
    version->OnAutoVersion();
  });
  RunFontInfo();
  EXPECT_EQ(font->info.version_major, 2);
  EXPECT_EQ(font->info.version_minor, 50);
  EXPECT_STREQ(font->info.version, "2.050");
  EXPECT_STREQ(font->info.tt_version, "Version 2.050");
  EXPECT_NE(font->modified, 0);
}

// What the pages store reaches a generated TrueType font: fontTools reads
// the version in head and the vendor in OS/2, and the sanitizer and spot
// accept the font.
TEST_F(FontInfoDialog, AnEditedVersionAndVendorShowInTheGeneratedFont) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  TheFontInfoState().currentPage = 7;
  answers.Answer("", {kReturn}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    auto* version = dynamic_cast<CTTO_Version*>(dialog->Page(7));
    ASSERT_TRUE(version);
    version->SetDlgItemText(1218, "2");
    version->SetDlgItemText(1196, "50");
    version->OnVersionNumberChanged();
    version->OnAutoVersion();
    ASSERT_TRUE(dialog->GoToPage(8));
    auto* ident = dynamic_cast<CTTO_Ident*>(dialog->Page(8));
    ASSERT_TRUE(ident);
    ident->SetDlgItemText(1225, "VLTX");
  });
  RunFontInfo();
  const std::string out = (dir / "edited.ttf").string();
  ASSERT_EQ(TheFontList().GenerateFont(0, out.c_str(), 0, -1), 0) << TheFontList().failureDetail;
  const std::string ttx = out + ".ttx";
  std::string log;
  ASSERT_EQ(RunStatus({"/usr/bin/python3", "-m", "fontTools.ttx", "-q", "-o", ttx, "-t", "head", "-t", "name", "-t",
                       "OS/2", out},
                      &log),
            0)
      << log;
  const std::string text = Bytes(ttx);
  EXPECT_NE(text.find("<fontRevision value=\"2.05\"/>"), std::string::npos);
  EXPECT_NE(text.find("<achVendID value=\"VLTX\"/>"), std::string::npos);
  EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &log), 0) << log;
  const std::string spot = "/usr/libexec/afdko/spot";
  if (std::filesystem::exists(spot)) {
    EXPECT_EQ(RunStatus({spot, "-t", "name,head", out}, &log), 0) << log;
  }
}

// The designer page's buttons open web addresses only: a file: address or
// a bare path from a font opens nothing and says so.
TEST_F(FontInfoDialog, ADesignerAddressThatIsNotAWebAddressOpensNothing) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  std::vector<std::string> opened;
  SetURLOpener([&](const std::vector<std::string>& argv) {
    opened.push_back(argv.back());
    return 0;
  });
  TheFontInfoState().currentPage = 5;
  for (const char* address : {"file:///etc/passwd", "/etc/passwd", "https://example.org/designer"}) {
    if (address[0] != 'h') answers.Answer("font-info-not-web.png", {kReturn}, "", 0.4);
    answers.Answer("", {kEscape}, "", 0.2, [&] {
      auto* designer = dynamic_cast<CTTO_Designer*>(FrontFontInfo()->Page(5));
      ASSERT_TRUE(designer);
      designer->SetDlgItemText(1203, address);
      designer->SendMessage(kMsgControlNotify | 1985u, 0, 0);
    });
    RunFontInfo();
    answers.Clear();
  }
  SetURLOpener(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/designer"}));
}

// Without a window: what each page loads and stores.
TEST(FontInfoPages, VersionTextsAndNumbers) {
  struct Case {
    uint32_t major, minor;
    const char* text;
  };
  for (const Case& c : {Case{1, 0, "1.000"}, {1, 5, "1.005"}, {2, 1234, "2.1234"}, {2, 50, "2.050"}})
    EXPECT_EQ(VersionText(c.major, c.minor), c.text);
  FONT font(0);
  font.info.version_major = 1;
  font.info.version_minor = 0;
  StrAssign(&font.info.tt_version, "Version 1");
  CTTO_Version page(nullptr);
  page.font = &font;
  page.LoadFromFont();
  EXPECT_STREQ(page.versionText.c_str(), "1.000");  // no version text: built
  page.ttVersionText = "";
  page.StoreToFont();
  EXPECT_EQ(font.info.tt_version, nullptr);  // an empty text stores none
  EXPECT_STREQ(font.info.version, "1.000");
}

TEST(FontInfoPages, KeyNamesKeepTheFontsValuesThroughLoadAndStore) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  int code = 0;
  std::unique_ptr<FONT> font(TheFontList().ReadFontFile(kDejaVuSansFile, &code, 0, 0));
  ASSERT_TRUE(font) << code;
  FONT before(0);
  before.Assign(font.get(), false);
  CTTO_KeyNames names(nullptr);
  CTTO_Version version(nullptr);
  for (CTTO_Core* page : std::initializer_list<CTTO_Core*>{&names, &version}) {
    page->font = font.get();
    page->LoadFromFont();
    page->StoreToFont();
  }
  EXPECT_TRUE(FONTINFOBLOCK::IsEqual(font->info, before.info));
  // Style bits and the weight code as they are stored.
  names.italic = 1;
  names.styleBit20 = 0;
  names.weightCodeText = "9000";
  names.StoreToFont();
  EXPECT_EQ(font->info.font_style, 0x01);
  EXPECT_EQ(font->info.weight_code, 5000);
  names.italic = 0;
  names.weightCodeText = "bold";
  names.StoreToFont();
  EXPECT_EQ(font->info.font_style, 0x40);
  EXPECT_EQ(font->info.weight_code, -1);
}

TEST(FontInfoPages, TheNamesCheckReportsAndRepairs) {
  struct Case {
    const char* family;
    const char* psName;
    const char* weightCode;
    bool reported;
    const char* repairedPs;
    const char* repairedWeight;
  };
  const Case cases[] = {
      {"A", "A-B-C2", "400", true, "A-BC", "400"},
      {"A", "A-Bold", "100", true, "A-Bold", "250"},
      {"A", "A-Bold", "250", false, "A-Bold", "250"},
      {"My Font!", "MyFont", "400", true, "MyFont", "400"},
  };
  for (const Case& c : cases) {
    CTTO_KeyNames page(nullptr);
    page.familyName = c.family;
    page.fontName = c.psName;
    page.weightCodeText = c.weightCode;
    page.weightName = "Regular";
    page.menuName = "A";
    CRefString report;
    EXPECT_EQ(page.CheckNames(report) != 0, c.reported) << c.psName << ": " << report.c_str();
    page.FixNames();
    EXPECT_STREQ(page.fontName.c_str(), c.repairedPs);
    EXPECT_STREQ(page.weightCodeText.c_str(), c.repairedWeight);
    CRefString again;
    EXPECT_EQ(page.CheckNames(again), 0) << again.c_str();
  }
}

TEST(FontInfoPages, BuildingNamesFromTheFamilyAndStyle) {
  CTTO_KeyNames page(nullptr);
  page.familyName = "My Font";
  page.styleName = "Bold";
  page.GenerateNames();
  EXPECT_STREQ(page.fontName.c_str(), "MyFont-Bold");
  EXPECT_STREQ(page.fullName.c_str(), "My Font Bold");
  EXPECT_STREQ(page.appleName.c_str(), "My Font");
  EXPECT_LE(page.menuName.GetLength(), 27);
  page.styleName = "regular";
  page.GenerateNames(true);
  EXPECT_STREQ(page.fontName.c_str(), "MyFont");
  EXPECT_STREQ(page.fullName.c_str(), "My Font");
}

TEST(FontInfoPages, OpenTypeNamesCopyrightAndLicenceStoreTrimmedTexts) {
  FONT font(0);
  StrAssign(&font.info.family_name, "Family");
  StrAssign(&font.info.full_name, "Family Bold");
  StrAssign(&font.info.copyright, "Old");
  font.info.year = 0;
  CTTO_OTNames ot(nullptr);
  ot.font = &font;
  ot.OnAutoOTNames();
  EXPECT_STREQ(ot.prefStyleText.c_str(), "");  // no style name
  ot.prefStyleText = "  Bold ";
  ot.StoreToFont();
  EXPECT_STREQ(font.info.pref_family_name, "Family");
  EXPECT_STREQ(font.info.pref_style_name, "Bold");
  EXPECT_STREQ(font.info.mac_compatible, "Family Bold");
  ot.OnClearOTNames();
  ot.StoreToFont();
  EXPECT_EQ(font.info.pref_family_name, nullptr);
  EXPECT_EQ(font.info.mac_compatible, nullptr);

  CTTO_Copyright copyright(nullptr);
  copyright.font = &font;
  copyright.LoadFromFont();
  EXPECT_GT(copyright.year, 2000);  // a year of 0 shows the current year
  copyright.source = "Someone";
  copyright.yearText = "2024";
  copyright.notice = "";
  copyright.OnAutoCopyright();
  EXPECT_EQ(copyright.copyright.ToStdString(), "Copyright (c) 2024 by Someone. All rights reserved.");
  EXPECT_EQ(copyright.notice.ToStdString(), copyright.copyright.ToStdString());
  EXPECT_EQ(copyright.trademark.ToStdString(), "Family Bold is a trademark of Someone.");
  copyright.notice = "Kept";
  copyright.OnAutoCopyright();
  EXPECT_STREQ(copyright.notice.c_str(), "Kept");
  copyright.yearText = "soon";  // not a number: the year stays
  copyright.StoreToFont();
  EXPECT_EQ(font.info.year, 2024);

  CTTO_License license(nullptr);
  license.font = &font;
  license.licenseText = "\r\n";
  license.licenseUrl = "https://example.org/licence ";
  license.StoreToFont();
  EXPECT_EQ(font.info.license, nullptr);                                // only line ends: no text
  EXPECT_STREQ(font.info.license_url, "https://example.org/licence ");  // trailing spaces stay
}

TEST(FontInfoPages, DevicePixelSizesAsRangeTexts) {
  const uint8_t sizes[] = {9, 10, 11, 12, 14};
  EXPECT_EQ(PixelSizesText(sizes, 5), "9-12, 14");
  EXPECT_EQ(PixelSizesText(sizes, 0), "");
  struct Case {
    const char* text;
    std::vector<uint8_t> sizes;
  };
  for (const Case& c : {Case{"14, 9-12", {9, 10, 11, 12, 14}},
                        {"300, 255", {255}},
                        {"250-300, 7", {7}},
                        {"12-9", {}},
                        {"8 9,,x10", {8, 9, 10}},
                        {"", {}},
                        {"5 - 7", {5, 6, 7}}})
    EXPECT_EQ(ParsePixelSizes(c.text), c.sizes) << c.text;
  FONT font(0);
  CTTO_Device page(nullptr);
  page.font = &font;
  page.sizesText = "0-255";  // one byte counts them: size 0 goes
  page.flag17 = 1;
  page.StoreToFont();
  ASSERT_EQ(font.ttInfo.hdmx_count, 255);
  EXPECT_EQ(font.ttInfo.hdmx[0], 1);
  EXPECT_NE(font.ttInfo.head_flags & 0x20000u, 0u);
  page.sizesText = "";
  page.flag17 = 0;
  page.StoreToFont();
  EXPECT_EQ(font.ttInfo.hdmx, nullptr);
  EXPECT_EQ(font.ttInfo.head_flags & 0x20000u, 0u);
}

TEST(FontInfoPages, VendorFileLines) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("vx-vendor-" + std::to_string(::getpid()));
  {
    std::ofstream out(path, std::ios::binary);
    out << "% comment\r\n<!-- markup -->\rABCD Two Words\n\nLONGER Five letters\nXY\tTabbed name\r\nEMPT\n"
        << std::string(300, 'n') << "\n";
  }
  const std::vector<VENDORRECORD> records = ReadVendorFile(path.string().c_str());
  std::filesystem::remove(path);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].code, "ABCD");
  EXPECT_EQ(records[0].name, "Two Words");
  EXPECT_EQ(records[1].code, "XY");
  EXPECT_EQ(records[1].name, "Tabbed name");
  EXPECT_EQ(records[2].code, "EMPT");
  EXPECT_EQ(records[2].name, "");
  EXPECT_TRUE(ReadVendorFile("/nonexistent/vendor.dat").empty());
}

TEST(FontInfoPages, IdentifiersOfTheFont) {
  FONT font(0);
  font.info.unique_id = -1;
  std::memcpy(font.info.vendor, "AB\0\0", 4);
  CTTO_Ident page(nullptr);
  page.font = &font;
  page.LoadFromFont();
  EXPECT_STREQ(page.uniqueIdText.c_str(), "");
  EXPECT_STREQ(page.vendorText.c_str(), "AB");
  page.xuidText = "1, 2;3   4";
  page.StoreToFont();
  EXPECT_EQ(font.info.unique_id, -1);
  EXPECT_EQ(std::string(font.info.vendor, 4), std::string("AB\0\0", 4));  // unchanged: as it was
  ASSERT_EQ(font.info.xuid_num, 4);
  EXPECT_EQ(font.info.xuid[3], 4u);
  page.LoadFromFont();
  EXPECT_STREQ(page.xuidText.c_str(), "1 2 3 4");
  std::string many;
  for (int i = 1; i <= 25; ++i) many += std::to_string(i) + " ";
  page.xuidText = many;
  page.vendorText = "PfEdX";
  page.uniqueIdText = "4000123";
  page.StoreToFont();
  EXPECT_EQ(font.info.xuid_num, 20);
  EXPECT_EQ(std::string(font.info.vendor, 4), "PfEd");
  EXPECT_EQ(font.info.unique_id, 4000123);
  page.vendorText = "Q";
  page.StoreToFont();
  EXPECT_EQ(std::string(font.info.vendor, 4), "Q   ");
}

TEST(FontInfoPages, WebAddressesAreHttpOrHttpsOnes) {
  struct Case {
    const char* address;
    bool web;
  };
  for (const Case& c : {Case{"https://example.org/", true},
                        {"HTTP://example.org", true},
                        {"file:///etc/passwd", false},
                        {"/etc/passwd", false},
                        {"mailto:a@example.org", false},
                        {"", false},
                        {"javascript:x", false}})
    EXPECT_EQ(IsWebAddress(c.address), c.web) << c.address;
}

}  // namespace
