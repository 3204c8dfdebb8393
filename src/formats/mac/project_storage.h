// The family organiser of the suitcase export: the families that go into a
// suitcase, each with its styles, each style with its fonts (outlines of
// open documents, outlines and strikes taken from an existing suitcase,
// outlines kept in LWFN files). Families sort by the byte order of their
// names, styles by their QuickDraw style bits, and within a style outlines
// come before strikes, which follow by size. Every index is 1-based; a
// ProjectPath with 0 in a place stands for every node of that level in the
// walks, and for no node where a path names a family or a style. Entries
// (the fonts) are shared by items and belong to the storage until it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/mac/mac_suit.h"

class CProjectStorage;

struct ProjectPath {
  int32_t family = 0;
  int32_t style = 0;
  int32_t item = 0;
};

// The organiser's record of a family: its Mac family ID and its name (the
// key by which families are found and sorted); the other fields are kept
// and copied for the export.
struct CFamilyInfo {
  int32_t kind = 0;
  int32_t familyId = 0;  // a 16-bit Mac family ID, sign-extended
  int32_t flags = 0;
  std::string note;
  int32_t index = -1;
  std::string familyName;
  std::string names[3];
  std::string comment;
  int32_t year = 2001;
  int32_t reserved = 0;

  void SetFamilyID(int16_t id) { familyId = id; }
  // Every field but the name, the kind and the family ID.
  void Update(const CFamilyInfo& from);
  void SetName(const char* name) { familyName = name ? name : ""; }
};

// The record of a style; only the style bits are read here.
struct CStyleInfo {
  int32_t styleBits = 0;  // QuickDraw style: 1 bold, 2 italic, 4 underline ...
  std::string texts[7] = {"", "Medium", "Normal", "", "", "", ""};
  int32_t weightClass = 1, widthClass = 0;
  std::string copyright, vendor = "TEWN";
  int32_t values[6] = {};
  uint32_t codePages[2] = {};
};

// One font of the organiser.
class CFontEntry {
 public:
  explicit CFontEntry(CProjectStorage* owner) : owner_(owner) {}

  // The same font: equal kind flags and, for open fonts, the same open font
  // (outlines) or size (strikes); else the same linked file or resource key.
  bool IsSameFont(const CFontEntry& other) const;
  // The name, "N (linked to file: F)" for a linked outline, "12, N" for a
  // 12-point strike.
  const std::string& GetDisplayText() const;
  std::unique_ptr<CFontEntry> Clone() const;
  // The second name, else the name.
  const std::string& GetFamilyName() const { return secondName.empty() ? name : secondName; }
  void SetPath(const std::string& path) { filePath = path; }
  // The path's folder joined with `fileName`.
  void SetLinkedFileName(const std::string& fileName);
  // The file name (with extension) of the linked path.
  std::string GetLinkedFileName() const;
  CProjectStorage* GetOwner() const { return owner_; }

  std::string name;
  std::string secondName;  // the PostScript name of an open font
  bool outline = false;
  bool linked = false;
  bool fromOpenFont = false;
  bool copied = false;
  const CMacFOND* sourceFond = nullptr;  // copies: the family they came from
  int32_t sourceStyle = 0;
  int32_t openFontIndex = -1;
  int32_t primary = 0;
  int32_t pointSize = 0;
  // Size, style and resource ID of the font in the suitcase it came from.
  int16_t keySize = 0, keyStyle = 0, keyId = 0;
  std::string filePath;

 private:
  mutable std::string display_;
  CProjectStorage* owner_;
};

// One place of a font in a style.
struct CProjectItem {
  CProjectStorage* owner = nullptr;
  CFontEntry* entry = nullptr;  // shared, never null, owned by the storage
  bool marked = false;          // removed by the next Purge
  bool ticked = false;
};

// The style name of QuickDraw style bits: "Plain", "Bold Italic",
// "Italic Others (0x100)".
std::string StyleNameFromBits(int32_t styleBits);

class CStyle {
 public:
  explicit CStyle(const CStyleInfo& info);
  // Puts the entry in comparator order, or answers the index of an item
  // (not marked) that holds the same font already. 1-based.
  int32_t AddEntry(CFontEntry* entry, bool ticked);
  int32_t CountItems(bool bitmapsOnly = false) const;
  bool IsTicked() const;
  CProjectItem* GetItemAt(int32_t i) const;
  CFontEntry* GetEntryAt(int32_t i) const { return GetItemAt(i)->entry; }

  CStyleInfo info;
  std::string name;
  bool expanded = false;
  std::vector<std::unique_ptr<CProjectItem>> items;
};

class CFamily {
 public:
  CFamily(const CFamilyInfo& info, std::unique_ptr<CMacFOND> fond);

  int32_t FindStyle(int32_t styleBits) const;
  int32_t FindOrAddStyle(const CStyleInfo& info);
  void EnsureBasicStyles();
  // Items of one style (0: of every style), or only the strikes.
  int32_t CountFonts(int32_t style, bool bitmapsOnly = false) const;
  bool IsTicked() const;
  CStyle* GetStyleAt(int32_t i) const;
  int32_t GetStyleCount() const { return int32_t(styles.size()); }
  CProjectItem* GetItemAt(const ProjectPath& path) const { return GetStyleAt(path.style)->GetItemAt(path.item); }
  CFontEntry* GetEntryAt(const ProjectPath& path) const { return GetItemAt(path)->entry; }
  // Adds to the path's style and stores the item index in the path.
  void AddEntryToStyle(CFontEntry* entry, bool ticked, ProjectPath* path);

  std::unique_ptr<CMacFOND> fond;  // may be null
  CFamilyInfo info;
  bool expanded = false;
  // The family's name in the suitcase it was read from; empty for others.
  std::string startName;
  std::vector<std::unique_ptr<CStyle>> styles;
};

// A move or copy of rows: what (source path), how (mode) and where (the
// destination family and style, 0 for none).
struct MoveRequest {
  CProjectStorage* destination = nullptr;
  ProjectPath source;
  int32_t mode = 0;  // kMoveItems or kCopyItems
  int32_t family = 0;
  int32_t style = 0;
};
enum : int32_t { kMoveItems = 0, kCopyItems = 2 };

// MoveItems results.
enum : int32_t {
  kMoveDone = 0,
  kMoveOtherStorage = -1,  // the rows came from another organiser
  kMoveFontClosed = -2,    // a new family needs the font, which was closed
};

class CProjectStorage {
 public:
  CProjectStorage(const std::string& name, uint32_t fileType);
  ~CProjectStorage();
  CProjectStorage(const CProjectStorage&) = delete;
  CProjectStorage& operator=(const CProjectStorage&) = delete;

  int32_t FindFamily(const std::string& name) const;
  // The family of the record's name, made (with the family record adopted)
  // when there is none; a found family keeps its own record.
  int32_t AddFamily(const CFamilyInfo& info, std::unique_ptr<CMacFOND> fond);
  // Takes the entry over and puts it under the family and style; with
  // `update` the records of a found family and style are refreshed.
  ProjectPath AddFont(const CFamilyInfo& family, const CStyleInfo& style, std::unique_ptr<CFontEntry> entry,
                      bool ticked, bool update);
  int32_t FindOrAddStyle(int32_t family, const CStyleInfo& info);
  void EnsureBasicStyles();
  // Puts the families back in name order after their names changed.
  void Resort();
  int32_t CountFonts(const ProjectPath& path) const;
  bool IsTicked(const ProjectPath& path) const;
  bool FindEntry(const CFontEntry& entry, ProjectPath* path) const;
  void MarkForRemoval(const ProjectPath& path);
  void ExpandStylesWithFonts(const ProjectPath& path);
  // Deletes marked items and the families left empty: true when anything went.
  bool Purge();
  // kMoveDone, or a refusal (nothing moved past it); `why` names the font.
  int32_t MoveItems(CProjectStorage* source, const MoveRequest& request, std::string* why = nullptr);
  std::string GetName(const ProjectPath& path) const;

  int32_t GetFamilyCount() const { return int32_t(families_.size()); }
  CFamily* GetFamilyAt(int32_t i) const;
  CStyle* GetStyleAt(const ProjectPath& path) const { return GetFamilyAt(path.family)->GetStyleAt(path.style); }
  CProjectItem* GetItemAt(const ProjectPath& path) const { return GetStyleAt(path)->GetItemAt(path.item); }
  CFontEntry* GetEntryAt(const ProjectPath& path) const { return GetItemAt(path)->entry; }
  int32_t GetStyleCount(int32_t family) const;
  // Adds a taken-over entry to the path's style; the item index goes into the path.
  void AddEntryAt(std::unique_ptr<CFontEntry> entry, bool ticked, ProjectPath* path);
  // Takes an entry over without placing it (entries outlive their items).
  CFontEntry* Adopt(std::unique_ptr<CFontEntry> entry);
  void DeleteAll();

  // The Mac family ID of an open font: false when no font has that index.
  std::function<bool(int32_t openIndex, int16_t* familyId)> openFontFamilyId;

  std::string name;
  uint32_t fileType;
  std::string rootName;

 private:
  int32_t MoveItem(CFamily* family, CStyle* style, CProjectItem* item, const MoveRequest& request, CFamily* toFamily,
                   CStyle* toStyle, std::string* why);
  int32_t IndexOf(const CFamily* family) const;
  std::vector<std::unique_ptr<CFamily>> families_;
  std::vector<std::unique_ptr<CFontEntry>> entries_;
};

// The kit's assertion failure, thrown for an index outside 1 to the count.
inline constexpr int32_t kOrganiserAssert = 0x61737274;  // 'asrt'
