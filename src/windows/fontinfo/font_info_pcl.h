// The Font Info pages of the font's PCL header (the PCLT table of a
// generated TrueType font): whether the font has one, the font number and
// type family, the metrics and style, and the symbol set with the typeface
// and file names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "formats/native/pclt_record.h"
#include "framework/settings/data_file_texts.h"
#include "windows/fontinfo/font_info_dlg.h"

// The symbol sets of a "pclset.dat" file (SymbolSetsOfText); empty for a
// file that cannot be read.
std::vector<PCLSYMBOLSET> ReadSymbolSets(const char* path);
// The list the program knows without the file: "Undefined" and 88 sets.
std::vector<PCLSYMBOLSET> BuiltInSymbolSets();
// The sets of the data folder's "pclset.dat", or the built-in ones when
// the folder has no such file.
std::vector<PCLSYMBOLSET> LoadSymbolSets();
// The index (from 1) of the first set whose code equals the text, both
// trimmed and compared without regard to case; 0 for none or no text.
int FindSymbolSet(const std::vector<PCLSYMBOLSET>& sets, const std::string& text);
// The symbol set value as its code ("8U" of 277; "" of 0) and the value of
// a code ("8u" gives 277; a code not ending in a letter gives 0).
std::string SymbolSetCode(uint16_t value);
uint16_t SymbolSetValue(const std::string& code);
// The 8 complement bytes as 16 upper-case hexadecimal digits, and back (at
// most 16 characters read in pairs; a pair that does not read gives 0).
std::string ComplementText(const char bytes[8]);
void ComplementFromText(const std::string& text, char bytes[8]);

// The page of the font's PCLT flag: whether a generated font carries the
// table.
class CTTO_PCL1 : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27318;
  explicit CTTO_PCL1(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromFont() override;
  void StoreToFont() override;

  int32_t pcltFlag = 0;
};

// The font number (native format flag, vendor letter, number) and the type
// family (vendor and family).
class CTTO_PCL2 : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27319;
  explicit CTTO_PCL2(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromFont() override;
  void StoreToFont() override;
  // The number from the font's Type 1 unique ID.
  void OnAutoFontNumber();

  int32_t nativeFormat = -1;
  int32_t typeFamilyNumber = 0;
  int32_t typeFamilyVendor = -1;
  CRefString vendorLetter;
  int32_t fontNumber = 0;

 private:
  CComboBox vendorList_;
  bool bound_ = false;
};

// Pitch, x height and caps height, the style (posture, width, structure),
// stroke weight, width type and serif style.
class CTTO_PCL3 : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27320;
  explicit CTTO_PCL3(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromFont() override;
  void StoreToFont() override;
  // The style values from the font's style bits, width and weight names,
  // italic angle and PANOSE digits.
  void OnAutoStyle();
  // The pitch from the space's advance, the heights from the first master.
  void OnAutoPclMetrics();

  int32_t pitch = 0, posture = -1, serifStyle = -1, serifKind = -1, strokeWeightIndex = -1, structure = -1,
          widthIndex = -1, widthTypeIndex = -1, xHeight = 0, capHeight = 0;

 private:
  CComboBox postureList_, serifStyleList_, strokeWeightList_, structureList_, widthList_, widthTypeList_;
  bool bound_ = false;
  // The serif kind bits as the font held them: kept when no kind is chosen.
  uint8_t loadedKindBits_ = 0;
};

// The symbol set (chosen from the list or typed as its code), the typeface
// name, the character complement and the file name.
class CTTO_PCL4 : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27321;
  explicit CTTO_PCL4(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromFont() override;
  void StoreToFont() override;
  // A typed code selects its set; a chosen set shows its code.
  void OnSetCodeEdited();
  void OnSetChosen();
  // The typeface and file names from the family name and style.
  void OnAutoPclNames();
  int FindSet(const std::string& text) const { return FindSymbolSet(symbolSets, text); }

  std::vector<PCLSYMBOLSET> symbolSets;
  int32_t setIndex = -1;
  CRefString setCodeText, complementText, fileNameText, typefaceText;

 private:
  CComboBox setList_;
  bool bound_ = false;
  // The symbol set code, typeface and file name as last loaded or stored.
  std::array<std::string, 3> loaded_;
};

// The typeface (16 characters) and file name (6) the automatic button
// makes of a family name and style bits.
std::string PclTypefaceName(const char* family, uint16_t fontStyle);
std::string PclFileName(const char* family);
