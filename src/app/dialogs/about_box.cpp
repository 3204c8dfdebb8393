// The About box and the run-time versions of the libraries.
#include "app/dialogs/about_box.h"

#include <SDL.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <harfbuzz/hb.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>

#include "app/dialogs/app_dialogs_state.h"
#include "build_info.h"
#include "platform/bundle.h"
#include "platform/platform_info.h"
#include "platform/qd/font_engine.h"
#include "signing/openssl_library.h"

namespace {

// A reference into the shared record, so additions made at any time show the next time the box
// opens, and ResetAppDialogsState empties the list.
std::vector<std::pair<std::string, std::string>>& Added() { return TheAppDialogsState().aboutLibraries; }

std::string AboutText(const char* key) { return vx::BundleCopyLocalizedString(key, key, "AFX"); }

std::string FreeTypeVersion() {
  FT_Int major = 0, minor = 0, patch = 0;
  // Without a FreeType library handle the three numbers keep their zeros and the text is "0.0.0".
  if (FT_Library lib = qd_fonts::Library()) FT_Library_Version(lib, &major, &minor, &patch);
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d.%d", major, minor, patch);
  return text;
}

std::string SdlVersion() {
  SDL_version v;
  SDL_GetVersion(&v);
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d.%d", v.major, v.minor, v.patch);
  return text;
}

// OpenSSL's text is "OpenSSL 3.0.11 19 Sep 2023": the number alone. The
// library is loaded only now (signing loads it too).
std::string OpenSSLVersion() {
  const vx::CRYPTO_FUNCTIONS* crypto = vx::LoadCrypto();
  if (!crypto) return "not available";
  std::string text = crypto->OpenSSL_version(OPENSSL_VERSION);
  size_t space = text.find(' ');
  // For the text above, this cut leaves "3.0.11 19 Sep 2023" and the next one "3.0.11". A text
  // without a space passes through both steps whole.
  if (space != std::string::npos) text = text.substr(space + 1);
  space = text.find(' ');
  return space == std::string::npos ? text : text.substr(0, space);
}

}  // namespace

// Builds the list afresh on each call, so every version is asked for at that moment. The order
// here is the order of the rows in the box.
std::vector<std::pair<std::string, std::string>> AboutBoxLibraries() {
  std::vector<std::pair<std::string, std::string>> out = {
      {"FreeType", FreeTypeVersion()},
      {"HarfBuzz", hb_version_string()},
      {"Cairo", cairo_version_string()},
      {"SDL2", SdlVersion()},
  };
  out.insert(out.end(), Added().begin(), Added().end());
  out.push_back({"OpenSSL", OpenSSLVersion()});
  out.push_back({"zlib", zlibVersion()});
  out.push_back({"libpng", png_get_libpng_ver(nullptr)});
  return out;
}

void AddAboutBoxLibrary(const std::string& name, const std::string& version) {
  // Names are compared exactly, case included. Adding a known name again replaces its version and
  // keeps its place, so a name never takes two rows.
  for (auto& [known, text] : Added())
    if (known == name) {
      text = version;
      return;
    }
  Added().push_back({name, version});
}

CAboutBox::CAboutBox(AFXHost* parent) : AFXDialog(kAboutBoxID, parent) {}

int CAboutBox::OnInitDialog() {
  int r = AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  // Both roles name button 900, since this box has nothing to cancel.
  SetButtonRole(2, 900);
  SetDlgItemText(kName, "Veltrax");
  char version[160];
  // The localized text is itself the printf format, so each translation must take the version and
  // then the platform name, in that order. Output longer than 159 characters is cut.
  std::snprintf(version, sizeof version, AboutText("AFX_ABOUT_VERSION").c_str(), VX_VERSION, vx::PlatformName());
  SetDlgItemText(kVersion, version);
  const auto libraries = AboutBoxLibraries();
  // The seven fixed entries and one added library fill all eight rows. With fewer entries the
  // leftover panes are set to empty text.
  for (int32_t row = 0; row < kLibraryRows; ++row) {
    const bool shown = size_t(row) < libraries.size();
    // Each row owns two neighbouring pane numbers: row 0 uses 10 and 11, row 7 uses 24 and 25.
    SetDlgItemText(kFirstLibrary + 2 * row, shown ? libraries[size_t(row)].first.c_str() : "");
    SetDlgItemText(kFirstLibrary + 2 * row + 1, shown ? libraries[size_t(row)].second.c_str() : "");
  }
  return r;
}
