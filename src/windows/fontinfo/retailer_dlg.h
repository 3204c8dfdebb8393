// The lookup of a family name at an online font retailer: the fonts whose
// names contain it, a sample of the chosen one drawn by the retailer, and
// the retailer's page of that font. The retailer's address is a setting
// ("RetailerAddress" in section "Options", empty by default: then nothing
// is sent); only secure (https) addresses are asked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ref_string.h"
#include "controls/lists/list_box.h"
#include "framework/afx_host.h"
#include "framework/dialogs.h"
#include "signing/http_post.h"

class CPixMap;

// Shows one picture at its own size, or a line saying none is loaded.
class CPixMapPreviewCtrl : public AFXHost {
 public:
  CPixMapPreviewCtrl();
  ~CPixMapPreviewCtrl() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // The new picture (or none) replaces the old one.
  void SetPixMap(std::unique_ptr<CPixMap> pixMap);
  const CPixMap* GetPixMap() const { return pixMap_.get(); }

 private:
  void OnDraw();
  std::unique_ptr<CPixMap> pixMap_;
};

// One font of the retailer's list.
struct RETAILERFONT {
  std::string handle;  // digits only
  std::string type;    // "TT" or "PS"
  std::string name;
};

// The fonts of a list answer: a count, then an id, a name and a type for
// each font, all separated by commas. An answer that does not begin with
// a count gives no font (and `why`); rows whose id is not a number are
// dropped, and only complete rows count.
std::vector<RETAILERFONT> ParseRetailerList(const std::string& answer, std::string* why = nullptr);
// A query value: spaces as plus signs, letters, digits and "-._~" as they
// are, everything else percent-encoded; `dropHigh` leaves out bytes above
// 127 first.
std::string RetailerQueryValue(const std::string& text, bool dropHigh = false);
// The retailer's address as set, "" when none is set.
std::string RetailerSiteAddress();

class CRetailerDlg : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 417;
  explicit CRetailerDlg(AFXHost* parent);
  ~CRetailerDlg() override;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;

  void FindFonts();
  void ShowSample();
  void Visit();

  CRefString visitUrl;
  CRefString sampleText = "The quick brown fox jumps over the lazy dog";
  CRefString searchText;
  CRefString chosenName;
  // What the last lookup ended with ("" after a good one).
  CRefString status;
  // The retailer's address (from the setting when the dialog is made).
  std::string siteAddress;
  // The bounds of the requests: lists up to 1 MB, images up to 4 MB.
  vx::HTTP_LIMITS listLimits, imageLimits;
  std::vector<RETAILERFONT> fonts;
  CPixMapPreviewCtrl* preview = nullptr;

 private:
  // "" when the site address may be asked, else why not.
  std::string CheckSite() const;
  void SetStatus(const std::string& text);
  // The answer of one request, or "" with the status set.
  bool Fetch(const std::string& address, const char* accept, const vx::HTTP_LIMITS& limits, std::string& body);

  CListCtrl resultList_;
  std::unique_ptr<CPixMapPreviewCtrl> previewOwned_;
  bool bound_ = false;
};
