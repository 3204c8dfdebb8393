/*
 * Turns the numeric result of an open or generate call into a string key, and a key plus optional
 * detail into one message. Each procedure has its own switch because their codes overlap: -1 is
 * kOpenNoKind for one and kGenerateNoFont for the other.
 */
#include "formats/fontlist/file_results.h"

#include <string>

#include "base/error_texts.h"

const char* OpenResultKey(int code) {
  switch (code) {
    case 0:
    // A handled open shares the empty key with success; FailureText would turn that key into the
    // unexpected-error text, so test for it first.
    case kOpenHandled:
      return "";
    case kOpenNoKind:
      return "IDSD_UNKNOWN_KIND";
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

const char* ResultText(const char* key) { return vx::ResultKeyText(key); }

std::string FailureText(const char* key, const std::string& detail) {
  std::string text = ResultText(key && *key ? key : "IDSE_STRANGEERROR");
  if (detail.empty()) return text;
  // The closing period gives way to the colon: "Cannot read." with the detail "no data" becomes
  // "Cannot read: no data."
  if (!text.empty() && text.back() == '.') text.pop_back();
  text += ": " + detail;
  // A detail ending in a period gets no second one; back() is valid even for an empty key text,
  // since ": " was just appended.
  if (text.back() != '.') text += '.';
  return text;
}
