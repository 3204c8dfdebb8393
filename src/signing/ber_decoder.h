// A pull decoder of BER (definite and indefinite lengths, long-form
// lengths, multi-octet tags) over an input stream: the caller peeks at the
// next element of the current level and enters, skips, reads or copies it.
// Every length is checked against the element that encloses it, so a
// lying length is an error and never a read or an allocation.
#pragma once

#include <cstdint>
#include <vector>

#include "signing/asn1.h"
#include "signing/streams.h"

namespace vx {

struct ASN1_TimeRecord {
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int32_t zoneHours = 0, zoneMinutes = 0;
  bool secondsPresent = false;
};

class ASN1_decoder {
 public:
  virtual ~ASN1_decoder() = default;
  // The identifier of the next element of the current level; false at the
  // end of the level.
  virtual bool Peek(int32_t& tag, int32_t& form) = 0;
  virtual void Skip() = 0;
  virtual void Enter() = 0;
  virtual void Leave() = 0;
  virtual int32_t ReadInteger() = 0;
  // With no buffer these report the content length and consume nothing.
  virtual int32_t ReadBigInteger(uint8_t* buffer, int32_t size) = 0;
  virtual void ReadOid(ASN1_Oid& oid) = 0;
  virtual int32_t ReadBytes(uint8_t* buffer, int32_t size) = 0;
  virtual int32_t ReadBitString(uint8_t* buffer, int32_t size) = 0;
  virtual int32_t ReadString(uint8_t* buffer, int32_t size) = 0;
  virtual int32_t Reserved() { return -1; }
  virtual void ReadUTCTime(ASN1_TimeRecord& time) = 0;
  virtual int32_t CopyElement(OutputStream* out) = 0;

  // Convenience: true when the next element has this tag and form.
  bool NextIs(int32_t tag, int32_t form);
  // Throws -5804 unless the next element has this tag and form.
  void Expect(int32_t tag, int32_t form);
};

class BER_decoder : public ASN1_decoder {
 public:
  // Elements nest at most this deep; deeper input is refused before the
  // recursion of copying could exhaust the stack.
  static constexpr size_t kMaxDepth = 64;

  explicit BER_decoder(InputStream* source) : source_(source) { Reset(); }
  void Reset();
  // An upper bound of any element's length, for sources that cannot tell
  // how much remains (the base64 streams): the size of the text behind them.
  void SetLengthLimit(int32_t limit) { limit_ = limit; }

  bool Peek(int32_t& tag, int32_t& form) override;
  void Skip() override;
  void Enter() override;
  void Leave() override;
  int32_t ReadInteger() override;
  int32_t ReadBigInteger(uint8_t* buffer, int32_t size) override;
  void ReadOid(ASN1_Oid& oid) override;
  int32_t ReadBytes(uint8_t* buffer, int32_t size) override;
  int32_t ReadBitString(uint8_t* buffer, int32_t size) override;
  int32_t ReadString(uint8_t* buffer, int32_t size) override;
  void ReadUTCTime(ASN1_TimeRecord& time) override;
  int32_t CopyElement(OutputStream* out) override;

  // The length of the element peeked last (-1: indefinite).
  int32_t PeekedLength() const { return length_; }
  // Bytes of the current level's content read so far.
  int32_t Consumed() const { return Top().consumed; }
  size_t Depth() const { return frames_.size(); }

 private:
  // One level entered; `end` is the absolute source position past which
  // nothing inside it may reach (inherited by indefinite levels).
  struct Frame {
    int32_t tag, form, length, consumed;
    int64_t end;
  };
  Frame& Top();
  const Frame& Top() const;
  // Peeks and throws -5804 when there is no next element.
  void PeekOrFail();
  void SkipBytes(int64_t n);
  void ReadContent(uint8_t* buffer, int32_t n);
  void AddConsumed(int64_t n);
  // Reads through the recording stream and counts the bytes.
  void SourceRead(uint8_t* buffer, int32_t n);

  bool cached_ = false;
  int32_t tag_ = 0, form_ = 0, length_ = 0;
  int32_t bitCount_ = -1;
  int32_t recordedCount_ = 0;
  uint8_t recorded_[32] = {};
  int32_t limit_ = INT32_MAX;
  int64_t pos_ = 0;  // bytes read from the source
  InputStream* source_;
  std::vector<Frame> frames_;
};

}  // namespace vx
