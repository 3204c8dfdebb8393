/*
 * Walks the DER of a certificate in its fixed field order and keeps the parts that signing needs.
 * One decoder moves forward through the nested sequences, so each Enter needs its Leave and the
 * order of the reads cannot change. The public key and the key usage extension are DER wrapped in
 * a string and get a decoder of their own. Decoding errors are thrown inside and leave Read and
 * Decode as false. ValidAt later compares a moment with the stored dates, converted by
 * TimeRecordToUnix.
 */
#include "signing/x509.h"

#include <cstdlib>

namespace vx {

namespace {

// The whole next element as bytes.
std::vector<uint8_t> CopyWhole(ASN1_decoder& d) {
  MemoryStream m;
  m.Allocate(MemoryStream::kGrowStep);
  int32_t n = d.CopyElement(&m);
  return std::vector<uint8_t>(m.data, m.data + n);
}

// The next INTEGER as a little-endian byte string of its content length.
std::vector<uint8_t> ReadNumber(ASN1_decoder& d) {
  int32_t n = d.ReadBigInteger(nullptr, 0);
  std::vector<uint8_t> v(static_cast<size_t>(n));
  d.ReadBigInteger(v.data(), n);
  return v;
}

}  // namespace

bool X509_ExtKeyUsage::Decode(ASN1_decoder& d) {
  try {
    d.Expect(kTagSequence, kFormConstructed);
    d.Enter();
    int32_t tag = 0, form = 0;
    while (d.Peek(tag, form)) {
      // One element that is not an OID fails the whole list, though the purposes read before it
      // stay in the vector.
      if (tag != kTagOid || form != kFormUniversal) throw error(kAsn1Unexpected);
      purposes.emplace_back();
      d.ReadOid(purposes.back());
    }
    d.Leave();
    return true;
  } catch (const error&) {
    return false;
  }
}

bool X509_certificate::Read(ASN1_decoder& d) {
  kind = kNone;
  try {
    d.Expect(kTagSequence, kFormConstructed);
    d.Enter();
    d.Expect(kTagSequence, kFormConstructed);
    d.Enter();
    int32_t version = 0;
    // The version is an optional field; a version 1 certificate leaves it out, and the 0 set above
    // stands.
    if (d.NextIs(0, kFormContextConstructed)) {
      d.Enter();
      version = d.ReadInteger();
      d.Leave();
    }
    d.Expect(kTagInteger, kFormUniversal);
    serial = CopyWhole(d);
    d.Expect(kTagSequence, kFormConstructed);
    d.Skip();
    d.Expect(kTagSequence, kFormConstructed);
    issuer = CopyWhole(d);
    d.Expect(kTagSequence, kFormConstructed);
    d.Enter();
    d.ReadUTCTime(notBefore);
    d.ReadUTCTime(notAfter);
    d.Leave();
    // Set after both dates are read, so on a new object a failure in either keeps ValidAt from
    // using half a period.
    hasValidity = true;
    d.Expect(kTagSequence, kFormConstructed);  // subject
    d.Skip();
    d.Expect(kTagSequence, kFormConstructed);  // subjectPublicKeyInfo
    d.Enter();
    d.Expect(kTagSequence, kFormConstructed);
    d.Enter();
    d.Expect(kTagOid, kFormUniversal);
    d.ReadOid(keyAlgorithm);
    if (!keyAlgorithm.Equals(oid::kRsaEncryption) && !keyAlgorithm.Equals(oid::kX500Rsa)) throw error(kAsn1Unexpected);
    d.Leave();
    d.Expect(kTagBitString, kFormUniversal);
    // The length comes in bits and is rounded up to bytes: 1120 bits give (1120 + 7) / 8 = 140.
    int32_t bits = d.ReadBitString(nullptr, 0);
    std::vector<uint8_t> key(size_t((bits + 7) / 8));
    d.ReadBitString(key.data(), int32_t(key.size()));
    {
      MemoryStream m;
      m.Attach(key.data(), int32_t(key.size()));
      BER_decoder k(&m);
      k.Expect(kTagSequence, kFormConstructed);
      k.Enter();
      modulus = ReadNumber(k);
      exponent = ReadNumber(k);
      int32_t tag = 0, form = 0;
      // An RSA public key is just modulus and exponent, so a third element is refused.
      if (k.Peek(tag, form)) throw error(kAsn1Unexpected);
      k.Leave();
    }
    d.Leave();
    // Extensions exist from version 3 on, which is encoded as 2. The optional fields [1] and [2]
    // can stand before them and are skipped.
    if (version > 1) {
      int32_t tag = 0, form = 0;
      while (d.Peek(tag, form)) {
        if (tag != 3 || form != kFormContextConstructed) {
          d.Skip();
          continue;
        }
        d.Enter();
        d.Expect(kTagSequence, kFormConstructed);
        d.Enter();
        while (d.Peek(tag, form)) {
          if (tag != kTagSequence || form != kFormConstructed) throw error(kAsn1Unexpected);
          d.Enter();
          ASN1_Oid id;
          d.ReadOid(id);
          // The critical flag is optional. Skipping it makes the extension's value the next
          // element.
          if (d.NextIs(kTagBoolean, kFormUniversal)) d.Skip();
          if (id.Equals(oid::kExtKeyUsage) && d.Peek(tag, form)) {
            std::vector<uint8_t> value(size_t(d.ReadBytes(nullptr, 0)));
            d.ReadBytes(value.data(), int32_t(value.size()));
            MemoryStream m;
            m.Attach(value.data(), int32_t(value.size()));
            BER_decoder e(&m);
            X509_ExtKeyUsage usage;
            // A key usage list that does not decode is ignored, and the certificate can still be
            // read.
            if (usage.Decode(e)) {
              bool individual = false, commercial = false;
              for (const ASN1_Oid& p : usage.purposes) {
                individual |= p.Equals(oid::kIndividualCodeSigning);
                commercial |= p.Equals(oid::kCommercialCodeSigning);
                codeSigning |= p.Equals(oid::kCodeSigning);
              }
              codeSigning |= individual || commercial;
              // A certificate with both publisher purposes counts as commercial, whatever their
              // order in the list.
              if (commercial)
                kind = kCommercial;
              else if (individual)
                kind = kIndividual;
            }
          }
          d.Leave();
        }
        d.Leave();
        d.Leave();
      }
    }
    d.Leave();  // TBSCertificate
    d.Expect(kTagSequence, kFormConstructed);
    d.Skip();
    int32_t sigTag = 0, sigForm = 0;
    if (!d.Peek(sigTag, sigForm) || sigTag != kTagBitString) throw error(kAsn1Unexpected);
    d.Skip();
    d.Leave();  // Certificate
    return true;
  } catch (const error&) {
    return false;
  }
}

std::time_t TimeRecordToUnix(const ASN1_TimeRecord& t) {
  // Days from 1970-01-01 to the date (proleptic Gregorian calendar).
  int64_t y = t.year, m = t.month, d = t.day;
  // Years are counted from March, which puts the leap day last, so January and February belong to
  // the year before. For 2000-03-01 era is 5 and yoe, doy and doe are 0, so days is 5 * 146097 -
  // 719468 = 11017.
  y -= m <= 2;
  // Integer division rounds towards zero, so a negative year is lowered by 399 first: -1 gives era
  // -1 and yoe 399, which keeps yoe within 0 to 399.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  int64_t days = era * 146097 + doe - 719468;
  int64_t seconds = days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
  // The record holds local time, so the zone offset is taken off: 12:00 with zoneHours 2 is 10:00
  // UTC.
  seconds -= int64_t(t.zoneHours) * 3600 + int64_t(t.zoneMinutes) * 60;
  return std::time_t(seconds);
}

bool X509_certificate::ValidAt(std::time_t now) const {
  // Without dates the answer is yes. With them, both end points belong to the period.
  if (!hasValidity) return true;
  return now >= TimeRecordToUnix(notBefore) && now <= TimeRecordToUnix(notAfter);
}

}  // namespace vx
