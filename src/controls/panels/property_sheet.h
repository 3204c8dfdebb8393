// Property sheets: CPropertySheet shows one of its CPropertyPage dialogs at
// a time inside its panel view (pane 9002), chosen with the page pop-up
// (9001) or the previous and next buttons (9006, 9007), with OK and Apply
// (9004) over all pages. CIconTable: a one-row table of icons cut from one
// picture sheet. AFXLocalToolbarDialog: the base of a window's local
// toolbar dialog. ExpandPath and OpenDocumentWithApp open a document with
// a chosen application.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/dialogs.h"
#include "platform/kit/tables/l_small_icon_table.h"
#include "platform/qd/picture.h"

class CPropertySheet;

class CPropertyPage : public AFXDialog {
 public:
  CPropertyPage(int32_t templateId, AFXHost* parent = nullptr);

  // Asks the sheet to apply all its pages (true without a sheet).
  virtual bool ApplyAllPages();
  virtual void RefreshAllPages();
  virtual bool OnSetActive() { return true; }
  virtual bool OnKillActive() { return true; }
  virtual bool OnQuery() { return true; }
  virtual void OnApply() {}
  virtual void OnRefresh() {}
  // Stores the flag and passes it on to the sheet.
  virtual void SetModified(bool modified);
  bool IsModified() const { return modified_; }
  // Reading the controls marks the page modified.
  int UpdateData(bool save) override;
  int OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  std::string caption;
  CPropertySheet* sheet = nullptr;

 private:
  bool modified_ = false;
};

class CPropertySheet : public AFXDialog {
 public:
  static constexpr int32_t kPagePopup = 9001;
  static constexpr int32_t kPagePanel = 9002;
  static constexpr int32_t kApply = 9004;
  static constexpr int32_t kPrevious = 9006;
  static constexpr int32_t kNext = 9007;

  // `firstPage` is 1-based; 0 opens the first page.
  CPropertySheet(int32_t templateId, const char* caption, AFXHost* parent, int32_t firstPage = 0);

  // Links the page and appends it; an open sheet builds it at once.
  void AddPage(CPropertyPage* page);
  int32_t GetPageCount() const { return int32_t(pages_.size()); }
  CPropertyPage* GetPage(int32_t index) const;  // 1-based
  int32_t GetActiveIndex() const { return current_; }
  // Clamps the index to 1..count; false when that page is shown already.
  bool SetActivePage(int32_t index);
  virtual void OnPageChanged(int32_t) {}
  virtual void OnHook9002() {}
  virtual void OnHook9003() {}
  // Every page reads its controls and applies.
  virtual void ApplyAll();
  // Every page refreshes, writes its controls and is unmodified again.
  virtual void RefreshAll();
  virtual void SetModified(bool modified);
  bool IsModified() const { return modified_; }

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  void BuildPage(CPropertyPage* page);
  std::vector<CPropertyPage*> pages_;
  std::string caption_;
  int32_t firstPage_;
  int32_t current_ = 0;
  bool open_ = false;
  bool modified_ = false;
};

class CIconTable : public LSmallIconTable {
 public:
  CIconTable(const SPaneInfo& pane, const SViewInfo& view);
  // The small icon table's fields.
  explicit CIconTable(LStream* stream);

  void SetIconColumnWidth(int16_t width);
  void SetIconRowHeight(int16_t height);
  void SetIconPicture(PicHandle picture);
  // One cell per icon of the sheet.
  void SetIconCount(int32_t count);
  // Selects the cell of the icon (0-based).
  void SelectIcon(int32_t index);
  // The selected icon (0-based), -1 for none.
  int32_t GetValue() const override;
  // Where the icon of a table column lies in the sheet: rows of 4 icons.
  Rect IconSourceRect(TableIndexT col) const;

 protected:
  void DrawCell(const STableCell& cell, const Rect& rect) override;
  void ClickSelf(const SMouseDownEvent& event) override;
  void DrawSelf() override;

 private:
  int16_t cellWidth_ = 32;
  int16_t cellHeight_ = 32;
  PicHandle sheet_ = nullptr;
};

class AFXLocalToolbarDialog : public AFXDialog {
 public:
  using AFXDialog::AFXDialog;
  // A button-down reaches OnLButtonDown with the point's halves exchanged
  // (vertical in the low half).
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnLButtonDown(WPARAM, LPARAM) {}
};

// The first match of a pattern, with "~" expanded (glob, no shell); none
// when nothing matches.
std::optional<std::string> ExpandPath(const char* pattern);
// Starts the application with the document (both expanded; no shell) and
// does not wait for it: 0 when it started, else non-zero (fnfErr when a
// path matches nothing).
int32_t OpenDocumentWithApp(const char* application, const char* document);
