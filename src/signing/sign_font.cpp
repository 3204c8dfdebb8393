/*
 * Signs a font under the control of SignFontFile: certificates and private key are read first,
 * then the font is laid out in memory without its DSIG table and digested, and the finished
 * signature goes back into the same font object, which is laid out a second time for the output.
 * The helpers before it find the certificate file's format by trying the known ones in turn. An
 * `error` thrown while signing is caught there and turned into a result code. SignResultKey maps
 * such a code to a message key, and SignResultText maps the key to an English sentence.
 */
#include "signing/sign_font.h"

#include <fcntl.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string_view>

#include "formats/sfnt/ttf_file.h"
#include "platform/safe_file.h"
#include "signing/ber_decoder.h"
#include "signing/dsig_table.h"
#include "signing/indirect_data.h"
#include "signing/pkcs7.h"
#include "signing/pvk_key.h"
#include "signing/signer_info.h"
#include "signing/streams.h"
#include "signing/time_stamp.h"

namespace vx {

namespace {

using CertificateList = std::vector<CountedRef<PKCS7_certificate>>;

const char kPemBegin[] = "-----BEGIN CERTIFICATE-----";
// The length of kPemBegin without its terminating zero; the two must change together.
constexpr int32_t kPemBeginLength = 27;

// One attempt at the certificate file: `how` picks the text form (0 DER,
// 1 PEM, 2 base64, 3 base64 of 16-bit characters), `chain` a PKCS #7
// SignedData instead of one certificate.
bool TryCertificates(const std::string& path, int how, bool chain, CertificateList& list) {
  // A decoding failure means only that this form does not fit, so an `error` becomes false and
  // LoadCertificates goes on to the next form. Other exceptions, such as std::bad_alloc, pass
  // through to SignFontFile.
  try {
    FileStream file;
    file.Open(path);
    const int32_t fileSize = file.size;
    if (how == 1) {
      char start[kPemBeginLength];
      // A file of 27 bytes or fewer has no data after the marker. After a match the file position
      // is right behind the marker, where the base64 text begins; decoding ends by itself at the
      // first '-' of the closing line, which is outside the alphabet.
      if (fileSize <= kPemBeginLength) return false;
      file.Read(start, kPemBeginLength);
      if (std::memcmp(start, kPemBegin, kPemBeginLength) != 0) return false;
    }
    std::unique_ptr<InputStream> text;
    if (how == 1 || how == 2) text = std::make_unique<Base64InStream>(&file);
    if (how == 3) text = std::make_unique<UniBase64InStream>(&file);
    // DER is read straight from the file. In the other forms a base64 decoder sits in between and
    // pulls its text from `file`, so `file` has to outlive it.
    InputStream* source = text ? text.get() : &file;
    BER_decoder decoder(source);
    // Decoded data is never longer than the file that holds it.
    decoder.SetLengthLimit(fileSize);
    if (!chain) {
      CountedRef<PKCS7_certificate> c(new PKCS7_certificate());
      if (!c->Decode(decoder)) return false;
      list.push_back(c);
      return true;
    }
    PKCS7_SignedData signedData;
    if (!signedData.Decode(decoder)) return false;
    for (int32_t i = 0; i < signedData.certificates.Count(); ++i) {
      CountedRef<ASN1_Object> entry = signedData.certificates.At(i);
      // Entries of another type cannot be treated as PKCS7_certificate and are left out. If none
      // is usable, the function still returns true with an empty list.
      if (entry && entry->GetType() == FourCC("P7EC")) list.push_back(entry.As<PKCS7_certificate>());
    }
    return true;
  } catch (const error&) {
    return false;
  }
}

// Opens the file once just to tell a file that cannot be opened from one that cannot be decoded,
// since TryCertificates answers false to both.
int32_t LoadCertificates(const char* path, CertificateList& list) {
  {
    FileStream probe;
    try {
      probe.Open(path);
    } catch (const error&) {
      return kSignCannotOpenCertificate;
    }
  }
  // Attempts 0 to 3 look for a single certificate in the four text forms, 4 to 7 for a SignedData
  // in the same order. Attempt 5, for example, gives how = 1 and chain = true. Each attempt opens
  // the file anew and so starts at its first byte.
  for (int attempt = 0; attempt < 8; ++attempt) {
    list.clear();
    if (TryCertificates(path, attempt % 4, attempt >= 4, list)) break;
  }
  // The loop can also stop at a SignedData without usable certificates, so the list decides about
  // success and not the attempt.
  return list.empty() ? kSignInvalidCertificate : kSignOk;
}

// Gives the day alone, padded with zeros as in 2031-04-09; the time of day is dropped.
std::string DateText(const ASN1_TimeRecord& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
  return text;
}

// The font file object's failures: a broken structure, or anything else.
int32_t FontFailure(const TTObject& font) { return font.error == tteShort ? kSignBrokenFont : kSignUnrecognized; }

}  // namespace

// Returns at the first step that fails, with the warnings gathered so far left in the report. The
// time stamp is the exception: when it fails, the font is still signed and only the report tells.
int32_t SignFontFile(const char* inputPath, const char* outputPath, const char* certificatePath, const char* keyPath,
                     const char* password, int32_t useSha1, int32_t statementKind, const char32_t* description,
                     const char* link, const char* timeStampUrl, SIGNING_REPORT* report,
                     const TIMESTAMP_LIMITS& limits) {
  // Takes the notes when the caller passes no report, so that the steps below need no null checks.
  SIGNING_REPORT ignored;
  SIGNING_REPORT& notes = report ? *report : ignored;
  if (!inputPath || !outputPath || !certificatePath || !keyPath) return kSignBadParameter;
  // The key, the digests and the signature all need libcrypto, which is
  // loaded only now.
  if (!LoadCrypto()) return kSignCryptoUnavailable;
  try {
    CertificateList certificates;
    if (int32_t r = LoadCertificates(certificatePath, certificates)) return r;

    RSA_KEY key;
    bool weak = false;
    {
      FileStream keyFile;
      try {
        keyFile.Open(keyPath);
      } catch (const error&) {
        return kSignCannotOpenKey;
      }
      int32_t r = ReadPVKPrivateKey(&keyFile, password, &key, &weak);
      // The two results with a code of their own are picked out before the general test for
      // negative values, which would otherwise hide a negative one among the invalid keys.
      if (r == kPvkBadPassword) return kSignWrongPassword;
      if (r == kCryptoUnavailable) return kSignCryptoUnavailable;
      if (r < 0) return kSignInvalidKey;
    }
    if (weak)
      notes.warnings.push_back(
          "The private key file is protected by the weak 40-bit encryption; export the key again with strong "
          "encryption.");

    // The font as the writer lays it out without a DSIG table, followed by
    // the 16-bit value 1 (low byte first), is what the signature covers.
    TTF_FILE_PC input(inputPath, O_RDONLY);
    if (!input.IsOK()) return kSignCannotOpenInput;
    MY_TT_FONT font;
    if (!font.ReadAllTables(&input)) return FontFailure(font);
    // An old signature has to go before the layout is digested, because a signature cannot cover
    // its own bytes.
    font.RemoveTableAt(font.FindTable(FourCC("DSIG")));
    std::vector<uint8_t> image;
    {
      TTF_FILE_RAM memory(65536);
      if (!font.WriteTo(&memory)) return FontFailure(font);
      // The bytes are copied out because `memory` ends with this block, while the image is needed
      // for both digest calls.
      image.assign(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
    }
    image.push_back(0x01);
    image.push_back(0x00);

    // The first call has no output buffer and only reports the length; the second fills a buffer
    // of exactly that size. A different result the second time counts as a failure, as the content
    // would not match its length.
    int32_t contentLength = BuildDigestInfo(image.data(), int32_t(image.size()), useSha1 != 0, nullptr, 0);
    if (contentLength < 0) return kSignDigestFailed;
    std::vector<uint8_t> content(static_cast<size_t>(contentLength));
    if (BuildDigestInfo(image.data(), int32_t(image.size()), useSha1 != 0, content.data(), contentLength) !=
        contentLength)
      return kSignDigestFailed;

    std::vector<uint8_t> signature;
    // Will point into one of the objects held by `certificates`, so it may be used only while that
    // list is alive.
    const X509_certificate* signer = nullptr;
    int32_t built = 0;
    // Caught here so that an encoder error is reported as kSignSignedDataFailed; the outer handler
    // would return the encoder's own code instead.
    try {
      built = BuildSignedData(certificates, content.data(), contentLength, useSha1 != 0, statementKind, description,
                              link, signature, key, &signer);
    } catch (const error&) {
      return kSignSignedDataFailed;
    }
    // Tested first because kNoCertificateForKey is itself negative and would otherwise be reported
    // as a general failure.
    if (built == kNoCertificateForKey) return kSignKeyMismatch;
    if (built < 0) return kSignSignedDataFailed;
    // These checks only warn and do not stop the signing. They are independent, so an expired
    // certificate without the code signing purpose gives two warnings. Without a validity period
    // the dates are not compared.
    if (signer) {
      std::time_t now = std::time(nullptr);
      if (signer->hasValidity && now > TimeRecordToUnix(signer->notAfter))
        notes.warnings.push_back("The certificate expired on " + DateText(signer->notAfter) + ".");
      if (signer->hasValidity && now < TimeRecordToUnix(signer->notBefore))
        notes.warnings.push_back("The certificate is not valid before " + DateText(signer->notBefore) + ".");
      if (!signer->codeSigning)
        notes.warnings.push_back("The certificate does not name code signing among its purposes.");
    }

    if (timeStampUrl) {
      std::vector<uint8_t> stamped;
      std::string problem;
      int32_t n = TimeStampSignature(signature, stamped, timeStampUrl, &problem, limits);
      // Without a positive length the signature made above stays in place, so the font is then
      // written with an unstamped one.
      if (n > 0) signature = std::move(stamped);
      notes.timeStamped = problem.empty() && n > 0;
      if (!notes.timeStamped)
        notes.timeStampProblem = problem.empty() ? "the signature could not be time-stamped" : problem;
    }

    // The table is added only after the digest was taken, so the signature covers the layout
    // without it.
    auto* dsig = new DSIG_TABLE(&font);
    dsig->signatures.resize(1);
    dsig->signatures[0].bytes = std::move(signature);
    font.AddTable(dsig);
    TTF_FILE_RAM output(int32_t(image.size()) + 65536);
    if (!font.WriteTo(&output)) return FontFailure(font);
    // An empty string means success. The reason for a failure is not passed on; the caller sees
    // only the result code.
    std::string why = WriteFileAtomically(
        outputPath, std::string_view(reinterpret_cast<const char*>(output.GetBuffer()), size_t(output.GetLength())));
    return why.empty() ? kSignOk : kSignCannotWriteOutput;
  } catch (const error& e) {
    // A code of 0 would read as kSignOk, so it is replaced. Other codes go out unchanged, which
    // means that the result can be a value outside the kSign list, such as the stream code 257.
    return e.code ? e.code : kSignUnrecognized;
  } catch (const std::bad_alloc&) {
    return kSignUnrecognized;
  }
}

// Results without a case of their own, such as kSignDigestFailed, kSignSignedDataFailed and codes
// passed on from an `error`, share the default key. The keys are identifiers: their spelling has
// to agree letter for letter with the table in SignResultText.
const char* SignResultKey(int32_t result) {
  switch (result) {
    case kSignOk:
      return "";
    case kSignBadParameter:
      return "IDSD_FONT_WAS_NOT_SIGNED_ONE_OF_PARAMETERS_IS_INVALID";
    case kSignKeyMismatch:
      return "IDSD_FONT_WAS_NOT_SIGNED_SERTIFICATE_AND_PRIVATE_KEY_DO_NOT_MATCH";
    case kSignWrongPassword:
      return "IDSD_FONT_WAS_NOT_SIGNED_PASSWORD_DOESNT_MATCH_PRIVATE_KEY_FILE";
    case kSignInvalidKey:
      return "IDSD_FONT_WAS_NOT_SIGNED_PRIVATE_KEY_FILE_IS_INVALID";
    case kSignCannotOpenKey:
      return "IDSD_FONT_WAS_NOT_SIGNED_CANNOT_OPEN_PRIVATE_KEY_FILE";
    case kSignInvalidCertificate:
      return "IDSD_FONT_WAS_NOT_SIGNED_SERTIFICATE_IS_INVALID";
    case kSignCannotOpenCertificate:
      return "IDSD_FONT_WAS_NOT_SIGNED_CANNOT_OPEN_SERTIFICATE_FILE";
    case kSignBrokenFont:
      return "IDSD_FONT_WAS_NOT_SIGNED_FONT_INTERNAL_STRUCTURE_IS_BROKEN";
    case kSignCannotWriteOutput:
      return "IDSD_FONT_WAS_NOT_SIGNED_CANNOT_WRITE_SIGNED_FILE";
    case kSignCannotOpenInput:
      return "IDSD_FONT_WAS_NOT_SIGNED_CANNOT_OPEN_INPUT_FILE";
    case kSignCryptoUnavailable:
      return "IDSD_FONT_WAS_NOT_SIGNED_CRYPTO_LIBRARY_MISSING";
    default:
      return "IDSD_FONT_WAS_NOT_SIGNED_DUE_TO_UNRECOGNIZED_ERROR";
  }
}

// Two steps are needed because # does not expand its argument. With OPENSSL_SHLIB_VERSION defined
// as N, VX_SHLIB_TEXT gives "N", while VX_SHLIB_TEXT2 alone would give the macro's name.
#define VX_SHLIB_TEXT2(x) #x
#define VX_SHLIB_TEXT(x) VX_SHLIB_TEXT2(x)

// The result is a string literal that the caller must not free.
const char* SignResultText(const char* key) {
  static const struct {
    const char* key;
    const char* text;
  } kTexts[] = {
      {"IDSD_FONT_WAS_NOT_SIGNED_ONE_OF_PARAMETERS_IS_INVALID", "The font was not signed: a parameter is invalid."},
      {"IDSD_FONT_WAS_NOT_SIGNED_SERTIFICATE_AND_PRIVATE_KEY_DO_NOT_MATCH",
       "The font was not signed: the certificate and the private key do not match."},
      {"IDSD_FONT_WAS_NOT_SIGNED_PASSWORD_DOESNT_MATCH_PRIVATE_KEY_FILE",
       "The font was not signed: the password does not match the private key file."},
      {"IDSD_FONT_WAS_NOT_SIGNED_PRIVATE_KEY_FILE_IS_INVALID",
       "The font was not signed: the private key file is invalid."},
      {"IDSD_FONT_WAS_NOT_SIGNED_CANNOT_OPEN_PRIVATE_KEY_FILE",
       "The font was not signed: the private key file cannot be opened."},
      {"IDSD_FONT_WAS_NOT_SIGNED_SERTIFICATE_IS_INVALID", "The font was not signed: the certificate is invalid."},
      {"IDSD_FONT_WAS_NOT_SIGNED_CANNOT_OPEN_SERTIFICATE_FILE",
       "The font was not signed: the certificate file cannot be opened."},
      {"IDSD_FONT_WAS_NOT_SIGNED_FONT_INTERNAL_STRUCTURE_IS_BROKEN",
       "The font was not signed: the font's internal structure is broken."},
      {"IDSD_FONT_WAS_NOT_SIGNED_CANNOT_WRITE_SIGNED_FILE",
       "The font was not signed: the signed file cannot be written."},
      {"IDSD_FONT_WAS_NOT_SIGNED_CANNOT_OPEN_INPUT_FILE", "The font was not signed: the font file cannot be opened."},
      {"IDSD_FONT_WAS_NOT_SIGNED_CRYPTO_LIBRARY_MISSING",
       "The font was not signed: OpenSSL's library (libcrypto.so." VX_SHLIB_TEXT(OPENSSL_SHLIB_VERSION) ") cannot be "
                                                                                                        "loaded."},
      {"IDSD_FONT_WAS_NOT_SIGNED_DUE_TO_UNRECOGNIZED_ERROR", "The font was not signed because of an unexpected error."},
  };
  // A null key, the empty key of success and an unknown key match no entry and give an empty text.
  for (const auto& t : kTexts)
    if (key && std::strcmp(key, t.key) == 0) return t.text;
  return "";
}

}  // namespace vx
