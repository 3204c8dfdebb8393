#include "formats/fontlist/file_results.h"

#include <cstring>
#include <string>

const char* OpenResultKey(int code) {
  switch (code) {
    case 0:
    case kOpenNoKind:
    case kOpenHandled:
      return "";
    case kOpenFileError:
      return "IDSE_FILEERROR";
    case kOpenNativeError:
      return "IDSE_KZDERROR";
    case kOpenType1Error:
      return "IDSE_T1ERROR";
    case kOpenCidError:
      return "IDSE_CIDERROR";
    case kOpenSfntError:
      return "IDSE_TTERROR";
    case kOpenIntermediateMasters:
      return "IDSE_INTERMEDIATEMASTERS";
    case kOpenNoCid:
      return "IDSD_NO_CID";
    case kOpenNoTtc:
      return "IDSD_NO_TTC";
    case kOpenIkError:
      return "IDSD_IKARUSERROR";
    case kOpenInkvaleError:
      return "IDSD_IKVERROR";
    case kNotSupported:
      return "IDSE_NOTSUPPORTED";
    default:
      return "IDSE_STRANGEERROR";
  }
}

const char* GenerateResultKey(int code) {
  switch (code) {
    case 0:
      return "";
    case kGenerateNoFont:
      return "IDSD_NO_FONT";
    case kGenerateCancelled:
      return "IDSD_CANCELLED";
    case kGenerateBadPath:
      return "IDSD_INVALID_PATH";
    case kNotSupported:
      return "IDSE_NOTSUPPORTED";
    case kGenerateFailed:
      return "IDSD_GENERATE_FAILED";
    default:
      return "IDSE_STRANGEERROR";
  }
}

const char* ResultText(const char* key) {
  static const struct {
    const char* key;
    const char* text;
  } kTexts[] = {
      {"IDSE_FILEERROR", "The file cannot be opened for reading."},
      {"IDSE_KZDERROR", "The native document is damaged or is not a native document."},
      {"IDSE_T1ERROR", "The Type 1 font cannot be read."},
      {"IDSE_CIDERROR", "The CID-keyed font cannot be read."},
      {"IDSE_TTERROR", "The TrueType or OpenType font cannot be read."},
      {"IDSE_INTERMEDIATEMASTERS", "Multiple-master fonts with intermediate masters cannot be read."},
      {"IDSD_NO_CID", "CID-keyed fonts are not supported."},
      {"IDSD_NO_TTC", "TrueType collections are not supported."},
      {"IDSD_IKARUSERROR", "The outline font file cannot be read."},
      {"IDSD_IKVERROR", "The Inkvale database cannot be read."},
      {"IDSE_NOTSUPPORTED", "This file format is not supported."},
      {"IDSE_STRANGEERROR", "An unexpected error occurred."},
      {"IDSD_NO_FONT", "There is no font to write."},
      {"IDSD_CANCELLED", "Cancelled."},
      {"IDSD_INVALID_PATH", "The folder does not exist, or the file cannot be written."},
      {"IDSD_GENERATE_FAILED", "The output file was left as it was; the font could not be written."},
      {"IDSD_UNKNOWN_KIND", "The kind of the file is not known."},
  };
  for (const auto& t : kTexts)
    if (std::strcmp(t.key, key) == 0) return t.text;
  return key;
}

std::string FailureText(const char* key, const std::string& detail) {
  std::string text = ResultText(key && *key ? key : "IDSE_STRANGEERROR");
  if (detail.empty()) return text;
  if (!text.empty() && text.back() == '.') text.pop_back();
  text += ": " + detail;
  if (text.back() != '.') text += '.';
  return text;
}
