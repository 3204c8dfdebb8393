// The Font Info pages of names and version: the key names with the names
// check, and the version numbers and texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "framework/settings/data_file_texts.h"
#include "framework/settings/system_services.h"
#include "windows/fontinfo/font_info_dlg.h"

// The names a font is known by in menus and files, its weight and width
// names, weight code and style bits.
class CTTO_KeyNames : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27328;
  explicit CTTO_KeyNames(AFXHost* parent);

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  int CheckNames(CRefString& report) override;
  void FixNames() override;
  void LoadFromFont() override;
  void StoreToFont() override;

  // The style name from the weight, width and italic.
  void BuildStyleName();
  // Every name from the family and style; `withStyleInMacName` adds the
  // style to the Macintosh name (Option held).
  void GenerateNames(bool withStyleInMacName = false);
  // Looks the family name up at the online retailer.
  void CheckOnRetailer();
  // Room of the menu name: 27, or 7 for a font of several masters.
  int32_t MenuNameLimit() const;

  CRefString familyName, fontName, fullName, menuName, appleName, styleName, weightName, weightCodeText, widthName;
  int32_t italic = 0, styleBit02 = 0, styleBit04 = 0, styleBit08 = 0, styleBit10 = 0, styleBit20 = 0;

 private:
  CComboBox weightCombo_, widthCombo_;
  bool bound_ = false;
};

// The version numbers, the version text built from them and the TrueType
// version text.
class CTTO_Version : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27339;
  explicit CTTO_Version(AFXHost* parent);

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromFont() override;
  void StoreToFont() override;
  // The numbers typed, limited to 0..9999, rebuild the version text.
  void OnVersionNumberChanged();
  // The TrueType version text: "Version " and the version text.
  void OnAutoVersion();

  CRefString versionText, ttVersionText;
  int32_t major = 0, minor = 0;
};

// "1.005" of 1 and 5: the minor number with at least three digits.
std::string VersionText(uint32_t major, uint32_t minor);

// The OpenType family and style names and the Mac compatible full name.
class CTTO_OTNames : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27329;
  explicit CTTO_OTNames(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromFont() override;
  void StoreToFont() override;
  // From the font's family, style and full names.
  void OnAutoOTNames();
  void OnClearOTNames();

  CRefString prefFamilyText, prefStyleText, macFullText;
};

// The designer and the designer's and vendor's web addresses.
class CTTO_Designer : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27331;
  explicit CTTO_Designer(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromFont() override;
  void StoreToFont() override;

  CRefString designer, designerUrl, vendorUrl;
};

// The copyright, notice, trademark and year, with the automatic wording.
class CTTO_Copyright : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27330;
  explicit CTTO_Copyright(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromFont() override;
  void StoreToFont() override;
  void OnAutoCopyright();

  CRefString source, copyright, notice, trademark, yearText;
  int32_t year = 0;
};

// The licence text and its web address.
class CTTO_License : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27351;
  explicit CTTO_License(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromFont() override;
  void StoreToFont() override;

  CRefString licenseText, licenseUrl;
};

// The designer's free note on the font.
class CTTO_Note : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27363;
  explicit CTTO_Note(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromFont() override;
  void StoreToFont() override;

  CRefString noteText;
};

// Opens an address a font gave, when it is a web address (http or https):
// true when it was handed to the browser. Anything else (a file: address,
// a bare path) opens nothing and the person is told why.
bool OpenFontWebAddress(AFXHost* parent, const char* address);
// Whether the address is an http or https one.
bool IsWebAddress(const char* address);

// The device pixel sizes of the font (as a range text) and the head flag
// that goes with them.
class CTTO_Device : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27316;
  explicit CTTO_Device(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromFont() override;
  void StoreToFont() override;

  CRefString sizesText;
  int32_t flag17 = 0;
};

// "9-12, 14" of the sizes 9, 10, 11, 12, 14: runs that rise by one are
// written as their ends.
std::string PixelSizesText(const uint8_t* sizes, int count);
// The sizes of a range text, ascending and each once: commas and blanks
// separate items, a hyphen joins a range; values above 255 are dropped (a
// range with one end above 255 wholly).
std::vector<uint8_t> ParsePixelSizes(const char* text);

// The records of a "vendor.dat" file (VendorsOfText); empty for a missing
// file.
std::vector<VENDORRECORD> ReadVendorFile(const char* path);

// The identifiers of the font: the Type 1 unique ID and XUID, the TrueType
// unique identifier and the four-character vendor code, offered from
// "vendor.dat" with the name of the vendor typed.
class CTTO_Ident : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27336;
  explicit CTTO_Ident(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromFont() override;
  void StoreToFont() override;
  // Shows the name of the vendor whose code is typed, as a link to the
  // page about that vendor code.
  void OnVendorEdited();
  // The TrueType unique identifier built anew from the font and the code.
  void OnAutoUniqueId();
  // The creation date and time become now.
  void OnCreationNow();
  int OnInitLink();

  std::vector<VENDORRECORD> vendors;
  CRefString uniqueIdText, xuidText, ttUniqueIdText, vendorText, vendorName, vendorUrl;
  // The creation date (its calendar day counts) and time (its time of day).
  CTime creationDate, creationTime;
  int32_t makeDefaultVendor = 0;
  int32_t exchangeDates = 1;

 private:
  CComboBox vendorCombo_;
  bool bound_ = false;
  // The code as the font held it: kept byte for byte while the text shown
  // for it is not changed.
  char loadedVendor_[4] = {};
  std::string loadedVendorText_;
};

// The web page about a vendor code; "" for an empty code.
std::string VendorPageAddress(const std::string& code);
// A font's creation time (head_creation) in seconds since 1970, and back.
int64_t FontCreationTime(const uint32_t creation[2]);
void SetFontCreationTime(uint32_t creation[2], int64_t seconds);
