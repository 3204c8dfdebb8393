// The 'BLND' resource (ID 501) of a multiple-master LWFN file: the design
// axes with their maps, the masters at the corners, the family's style
// records and the named design positions. Read when a multiple-master font
// is opened, and built from the font when the suitcase export writes one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/settings/options_fwd.h"
#include "platform/mac_types.h"
#include "platform/resources.h"

class CMacSuit;
class FONT;
class MMDESIGN;

// One record of a font's style-record list (the font keeps them as 20-byte
// blocks in FONT::axisRecords).
struct BLND_STYLE_RECORD {
  uint8_t s0 = 0;  // 0-based
  uint8_t s1 = 0;
  uint8_t reserved[2] = {};
  int32_t w1 = 0, w2 = 0, w3 = 0, w4 = 0;
};
static_assert(sizeof(BLND_STYLE_RECORD) == 20, "style records are 20-byte blocks in the font");

struct DESIGNPOS {
  double v[4] = {};
};

// Parse results besides 0.
enum : int {
  kBlndTooShort = -1,    // fewer than 14 bytes, or a record running past the end
  kBlndBadVersion = -2,  // a version other than 2 or 3
  kBlndTooLarge = -3,    // more axes, masters or map points than a design holds
};

class CMacXBLND {
 public:
  // Opens the resource fork of `path` (its form told from the file). For
  // reading, the status is the result of parsing 'BLND' 501, -1 when there
  // is none; for writing it is 0 once the file is open.
  CMacXBLND(const std::string& path, bool write);
  virtual ~CMacXBLND();
  CMacXBLND(const CMacXBLND&) = delete;
  CMacXBLND& operator=(const CMacXBLND&) = delete;

  int16_t Open(const std::string& path, bool write);
  int Parse(const uint8_t* data, size_t size);
  // Moves the design data, style records and design positions into the
  // font; with a suitcase, the family record named by a master name gives
  // that master its vertical metrics and kerning (the preferences give the
  // Type 1 export options of a font without its own). -1 without design
  // data.
  int ApplyToFont(FONT* font, CMacSuit* suitcase, uint16_t style, const OPTIONS& preferences = DefaultOptions());
  void BuildFromFont(const FONT* font);
  // Adds the resource built by BuildFromFont to the open file and saves it.
  OSErr Write(const FONT* font);
  // The bytes Write stores.
  std::vector<uint8_t> Serialize();

  int GetMasterInfo(int m, const FONT* font, int16_t* firstId, int16_t* secondId, std::string* name,
                    std::string* familyName, int coordinates[4]) const;
  int GetInstanceInfo(int i, const FONT* font, int16_t* firstId, int16_t* secondId, std::string* familyName,
                      std::string* fontName, std::string* styleName, int coordinates[4]) const;

  int16_t status = 0;
  ResFileRefNum refNum = -1;
  int16_t firstIdBase = 128;
  int16_t secondIdBase = 1280;
  // version, reserved, axis count, master count, reserved, current
  // position (1-based), offset count
  uint16_t header[7] = {};
  std::vector<std::string> masterNames;
  MMDESIGN* design = nullptr;  // owned until moved into a font
  std::vector<BLND_STYLE_RECORD> styleRecords;
  std::vector<DESIGNPOS> positions;
  std::string fontName, familyName;
  std::vector<std::string> masterFamilyNames;

 private:
  void AddDesignPosition(const double coordinates[4], const MMDESIGN& d);

  std::vector<std::vector<uint8_t>> axisBlocks_;
  std::vector<uint8_t> styleBlock_, positionBlock_, nameBlock_;
  std::string familyBase_;
  std::vector<std::string> positionTexts_;
  uint32_t nameBlockOffset_ = 0;
};

// The names the resource is built under: the font's font name (or the
// family name and a style text) and its family name (or "Untitled").
void MakeBLNDNames(const FONT* font, std::string* fontName, std::string* familyName);
