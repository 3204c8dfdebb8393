#include "signing/ber_decoder.h"

#include <algorithm>
#include <cstring>

namespace vx {

bool ASN1_decoder::NextIs(int32_t tag, int32_t form) {
  int32_t t = 0, f = 0;
  return Peek(t, f) && t == tag && f == form;
}

void ASN1_decoder::Expect(int32_t tag, int32_t form) {
  if (!NextIs(tag, form)) throw error(kAsn1Unexpected);
}

void BER_decoder::Reset() {
  frames_.clear();
  int32_t remaining = source_->Remaining();
  int64_t end = remaining >= 0 ? int64_t(remaining) : INT64_MAX;
  frames_.push_back(Frame{-1, 0, remaining >= 0 ? remaining : -1, 0, end});
  cached_ = false;
  bitCount_ = -1;
  pos_ = 0;
}

BER_decoder::Frame& BER_decoder::Top() {
  if (frames_.empty()) throw error(kAsn1IndexOutOfRange);
  return frames_.back();
}

const BER_decoder::Frame& BER_decoder::Top() const {
  if (frames_.empty()) throw error(kAsn1IndexOutOfRange);
  return frames_.back();
}

void BER_decoder::AddConsumed(int64_t n) {
  Frame& f = Top();
  int64_t c = int64_t(f.consumed) + n;
  if (c > INT32_MAX || (f.length >= 0 && c > f.length)) throw error(kAsn1PastParent);
  f.consumed = int32_t(c);
}

void BER_decoder::SourceRead(uint8_t* buffer, int32_t n) {
  source_->Read(buffer, n);
  pos_ += n;
}

bool BER_decoder::Peek(int32_t& tag, int32_t& form) {
  if (cached_) {
    tag = tag_, form = form_;
    return true;
  }
  Frame& f = Top();
  if (f.length >= 0 && f.consumed >= f.length) return false;
  DupStream dup(recorded_, int32_t(sizeof recorded_), source_);
  int32_t t = 0, fm = 0, len = 0;
  int32_t header = ASN1_ReadHeader(&dup, t, fm, len);
  recordedCount_ = dup.Recorded();
  pos_ += header;
  if (pos_ > f.end) throw error(kAsn1PastParent);
  f.consumed = int32_t(std::min<int64_t>(int64_t(f.consumed) + header, INT32_MAX));
  if (f.length >= 0 && f.consumed > f.length) throw error(kAsn1PastParent);
  if (len >= 0) {
    // The element's content must lie inside every level around it.
    if (f.length >= 0 && int64_t(f.length) < int64_t(len) + f.consumed) throw error(kAsn1PastParent);
    if (pos_ + len > f.end || len > limit_) throw error(kAsn1PastParent);
  }
  if (f.length < 0 && t == 0 && fm == 0 && len == 0) {
    f.length = f.consumed;  // end-of-contents closes the level
    return false;
  }
  tag_ = tag = t;
  form_ = form = fm;
  length_ = len;
  cached_ = true;
  return true;
}

void BER_decoder::PeekOrFail() {
  int32_t t = 0, f = 0;
  if (!Peek(t, f)) throw error(kAsn1Unexpected);
}

void BER_decoder::Enter() {
  PeekOrFail();
  if (frames_.size() >= kMaxDepth) throw error(kAsn1PastParent);
  int64_t end = length_ >= 0 ? pos_ + length_ : Top().end;
  frames_.push_back(Frame{tag_, form_, length_, 0, end});
  cached_ = false;
}

void BER_decoder::Leave() {
  Frame& f = Top();
  if (f.length < 0) {
    int32_t t = 0, fm = 0;
    while (Peek(t, fm)) Skip();
  } else if (f.length > f.consumed) {
    SkipBytes(int64_t(f.length) - f.consumed);
  }
  int32_t length = Top().length;
  frames_.pop_back();
  cached_ = false;
  if (!frames_.empty()) AddConsumed(length);
}

void BER_decoder::SkipBytes(int64_t n) {
  uint8_t scratch[4096];
  while (n > 0) {
    int32_t chunk = int32_t(std::min<int64_t>(n, sizeof scratch));
    SourceRead(scratch, chunk);
    n -= chunk;
  }
}

void BER_decoder::Skip() {
  PeekOrFail();
  if (length_ < 0) {
    Enter();
    Leave();
  } else {
    SkipBytes(length_);
    AddConsumed(length_);
    cached_ = false;
  }
  bitCount_ = -1;
}

void BER_decoder::ReadContent(uint8_t* buffer, int32_t n) {
  SourceRead(buffer, n);
  AddConsumed(n);
  cached_ = false;
}

int32_t BER_decoder::ReadInteger() {
  PeekOrFail();
  if (tag_ != kTagInteger || form_ != kFormUniversal) throw error(kAsn1Unexpected);
  if (length_ < 1 || length_ > 4) throw error(kAsn1BadInteger);
  uint8_t b[4];
  ReadContent(b, length_);
  uint32_t v = (b[0] & 0x80) ? 0xFFFFFFFFu : 0;
  for (int32_t i = 0; i < length_; ++i) v = (v << 8) | b[i];
  return int32_t(v);
}

int32_t BER_decoder::ReadBigInteger(uint8_t* buffer, int32_t size) {
  PeekOrFail();
  if (tag_ != kTagInteger || form_ != kFormUniversal) throw error(kAsn1Unexpected);
  if (length_ < 1) throw error(kAsn1BadInteger);
  if (!buffer) return length_;
  if (length_ > size) throw error(kAsn1BufferSmall);
  int32_t n = length_;
  ReadContent(buffer, n);
  uint8_t sign = (buffer[0] & 0x80) ? 0xFF : 0x00;
  std::reverse(buffer, buffer + n);  // least significant byte first
  std::memset(buffer + n, sign, size_t(size - n));
  return n;
}

void BER_decoder::ReadOid(ASN1_Oid& oid) {
  PeekOrFail();
  if (tag_ != kTagOid || form_ != kFormUniversal || length_ < 1) throw error(kAsn1Unexpected);
  std::vector<uint8_t> content(static_cast<size_t>(length_));
  ReadContent(content.data(), int32_t(content.size()));
  ParseOidContent(content.data(), int32_t(content.size()), oid.arcs);
}

int32_t BER_decoder::ReadBytes(uint8_t* buffer, int32_t size) {
  PeekOrFail();
  if (!buffer) return length_;
  if (length_ < 0) throw error(kAsn1Unexpected);
  if (length_ > size) throw error(kAsn1BufferSmall);
  int32_t n = length_;
  ReadContent(buffer, n);
  return n;
}

int32_t BER_decoder::ReadString(uint8_t* buffer, int32_t size) { return ReadBytes(buffer, size); }

int32_t BER_decoder::ReadBitString(uint8_t* buffer, int32_t size) {
  PeekOrFail();
  if (length_ < 0) throw error(kAsn1Unexpected);
  if (length_ == 0) throw error(kAsn1BadBitString);
  if (bitCount_ < 0) {
    uint8_t unused = 0;
    SourceRead(&unused, 1);
    AddConsumed(1);
    if (unused > 7) throw error(kAsn1BadBitString);
    --length_;
    bitCount_ = 8 * length_ - unused;
    if (bitCount_ < 0) throw error(kAsn1BadBitString);
  }
  if (!buffer) return bitCount_;
  int32_t bytes = (bitCount_ + 7) / 8;
  if (bytes > size) throw error(kAsn1BufferSmall);
  int32_t bits = bitCount_;
  ReadContent(buffer, length_);
  bitCount_ = -1;
  return bits;
}

namespace {

int32_t TwoDigits(const uint8_t* p) {
  if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9') throw error(kAsn1BadTime);
  return (p[0] - '0') * 10 + (p[1] - '0');
}

}  // namespace

void BER_decoder::ReadUTCTime(ASN1_TimeRecord& time) {
  time.secondsPresent = true;
  PeekOrFail();
  // Certificates write dates from 2050 on as GeneralizedTime (four-digit
  // years); both forms are read.
  const bool general = tag_ == kTagGeneralizedTime;
  if ((tag_ != kTagUTCTime && !general) || form_ != kFormUniversal) throw error(kAsn1Unexpected);
  const int32_t minLength = general ? 13 : 11, maxLength = general ? 19 : 17;
  if (length_ < minLength || length_ > maxLength) throw error(kAsn1BadTime);
  uint8_t text[20] = {};
  int32_t n = length_;
  ReadContent(text, n);
  const uint8_t* p = text;
  if (general) {
    time.year = TwoDigits(p) * 100 + TwoDigits(p + 2);
    p += 4;
  } else {
    int32_t yy = TwoDigits(p);
    time.year = 1900 + yy < 1940 ? 2000 + yy : 1900 + yy;
    p += 2;
  }
  time.month = TwoDigits(p);
  time.day = TwoDigits(p + 2);
  time.hour = TwoDigits(p + 4);
  time.minute = TwoDigits(p + 6);
  p += 8;
  const uint8_t* end = text + n;
  if (p < end && *p >= '0' && *p <= '8') {
    if (end - p < 2) throw error(kAsn1BadTime);
    time.second = TwoDigits(p);
    p += 2;
  } else {
    time.second = 0;
    time.secondsPresent = false;
  }
  time.zoneHours = time.zoneMinutes = 0;
  if (p < end && *p == 'Z') return;
  if (p < end && (*p == '+' || *p == '-') && end - p >= 5) {
    int32_t sign = *p == '-' ? -1 : 1;
    time.zoneHours = sign * TwoDigits(p + 1);
    time.zoneMinutes = sign * TwoDigits(p + 3);
    return;
  }
  throw error(kAsn1BadTime);
}

int32_t BER_decoder::CopyElement(OutputStream* out) {
  PeekOrFail();
  out->Write(recorded_, recordedCount_);
  int64_t total = recordedCount_;
  if (length_ >= 0) {
    uint8_t chunk[256];
    for (int32_t left = length_; left > 0;) {
      int32_t n = std::min<int32_t>(left, sizeof chunk);
      SourceRead(chunk, n);
      out->Write(chunk, n);
      left -= n;
    }
    AddConsumed(length_);
    total += length_;
    cached_ = false;
  } else {
    Enter();
    int32_t t = 0, f = 0;
    while (Peek(t, f)) total += CopyElement(out);
    Leave();
    static const uint8_t kEnd[2] = {0, 0};
    out->Write(kEnd, 2);
    total += 2;
  }
  if (total > INT32_MAX) throw error(kAsn1PastParent);
  return int32_t(total);
}

}  // namespace vx
