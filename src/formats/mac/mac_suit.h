// Mac font suitcases: the family records ('FOND') of a resource file, the
// font list they give, and the file layer that reads and writes them
// through the Resource Manager stand-in, in any of the forms a resource
// fork takes here (.dfont data fork, MacBinary, AppleDouble). Reads check
// every count, offset and length against the resource; writes never
// replace a user's file before the new one is complete.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mac_types.h"
#include "platform/resources.h"

class CMacSuit;
class CFONDStyleTable;

// QuickDraw style bits.
enum : uint16_t { kStyleBold = 1, kStyleItalic = 2 };

// One entry of a suitcase's font list.
struct COutlineFamilyFont {
  std::string familyName;
  std::string fontName;
  int16_t style = 0;
  uint8_t postScript = 0;  // 1: outline in an LWFN file beside the suitcase
  int16_t familyId = 0;
  std::string familyResourceName;
  int16_t outlineId = 0;  // the 'sfnt' resource; 0 for PostScript
};

// Association-entry state flags.
enum : uint32_t {
  kAssocFoundInSource = 1,
  kAssocDataLoaded = 2,
  kAssocNew = 4,
  kAssocSharedCopy = 16,
  kAssocSfnt = 0x10000000,
  kAssocLive = 0x10000007,
};

struct CFONDAssocItem {
  virtual ~CFONDAssocItem() = default;
  int16_t size = 0;
  uint16_t style = 0;
  int16_t id = 0;
  std::vector<uint8_t> data;  // loaded resource data (state bit 2)
  std::string name;
  uint16_t attributes = 0;
  uint32_t state = 0;
  int16_t ascent = 0, descent = 0, leading = 0;
  bool Live() const { return (state & kAssocLive) != 0; }
};

struct CFONDBBoxItem {
  virtual ~CFONDBBoxItem() = default;
  uint16_t style = 0;
  int16_t b1 = 0, b2 = 0, b3 = 0, b4 = 0;
};

struct CFONDWidthItem {
  virtual ~CFONDWidthItem() = default;
  uint16_t style = 0;
  std::vector<int16_t> widths;  // 4.12 fixed point
};

struct CFONDKernPair {
  uint8_t first = 0, second = 0;
  int16_t value = 0;  // 4.12 fixed point
};

struct CFONDKernItem {
  virtual ~CFONDKernItem() = default;
  uint16_t style = 0;
  std::vector<CFONDKernPair> pairs;
};

// A family record.
class CMacFOND {
 public:
  explicit CMacFOND(CMacSuit* owner);
  CMacFOND(CMacSuit* owner, int16_t id, const uint8_t* data, size_t size);
  CMacFOND(const CMacFOND& source, bool deep, CMacSuit* owner);
  virtual ~CMacFOND();

  int16_t Read(int16_t id, ResFileRefNum refNum = -1);
  // 0, or -2 for data that ends before its tables or whose tables point
  // outside it; what was read before stays.
  int16_t Parse(const uint8_t* data, size_t size, int id);
  // Puts the family record and the font resources it carries into the
  // destination file: 0 or the first failing Resource Manager result.
  int16_t Write(ResFileRefNum destination);
  size_t ComputeLayout(uint32_t* widthOffset, uint32_t* styleOffset, uint32_t* kernOffset);

  CFONDAssocItem* AddAssocEntry(int16_t size, uint16_t style, int16_t id);
  CFONDAssocItem* AddAssoc(std::unique_ptr<CFONDAssocItem> entry);
  int GetAssocCount() const { return int(assoc_.size()); }
  CFONDAssocItem* GetAssoc(int i) const { return i >= 0 && i < GetAssocCount() ? assoc_[size_t(i)].get() : nullptr; }
  CFONDAssocItem* FindAssoc(uint16_t style, int16_t size) const;
  int HasAssoc(uint16_t style, int kind) const;
  void RemoveAssoc(int i);
  void SortAssoc();
  int CountLiveAssoc() const;

  CFONDWidthItem* AddWidthEntry(uint16_t style, std::vector<int16_t> widths);
  CFONDWidthItem* FindWidth(uint16_t style) const;
  int GetWidthCount() const { return int(widths_.size()); }
  CFONDBBoxItem* AddBBoxEntry(uint16_t style, int16_t b1, int16_t b2, int16_t b3, int16_t b4);
  CFONDBBoxItem* FindBBox(uint16_t style) const;
  int GetBBoxCount() const { return int(boxes_.size()); }
  CFONDKernItem* AddKernEntry(uint16_t style, std::vector<CFONDKernPair> pairs);
  CFONDKernItem* FindKern(uint16_t style) const;
  int GetKernCount() const { return int(kerns_.size()); }

  int GetFontCount() const { return int(fonts_.size()); }
  const COutlineFamilyFont* GetFontEntry(int i) const {
    return i >= 0 && i < GetFontCount() ? fonts_[size_t(i)].get() : nullptr;
  }
  void AddFontEntry(const COutlineFamilyFont& f) { fonts_.push_back(std::make_unique<COutlineFamilyFont>(f)); }

  CFONDStyleTable* GetStyleTable() const { return styleTable_.get(); }
  void SetStyleTable(std::unique_ptr<CFONDStyleTable> table);
  void NewStyleTable(const std::string& name);
  int16_t CheckFontID(ResType type, int16_t id);

  CMacSuit* owner = nullptr;
  int16_t status = 0;
  int16_t familyId = 0;
  std::string name;
  uint16_t attributes = 0;
  // The header, host order except the property bytes.
  uint16_t flags = 0;
  int16_t firstChar = 0, lastChar = 0;
  int16_t ascent = 0, descent = 0, leading = 0, widMax = 0;
  uint8_t properties[18] = {};
  uint16_t version = 0;

 private:
  std::vector<std::unique_ptr<CFONDAssocItem>> assoc_;
  std::vector<std::unique_ptr<CFONDWidthItem>> widths_;
  std::vector<std::unique_ptr<CFONDBBoxItem>> boxes_;
  std::vector<std::unique_ptr<CFONDKernItem>> kerns_;
  std::vector<std::unique_ptr<COutlineFamilyFont>> fonts_;
  std::unique_ptr<CFONDStyleTable> styleTable_;
};

// Table order of the written family record: 1 widths, 2 kerning, 3 style map.
void SetFONDTableOrder(const char* order);
// Load flags: bit 0 loads 'NFNT' data while parsing, bit 1 'sfnt' data.
uint32_t GetFONDLoadFlags();
void SetFONDLoadFlags(uint32_t flags);

class CMacSuit {
 public:
  CMacSuit() = default;
  virtual ~CMacSuit();
  CMacSuit(const CMacSuit&) = delete;
  CMacSuit& operator=(const CMacSuit&) = delete;

  int16_t ReadFONDs(ResFileRefNum refNum = -1);
  int16_t Close();
  int16_t WriteAll(ResFileRefNum destination, bool copyOthers);
  int16_t CopyOtherResources(ResFileRefNum destination);
  void SetRefNum(ResFileRefNum n) { refNum_ = n; }
  ResFileRefNum GetRefNum() const { return refNum_; }

  // Resource operations on the file of the current reference number.
  int16_t AddResourceData(const std::vector<uint8_t>& data, ResType type, int16_t id, const std::string& name);
  int16_t RemoveResource(ResType type, int16_t id);
  int16_t CountTypes();
  ResType GetIndType(int index);
  int16_t CountResources(ResType type);
  int16_t GetIndResourceData(ResType type, int index, std::vector<uint8_t>* data, int16_t* id);
  int16_t GetResourceInfo(ResType type, int16_t id, std::string* name, uint16_t* attributes);
  int16_t SetResourceInfo(ResType type, int16_t id, const std::string& name, uint16_t attributes);
  int16_t GetResourceData(ResType type, int16_t id, std::vector<uint8_t>* data);
  int16_t CheckResource(ResType type, int16_t id);
  ResFileRefNum CurrentFile() const { return CurResFile(); }
  void UseFile(ResFileRefNum n) {
    if (n != -1) UseResFile(n);
  }
  // 1 when an LWFN file of that (plain) name lies beside the suitcase.
  int HasLWFNFile(const std::string& fileName) const;
  // That LWFN file's path, "" when there is none.
  std::string FindLWFNFile(const std::string& fileName) const;

  int GetFamilyCount() const { return int(fonds_.size()); }
  CMacFOND* GetFOND(int i) const { return i >= 0 && i < GetFamilyCount() ? fonds_[size_t(i)].get() : nullptr; }
  CMacFOND* FindFOND(int16_t id) const;
  CMacFOND* FindFONDByName(const std::string& name) const;
  int16_t AddFOND(std::unique_ptr<CMacFOND> fond);
  // Gives each family's bold, italic and bold-italic members families of
  // their own (their widths, kerning, boxes and strikes move along; the
  // outlines stay with the family they came from). With `shortNames` the
  // new families take short PostScript file names. 0.
  int16_t SplitStyleFamilies(bool shortNames);
  // The part of a name from its first underscore on ("" without one).
  static std::string GetUnderscoreSuffix(const std::string& name);
  void RemoveFOND(int i) {
    if (GetFOND(i)) fonds_.erase(fonds_.begin() + i);
  }
  int16_t CheckResourceID(ResType type, int16_t id);
  int16_t BuildFontList();
  int IsFontListed(uint8_t postScript, const std::string& fontName, int16_t outlineId) const;
  int GetFontCount() const { return int(fontList_.size()); }
  const COutlineFamilyFont* GetFontEntry(int i) const {
    return i >= 0 && i < GetFontCount() ? fontList_[size_t(i)].get() : nullptr;
  }
  void Clear();

  int16_t status = 0;

 protected:
  ResFileRefNum refNum_ = -1;
  std::string path_;  // the suitcase's file, for LWFN files beside it
  std::vector<std::unique_ptr<COutlineFamilyFont>> fontList_;
  std::vector<std::unique_ptr<CMacFOND>> fonds_;
};

// The suitcase on a real file, in the given form of resource fork.
class CMacOSXSuitcase : public CMacSuit {
 public:
  explicit CMacOSXSuitcase(vx::ForkContainer fork) : fork_(fork) {}
  // Opens and reads an existing suitcase; the form is told from the file.
  CMacOSXSuitcase(const std::string& path, int8_t permission);
  ~CMacOSXSuitcase() override;

  int16_t OpenPath(const std::string& path, int8_t permission);
  int16_t OpenPathAndRead(const std::string& path, int8_t permission);
  // Writes every family record (and, with `copyOthers`, the other
  // resources of the open file) into a new file made beside `path`, then
  // renames it over `path`: an existing file stays until the new one is
  // complete.
  int16_t CreateAtPath(const std::string& path, bool copyOthers);
  vx::ForkContainer Fork() const { return fork_; }
  const std::string& Path() const { return path_; }
  // The text of the last file failure.
  const std::string& Detail() const { return detail_; }

 private:
  vx::ForkContainer fork_ = vx::ForkContainer::kDataFork;
  std::string detail_;
};

// The short PostScript file name (the 5-3-3 rule): Times-BoldItalic gives
// TimesBolIta. With `underscoreDropped` 0 an underscore ends the name.
std::string MakePSFileName(const std::string& name, bool underscoreDropped);
// The folder of a file's path ("." for a bare name).
std::string FolderOf(const std::string& path);
// A plain file name: no "/", not "." or "..", no control characters.
bool IsPlainFileName(const std::string& name);
int MacScriptFromFondID(int16_t id);
int16_t MacRandomFondID(int script, bool keepTop);
