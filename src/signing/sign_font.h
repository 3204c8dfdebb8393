// Signing a generated TrueType or OpenType font: reads the signer's
// certificate and PVK key, hashes the font as laid out without a DSIG
// table, builds the PKCS #7 signature, has it time-stamped when asked and
// writes the font again with a DSIG table holding it. The output appears
// only once it is complete; on any failure nothing is written there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "signing/openssl_library.h"

namespace vx {

// Results of SignFontFile.
enum : int32_t {
  kSignOk = 0,
  kSignUnrecognized = -2,
  kSignCannotOpenInput = -3,
  kSignCannotWriteOutput = -4,
  kSignBrokenFont = -5,
  kSignCannotOpenCertificate = -6,
  kSignInvalidCertificate = -7,
  kSignCannotOpenKey = -8,
  kSignInvalidKey = -9,
  kSignWrongPassword = -10,
  kSignKeyMismatch = -11,
  kSignBadParameter = -12,
  kSignDigestFailed = -22,
  kSignSignedDataFailed = -23,
  kSignCryptoUnavailable = kCryptoUnavailable,  // OpenSSL's libcrypto cannot be loaded
};

// What the signing noticed besides its result: warnings about the
// certificate and the key, and how the time stamp went.
struct SIGNING_REPORT {
  std::vector<std::string> warnings;
  bool timeStamped = false;
  // Why the font carries no time stamp although one was asked for.
  std::string timeStampProblem;
};

// The limits of the time-stamp exchange.
struct TIMESTAMP_LIMITS {
  int32_t timeoutMs = 30000;
  int32_t maxReply = 1 << 20;
  int32_t maxRedirects = 3;
};

// description: the signature's name (wide characters) or null; link: an
// address shown with it or null; timeStampUrl: null for no time stamp.
int32_t SignFontFile(const char* inputPath, const char* outputPath, const char* certificatePath, const char* keyPath,
                     const char* password, int32_t useSha1, int32_t statementKind, const char32_t* description,
                     const char* link, const char* timeStampUrl, SIGNING_REPORT* report = nullptr,
                     const TIMESTAMP_LIMITS& limits = TIMESTAMP_LIMITS());

// The message key of a result ("" for success) and its English text.
const char* SignResultKey(int32_t result);
const char* SignResultText(const char* key);

}  // namespace vx
