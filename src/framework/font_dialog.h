// The program's font chooser and two panes that go with it. CFontDialog
// shows the installed font families and their faces (the installed-font
// list over fontconfig), the standard sizes and a size field, with a live
// preview, and works on the caller's font record: on OK the family (as the
// record's face name), style and size go back into it. CFontCaption draws
// its text in one font and size; CDynHeightStaticText grows or shrinks to
// its wrapped text and moves the panes below it along.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/dialogs.h"
#include "framework/text_list.h"
#include "graphics/gdi_objects.h"
#include "platform/kit/controls.h"
#include "platform/kit/tables/l_table_view.h"
#include "platform/typeservices/type_services.h"

struct FIEFontList;

// Draws its text in one installed font at one size (class 'CFct').
class CFontCaption : public LPane {
 public:
  explicit CFontCaption(const SPaneInfo& info);
  explicit CFontCaption(LStream* stream);
  ~CFontCaption() override;
  // Layouts name it as pane class 'CFct' once this ran.
  static void RegisterPaneClass();
  // Stores the font and size in the style (tags 261 and 262) and redraws.
  void SetFont(ATSUFontID font, int32_t size);
  void SetText(const std::string& utf8) override;
  std::string GetText() const override { return text_; }
  ATSUFontID GetFontID() const { return font_; }
  int32_t GetSize() const { return size_; }

 protected:
  void DrawSelf() override;

 private:
  ATSUStyle style_ = nullptr;
  ATSUFontID font_ = 0;
  int32_t size_ = 0;
  std::string text_;
};

// A static text that fits its height to its text wrapped to its width; the
// panes below it and its enclosing view or window move and grow along.
class CDynHeightStaticText : public LStaticText {
 public:
  using LStaticText::LStaticText;
  // Line feeds become carriage returns; at most 255 bytes.
  void SetText(const std::string& utf8) override;
};

class CFontDialog : public AFXDialog {
 public:
  static constexpr int32_t kFamilyList = 7;
  static constexpr int32_t kFaceList = 8;
  static constexpr int32_t kSizeList = 9;
  static constexpr int32_t kSizeField = 13;
  static constexpr int32_t kPreview = 15;
  CFontDialog(LOGFONT* record, uint32_t flags = 0, AFXHost* parent = nullptr);
  ~CFontDialog() override;

  // Refreshes the font list, runs the dialog and on OK writes the choice
  // into the record; the dialog's result.
  int DoModal() override;
  const char* GetFaceName() const { return record_ ? record_->lfFaceName : ""; }
  int32_t GetSizeTenths() const { return record_ ? record_->lfHeight : 0; }

  // The one installed-font list: filled or refreshed (the main window shows
  // a status text meanwhile), and deleted.
  static FIEFontList* CacheFontList();
  static void ReleaseFontList();
  // The list while it is held (null before the first fill and after the
  // release).
  static FIEFontList* GetFontList();

  int OnCreate(LPARAM lParam) override;
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  static const std::vector<int32_t>& StandardSizes();
  ATSUFontID GetFontID() const { return font_; }
  int16_t GetFamily() const { return family_; }
  int16_t GetStyle() const { return style_; }
  int32_t GetSize() const { return size_; }
  int32_t GetFamilyIndex() const { return familyIndex_; }
  int32_t GetFaceIndex() const { return faceIndex_; }
  int32_t GetSizeIndex() const { return sizeIndex_; }

 private:
  CTextList* List(int32_t id);
  void FillFaces(int32_t family);
  void ShowValues();
  void UpdatePreview();

  LOGFONT* record_;
  uint32_t flags_;
  ATSUFontID font_ = 0;
  int16_t family_ = 0;
  int16_t style_ = 0;
  int32_t size_ = 0;
  int32_t sizeIndex_ = -1;
  int32_t familyIndex_ = -1;
  int32_t faceIndex_ = -1;
};
