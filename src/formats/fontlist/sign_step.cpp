// The signing step of generation: the preferences name the certificate,
// the key and whether to time-stamp; the password is kept in memory only
// (or asked for) and wiped after use.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>

#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "formats/sfnt/name_table.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "signing/sign_font.h"

namespace {

// The name a signature carries: the font's full name, menu name or
// family name, else "Untitled", at most 31 characters.
std::u32string SignatureName(const FONT* font) {
  const char* name = nullptr;
  for (const char* candidate : {font->info.full_name, font->info.menu_name, font->info.family_name})
    if (!name && candidate && *candidate) name = candidate;
  if (!name) name = "Untitled";
  char32_t wide[32] = {};
  if (vx::ConvertToWideString(wide, name, 32, true) == 0) vx::ConvertToWideString(wide, name, 32, false);
  return std::u32string(wide);
}

void Show(const char* key, const char* text) {
  if (OpenQuestions().showSigningMessage) OpenQuestions().showSigningMessage(key, text);
}

}  // namespace

int OPENFONTLIST::SignFont(FONT* font, const char* input, const char* output) {
  const OPTIONS* options = &Preferences();
  if (!font || !options->DSIG_Use) return -1;
  std::array<char, OPTIONS::kPasswordSize> password{};
  std::memcpy(password.data(), options->DSIG_Password, password.size());
  password.back() = 0;
  struct Wipe {
    std::array<char, OPTIONS::kPasswordSize>& bytes;
    ~Wipe() { explicit_bzero(bytes.data(), bytes.size()); }
  } wipe{password};
  if (!password[0] && interactive && OpenQuestions().askSigningPassword) {
    if (!OpenQuestions().askSigningPassword(options->DSIG_KeyPath, password.data(), password.size())) return -1;
    password.back() = 0;
  }
  std::u32string name = SignatureName(font);
  const char* link = font->info.vendor_url && *font->info.vendor_url ? font->info.vendor_url : nullptr;
  const char* timeStamp =
      options->DSIG_TimeStamp && options->DSIG_TimeStampURL[0] ? options->DSIG_TimeStampURL : nullptr;
  vx::SIGNING_REPORT report;
  int result = vx::SignFontFile(input, output, options->DSIG_SertPath, options->DSIG_KeyPath, password.data(), 1, 0,
                                name.c_str(), link, timeStamp, &report);
  if (result != 0) {
    const char* key = vx::SignResultKey(result);
    Show(key, vx::SignResultText(key));
    return result;
  }
  for (const std::string& warning : report.warnings) Show("", warning.c_str());
  if (timeStamp && !report.timeStamped)
    Show("", ("The font was signed without a time stamp: " + report.timeStampProblem + ".").c_str());
  return 0;
}

int OPENFONTLIST::SignGeneratedFont(FONT* font, const char* path) {
  if (!font || !path || !Preferences().DSIG_Use) return -1;
  // A private temporary file beside the font, never a fixed name.
  std::string temp = std::string(path) + ".~dsXXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    const char* key = vx::SignResultKey(vx::kSignCannotWriteOutput);
    Show(key, vx::SignResultText(key));
    return vx::kSignCannotWriteOutput;
  }
  close(fd);
  int result = SignFont(font, path, temp.c_str());
  struct stat info {};
  if (result == 0 && stat(path, &info) == 0) chmod(temp.c_str(), info.st_mode & 07777);
  if (result == 0 && rename(temp.c_str(), path) != 0) {
    result = vx::kSignCannotWriteOutput;
    const char* key = vx::SignResultKey(result);
    Show(key, vx::SignResultText(key));
  }
  if (result != 0) unlink(temp.c_str());
  return result;
}
