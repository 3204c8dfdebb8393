// CRenameGlyph: a new name and new Unicode values for one glyph of a font,
// applied by the dialog itself. The name can be made from the values and
// the values from the name through the glyph-name table; the new name can
// be carried into the font's glyph classes and its feature code (whole
// names only); a button applies and steps to the previous glyph. A name or
// value another glyph has keeps OK off unless Replace is on (that glyph then
// takes a unique variant of the name, or, with Keep Conflicts off, the
// values leave it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs/font_command_dialog.h"

class FONT;

// The Unicode values of a text of hexadecimal numbers separated by blanks,
// commas or semicolons ("0041 00C1"); false when an entry is no value.
bool ParseUnicodeList(const std::string& text, std::vector<uint32_t>& values);

// Renames a glyph of the font and sets its values (FONT::RenameGlyph with
// `flags`), rebuilds the cell map, and with `inClasses` / `inFeatures`
// replaces the old name as a whole name in the class definitions / the
// feature code. False when there is no such glyph.
bool RenameGlyphEverywhere(FONT* font, int32_t glyph, const std::string& name, const std::vector<uint32_t>& values,
                           unsigned flags, bool inClasses, bool inFeatures);

class CRenameGlyph : public CFontCommandDialog {
 public:
  enum : int32_t {
    kNameField = 27510,
    kUnicodeField = 27511,
    kOldName = 1523,
    kReplace = 1581,
    kKeepConflicts = 1582,
    kGenerateName = 1583,
    kGenerateUnicode = 1584,
    kApplyAndPrevious = 1596,
    kInClasses = 1969,
    kInFeatures = 1970,
  };
  // Kept for the program's run, not stored.
  struct Remembered {
    int32_t keepConflicts = 1;
    int32_t replace = 0;
    int32_t inClasses = 0;
    int32_t inFeatures = 0;
  };
  static Remembered& Choices();

  explicit CRenameGlyph(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  virtual void OnNameChanged();
  virtual void OnGenerateName();
  virtual void OnGenerateUnicode();
  virtual void OnReplaceChanged();
  virtual void OnUnicodeChanged();
  virtual void OnApplyAndPrevious();

  // Whether OK may apply what the fields hold (OK is enabled so).
  bool Validate();

  FONT* font = nullptr;  // not owned
  int32_t glyph = -1;
  int32_t fontIndex = -1;  // told of each change made by apply-and-previous
  std::string name;
  std::string unicodes;

 private:
  void LoadGlyph();
  bool Apply();
  std::string oldName_;
};
