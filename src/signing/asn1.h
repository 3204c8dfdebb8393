// The DER object model of the signing code: objects that measure and write
// their own encoding (ASN1_Object and its primitive and constructed
// kinds), counted references and arrays that hold them, and the codec of
// identifiers, lengths and base-128 numbers. Every encoder can be called
// with no stream to learn its length first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mac_types.h"
#include "signing/streams.h"

namespace vx {

class ASN1_decoder;

// Encoding and decoding codes.
enum : int32_t {
  kAsn1LengthMismatch = -5803,  // written bytes differ from the measured length
  kAsn1Unexpected = -5804,      // an element of another tag, form or length
  kAsn1BadVersion = -5805,
  kAsn1NotSignedData = -5806,
  kAsn1BadContentInfo = -5807,
  kAsn1BadDigest = -5808,
  kAsn1BadBase128 = -5809,
  kAsn1BadLength = -5810,
  kAsn1BadInteger = -5811,
  kAsn1BadOid = -5812,
  kAsn1BadTime = -5813,
  kAsn1PastParent = -5815,
  kAsn1BufferSmall = -5816,
  kAsn1BadBitString = -5817,
  kAsn1IndexOutOfRange = -2,
};

// Identifier forms (top three bits of the identifier octet).
enum : int32_t {
  kFormUniversal = 0,
  kFormConstructed = 1,
  kFormContext = 4,
  kFormContextConstructed = 5,
};
// Universal tags.
enum : int32_t {
  kTagBoolean = 1,
  kTagInteger = 2,
  kTagBitString = 3,
  kTagOctetString = 4,
  kTagNull = 5,
  kTagOid = 6,
  kTagSequence = 16,
  kTagSet = 17,
  kTagUTCTime = 23,
  kTagGeneralizedTime = 24,
};

class ASN1_Object {
 public:
  virtual ~ASN1_Object() = default;
  virtual uint32_t GetType() const { return FourCC("ABST"); }
  // Writes the DER encoding (or only measures it, with no stream) and
  // returns its length; -1 for objects that cannot be written.
  virtual int32_t Encode(OutputStream* out);
  virtual int32_t ReadDirect(InputStream* in);
  virtual bool Decode(ASN1_decoder& decoder);
};

// A shared reference: the last release deletes the object unless it was
// handed over as not owned (a key that belongs to the caller).
template <class T>
class CountedRef {
 public:
  CountedRef() = default;
  explicit CountedRef(T* object, bool owned = true)
      : ptr_(owned ? std::shared_ptr<T>(object) : std::shared_ptr<T>(object, [](T*) {})) {}
  template <class U>
  CountedRef(const CountedRef<U>& other) : ptr_(other.Shared()) {}  // NOLINT: like a pointer conversion
  explicit CountedRef(std::shared_ptr<T> shared) : ptr_(std::move(shared)) {}
  // The same object seen as a derived class (the caller has checked its type).
  template <class U>
  CountedRef<U> As() const {
    return CountedRef<U>(std::static_pointer_cast<U>(ptr_));
  }

  void Assign(T* object, bool owned = true) { *this = CountedRef(object, owned); }
  void Release() { ptr_.reset(); }
  T* get() const { return ptr_.get(); }
  T* operator->() const { return ptr_.get(); }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  int32_t UseCount() const { return int32_t(ptr_.use_count()); }
  const std::shared_ptr<T>& Shared() const { return ptr_; }

 private:
  std::shared_ptr<T> ptr_;
};

// A growable array of counted references; an index outside it throws -2.
template <class T>
class RefArray {
 public:
  int32_t Count() const { return int32_t(items_.size()); }
  void Append(const CountedRef<T>& item) { items_.push_back(item); }
  CountedRef<T>& At(int32_t i) {
    if (i < 0 || i >= Count()) throw error(kAsn1IndexOutOfRange);
    return items_[size_t(i)];
  }
  const CountedRef<T>& At(int32_t i) const {
    if (i < 0 || i >= Count()) throw error(kAsn1IndexOutOfRange);
    return items_[size_t(i)];
  }
  void RemoveAll() { items_.clear(); }
  void Replace(int32_t i, const CountedRef<T>& item) { At(i) = item; }

 private:
  std::vector<CountedRef<T>> items_;
};

class ASN1_Oid : public ASN1_Object {
 public:
  ASN1_Oid() = default;
  explicit ASN1_Oid(const char* text) { Parse(text); }
  uint32_t GetType() const override { return FourCC(" OID"); }
  int32_t Encode(OutputStream* out) override;
  int32_t ReadDirect(InputStream* in) override;
  // Dotted decimal text; false (and no arcs) when it cannot be read.
  bool Parse(const char* text);
  bool Equals(const char* text) const;
  bool operator==(const ASN1_Oid& other) const { return arcs == other.arcs; }
  std::string ToString() const;

  std::vector<int32_t> arcs;
};

// Stored bytes, written with a header of the given tag and form, or as
// they are when the tag is -1 (they then carry their own header).
class ASN1_RawObject : public ASN1_Object {
 public:
  ASN1_RawObject(int32_t tag = -1, int32_t form = 0) : tag(tag), form(form) {}
  ASN1_RawObject(const void* bytes, int32_t length, bool copy);
  ~ASN1_RawObject() override;
  ASN1_RawObject(const ASN1_RawObject&) = delete;
  ASN1_RawObject& operator=(const ASN1_RawObject&) = delete;
  uint32_t GetType() const override { return FourCC(" RAW"); }
  int32_t Encode(OutputStream* out) override { return EncodeAsStored(out); }
  bool Decode(ASN1_decoder& decoder) override;
  virtual int32_t EncodeAsStored(OutputStream* out);
  // Replaces the bytes by an owned copy.
  void SetData(const void* bytes, int32_t length);
  // Takes an owned block allocated with malloc.
  void Adopt(uint8_t* block, int32_t length);
  void FreeData();

  int32_t tag;
  int32_t form;
  uint8_t* data = nullptr;
  int32_t length = 0;
  bool external = false;
};

class ASN1_Octet : public ASN1_RawObject {
 public:
  ASN1_Octet() = default;
  ASN1_Octet(const void* bytes, int32_t length, bool copy) : ASN1_RawObject(bytes, length, copy) {}
  uint32_t GetType() const override { return FourCC(" OCT"); }
  int32_t Encode(OutputStream* out) override;
  int32_t ReadDirect(InputStream* in) override;
};

class ASN1_Null : public ASN1_Object {
 public:
  uint32_t GetType() const override { return FourCC("NULL"); }
  int32_t Encode(OutputStream* out) override;
  int32_t ReadDirect(InputStream* in) override;
};

// SEQUENCE, SET or a context tag around children written in the order
// they were added (a SET is not sorted); tag -1 writes the children alone.
class ASN1_Sequence : public ASN1_Object {
 public:
  ASN1_Sequence(int32_t tag, int32_t form) : tag(tag), form(form) {}
  uint32_t GetType() const override { return FourCC(" SEQ"); }
  int32_t Encode(OutputStream* out) override;
  void Add(const CountedRef<ASN1_Object>& child) { children.Append(child); }

  int32_t tag;
  int32_t form;
  RefArray<ASN1_Object> children;
};

int32_t ASN1_EncodeHeader(OutputStream* out, int32_t tag, int32_t form, int32_t length);
int32_t ASN1_ReadHeader(InputStream* in, int32_t& tag, int32_t& form, int32_t& length);
int32_t ASN1_EncodeBase128(OutputStream* out, uint32_t value);
int32_t ASN1_ReadBase128(InputStream* in, int32_t& value);
// The arcs of an OBJECT IDENTIFIER's content octets (at least one).
void ParseOidContent(const uint8_t* content, int32_t length, std::vector<int32_t>& arcs);
// A one-octet INTEGER (02 01 v); only small version numbers are written.
int32_t ASN1_EncodeInteger(OutputStream* out, int32_t value);

// Helpers for the measure-then-write convention: the whole encoding of an
// object in memory (malloc'd block in `out`, which the caller frees).
int32_t EncodeToBlock(ASN1_Object& object, uint8_t** out);
std::vector<uint8_t> EncodeToVector(ASN1_Object& object);

// Object identifiers used across the signing code.
namespace oid {
inline constexpr const char* kData = "1.2.840.113549.1.7.1";
inline constexpr const char* kSignedData = "1.2.840.113549.1.7.2";
inline constexpr const char* kMd5 = "1.2.840.113549.2.5";
inline constexpr const char* kSha1 = "1.3.14.3.2.26";
inline constexpr const char* kRsaEncryption = "1.2.840.113549.1.1.1";
inline constexpr const char* kX500Rsa = "2.5.8.1.1";
inline constexpr const char* kExtKeyUsage = "2.5.29.37";
inline constexpr const char* kCodeSigning = "1.3.6.1.5.5.7.3.3";
inline constexpr const char* kIndividualCodeSigning = "1.3.6.1.4.1.311.2.1.21";
inline constexpr const char* kCommercialCodeSigning = "1.3.6.1.4.1.311.2.1.22";
inline constexpr const char* kSpcIndirectData = "1.3.6.1.4.1.311.2.1.4";
inline constexpr const char* kSpcStatementType = "1.3.6.1.4.1.311.2.1.11";
inline constexpr const char* kSpcOpusInfo = "1.3.6.1.4.1.311.2.1.12";
inline constexpr const char* kSpcFontData = "1.3.6.1.4.1.311.2.1.28";
inline constexpr const char* kSpc40_1 = "1.3.6.1.4.1.311.40.1";
inline constexpr const char* kTimeStampRequest = "1.3.6.1.4.1.311.3.2.1";
inline constexpr const char* kContentType = "1.2.840.113549.1.9.3";
inline constexpr const char* kMessageDigest = "1.2.840.113549.1.9.4";
inline constexpr const char* kCounterSignature = "1.2.840.113549.1.9.6";
}  // namespace oid

}  // namespace vx
