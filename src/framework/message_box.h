// CMessageBox: the program's modal alert, built in code on AFXDialog: a
// text, an optional caption, an icon and one to three push buttons chosen by
// a Windows-style style word, answering a result code of the framework's
// set. Reached through the free functions below with texts or string keys.
#pragma once

#include <cstdint>
#include <string>

#include "framework/dialogs.h"
#include "platform/carbon/icon_refs.h"

// Style word: button set in bits 0-3, icon in bits 4-7, default button in
// bits 8-9.
enum : int32_t {
  MB_OK = 0,
  MB_OKCANCEL = 1,
  MB_ABORTRETRYIGNORE = 2,
  MB_YESNOCANCEL = 3,
  MB_YESNO = 4,
  MB_RETRYCANCEL = 5,
  MB_ICONSTOP = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
};
// Result codes.
enum : int32_t {
  IDOK = 900,
  IDCANCEL = 901,
  IDFORALL = 3,
  IDABORT = 4,
  IDRETRY = 5,
  IDIGNORE = 6,
  IDYES = 7,
  IDNO = 8,
  IDCLOSE = 9,
  IDHELP = 10,
};

class CMessageBox : public AFXDialog {
 public:
  // The text and caption are copied: the caller's may go at once.
  CMessageBox(AFXHost* owner, const char* text, const char* caption, int32_t style);
  ~CMessageBox() override;

  // Creates the box (a null text is ""), runs it, deletes it; the result.
  static int Show(AFXHost* owner, const char* text, const char* caption, int32_t style);

  int OnCreate(LPARAM lParam) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnKeyDown(uint32_t keyCode, uint32_t repeat, uint32_t modifiers) override;
  void DoDataExchange(CDataExchange* dx) override;
  int DoModal() override;
  int OnInitDialog() override;
  virtual void OnButton501() { EndDialog(501); }
  virtual void OnButton502() { EndDialog(502); }
  virtual void OnButton503() { EndDialog(503); }
  virtual void Draw();

  int32_t ButtonSet() const { return style_ & 0xF; }
  OSType IconType() const { return iconType_; }
  const Rect& TextRect() const { return textRect_; }
  const Rect& WindowRect() const { return windowRect_; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  std::string caption_;
  int32_t style_;
  Rect textRect_{};
  Rect windowRect_{};
  AFXHost buttons_[3];
  IconRef icon_ = nullptr;
  OSType iconType_ = 0;
};

// The localised label of a result code (string table "AFX"), in one shared
// buffer that the next call overwrites.
const char* GetButtonText(int32_t result);

int MessageBoxWithCaption(const char* text, const char* caption, int32_t style);
// The caption is the text of the string key; none for null.
int MessageBoxWithCaptionID(AFXHost* owner, const char* text, const char* captionKey, int32_t style);
int AfxMessageBox(const char* text, int32_t style = MB_OK);
// Texts from string keys of the default table; no caption for null.
int MessageBoxFromIDs(AFXHost* owner, const char* textKey, const char* captionKey, int32_t style);
int AfxMessageBoxID(const char* textKey, int32_t style = MB_OK);
