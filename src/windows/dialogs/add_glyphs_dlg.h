// CAddGlyph: Add Glyphs. The person types glyph names (or loads them from a
// list file) and sees at once the glyphs the font's generator makes of
// them in a preview; OK hands the list to the main frame, which adds them.
// CHelpMessageDlg: the help panel of its "?" button, closed by any key or
// click.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/dialogs/font_command_dialog.h"
#include "app/dialogs/glyph_list_dialog.h"

class CFontPreview;
class FONT;

class CAddGlyph : public CFontCommandDialog {
 public:
  enum : int32_t {
    kTemplate = 27458,
    kListField = 27480,
    kSuffixField = 27481,
    kOutlinesBox = 1970,
    kRightToLeftBox = 2294,
    kReplaceBox = 1706,
    kMarkBox = 4,
    kDropCodesBox = 6,
    kOpenList = 2096,
    kHelp = 2097,
    kPreviewPlace = 1674,
    kPreview = 2003,
  };
  // The preview shows at most this many glyphs; a list file gives at most
  // kMaxListLines lines of at most kMaxLineBytes bytes each.
  static constexpr int32_t kMaxShown = 512;
  static constexpr int32_t kMaxListLines = 10000;
  static constexpr int32_t kMaxLineBytes = 1024;

  explicit CAddGlyph(AFXHost* parent);
  ~CAddGlyph() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;

  virtual void OnOpenList();
  virtual void OnHelp();
  virtual void OnListChanged();
  // The list becomes the file's non-empty lines, each ended by CR LF;
  // false (the list unchanged) when the file does not open.
  bool ReadListFile(const std::string& path);
  // The working font's glyphs become those the list makes.
  void RebuildPreview();

  const FONT* WorkingFont() const { return working_.get(); }
  const CFontPreview* Preview() const { return preview_.get(); }

  FONT* source = nullptr;  // not owned
  std::string list;
  std::string suffix;
  // Starts as AddGlyphOptions(); OK stores it back.
  ADDGLYPHOPTIONS options;

 private:
  std::unique_ptr<FONT> working_;
  std::unique_ptr<CFontPreview> preview_;
};

class CHelpMessageDlg : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 28418;
  explicit CHelpMessageDlg(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnInitDialog() override;
  virtual void OnKeyDown();
  virtual void OnClick();
};

// Add Glyphs for the main frame (FrameDialogKind::kAddGlyphs).
void RegisterAddGlyphsDialog();
