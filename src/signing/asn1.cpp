#include "signing/asn1.h"

#include <cstdlib>
#include <cstring>

#include "signing/ber_decoder.h"

namespace vx {

int32_t ASN1_Object::Encode(OutputStream*) { return -1; }
int32_t ASN1_Object::ReadDirect(InputStream*) { return -1; }
bool ASN1_Object::Decode(ASN1_decoder&) { return false; }

// ------------------------------------------------------------ the codec

int32_t ASN1_EncodeBase128(OutputStream* out, uint32_t value) {
  uint8_t digits[5];
  int32_t n = 0;
  do {
    digits[n++] = uint8_t(value & 0x7F);
    value >>= 7;
  } while (value);
  if (out)
    for (int32_t i = n - 1; i >= 0; --i) {
      uint8_t d = uint8_t(digits[i] | (i ? 0x80 : 0));
      out->Write(&d, 1);
    }
  return n;
}

int32_t ASN1_ReadBase128(InputStream* in, int32_t& value) {
  uint32_t v = 0;
  for (int32_t n = 1; n <= 5; ++n) {
    uint8_t octet = 0;
    in->Read(&octet, 1);
    if (v > (0x7FFFFFFFu >> 7)) throw error(kAsn1BadBase128);
    v = v * 128 + (octet & 0x7F);
    if (octet < 0x80) {
      value = int32_t(v);
      return n;
    }
  }
  throw error(kAsn1BadBase128);
}

int32_t ASN1_EncodeHeader(OutputStream* out, int32_t tag, int32_t form, int32_t length) {
  int32_t n = 0;
  if (tag >= 0 && tag <= 30) {
    uint8_t id = uint8_t(form * 32 + tag);
    if (out) out->Write(&id, 1);
    n = 1;
  } else {
    // High tag numbers never occur in what is written; they get the
    // multi-octet form rather than a wrong identifier.
    uint8_t id = uint8_t(form * 32 + 31);
    if (out) out->Write(&id, 1);
    n = 1 + ASN1_EncodeBase128(out, uint32_t(tag));
  }
  if (length < 128) {
    uint8_t b = uint8_t(length);
    if (out) out->Write(&b, 1);
    return n + 1;
  }
  uint8_t bytes[4];
  int32_t count = 0;
  for (uint32_t v = uint32_t(length); v; v >>= 8) ++count;
  for (int32_t i = 0; i < count; ++i) bytes[i] = uint8_t(uint32_t(length) >> (8 * (count - 1 - i)));
  if (out) {
    uint8_t lead = uint8_t(0x80 + count);
    out->Write(&lead, 1);
    out->Write(bytes, count);
  }
  return n + 1 + count;
}

int32_t ASN1_ReadHeader(InputStream* in, int32_t& tag, int32_t& form, int32_t& length) {
  uint8_t octet = 0;
  in->Read(&octet, 1);
  int32_t n = 1;
  tag = octet % 32;
  form = octet / 32;
  if (tag == 31) n += ASN1_ReadBase128(in, tag);
  in->Read(&octet, 1);
  ++n;
  if (octet < 128) {
    length = octet;
    return n;
  }
  int32_t count = octet - 128;
  if (count == 0) {
    length = -1;
    return n;
  }
  if (count > 4) throw error(kAsn1BadLength);
  uint8_t bytes[4];
  in->Read(bytes, count);
  uint64_t v = 0;
  for (int32_t i = 0; i < count; ++i) v = (v << 8) | bytes[i];
  // A length that does not fit a signed 32-bit count is refused here, so
  // that it never turns negative on its way to a read or an allocation.
  if (v > 0x7FFFFFFF) throw error(kAsn1BadLength);
  length = int32_t(v);
  return n + count;
}

int32_t ASN1_EncodeInteger(OutputStream* out, int32_t value) {
  uint8_t bytes[3] = {kTagInteger, 1, uint8_t(value)};
  if (out) out->Write(bytes, 3);
  return 3;
}

int32_t EncodeToBlock(ASN1_Object& object, uint8_t** out) {
  int32_t size = object.Encode(nullptr);
  MemoryStream m;
  m.Allocate(size);
  int32_t written = object.Encode(&m);
  if (written != size) throw error(kAsn1LengthMismatch);
  *out = m.Detach();
  return size;
}

std::vector<uint8_t> EncodeToVector(ASN1_Object& object) {
  uint8_t* block = nullptr;
  int32_t n = EncodeToBlock(object, &block);
  std::vector<uint8_t> v(block, block + n);
  std::free(block);
  return v;
}

// ------------------------------------------------------------------ OID

bool ASN1_Oid::Parse(const char* text) {
  arcs.clear();
  if (!text) return false;
  size_t count = 1;
  for (const char* p = text; *p; ++p)
    if (*p == '.') ++count;
  std::vector<int32_t> parsed;
  parsed.reserve(count);
  const char* p = text;
  for (size_t i = 0; i < count; ++i) {
    while (*p == ' ' || *p == '\t') ++p;
    const char* dot = std::strchr(p, '.');
    if (dot) {
      if (dot - p > 15) return false;
      char digits[16] = {};
      std::memcpy(digits, p, size_t(dot - p));
      parsed.push_back(std::atoi(digits));
      p = dot + 1;
    } else {
      parsed.push_back(std::atoi(p));
    }
  }
  arcs = std::move(parsed);
  return true;
}

bool ASN1_Oid::Equals(const char* text) const {
  ASN1_Oid other;
  return other.Parse(text) && other.arcs == arcs;
}

void ParseOidContent(const uint8_t* content, int32_t length, std::vector<int32_t>& arcs) {
  size_t count = 2;
  for (int32_t i = 1; i < length; ++i)
    if (content[i] < 128) ++count;
  arcs.assign(count, 0);
  arcs[0] = content[0] / 40;
  arcs[1] = content[0] % 40;
  MemoryStream rest;
  rest.Attach(content + 1, length - 1);
  for (size_t i = 2; i < count; ++i) ASN1_ReadBase128(&rest, arcs[i]);
}

std::string ASN1_Oid::ToString() const {
  std::string s;
  for (size_t i = 0; i < arcs.size(); ++i) {
    if (i) s += '.';
    s += std::to_string(arcs[i]);
  }
  return s;
}

int32_t ASN1_Oid::Encode(OutputStream* out) {
  if (arcs.size() < 3 || arcs[0] < 0 || arcs[0] > 3 || arcs[1] < 0 || arcs[1] > 39) throw error(kAsn1BadOid);
  int32_t content = 1;
  for (size_t i = 2; i < arcs.size(); ++i) content += ASN1_EncodeBase128(nullptr, uint32_t(arcs[i]));
  int32_t total = ASN1_EncodeHeader(out, kTagOid, kFormUniversal, content) + content;
  if (out) {
    uint8_t first = uint8_t(40 * arcs[0] + arcs[1]);
    out->Write(&first, 1);
    for (size_t i = 2; i < arcs.size(); ++i) ASN1_EncodeBase128(out, uint32_t(arcs[i]));
  }
  return total;
}

int32_t ASN1_Oid::ReadDirect(InputStream* in) {
  int32_t tag = 0, form = 0, length = 0;
  int32_t header = ASN1_ReadHeader(in, tag, form, length);
  if (tag != kTagOid || form != kFormUniversal || length < 1) throw error(kAsn1Unexpected);
  if (in->Remaining() >= 0 && length > in->Remaining()) throw error(kStreamEnd);
  std::vector<uint8_t> content(static_cast<size_t>(length));
  in->Read(content.data(), length);
  ParseOidContent(content.data(), length, arcs);
  return header + length;
}

// ------------------------------------------------------------ raw bytes

ASN1_RawObject::ASN1_RawObject(const void* bytes, int32_t n, bool copy) : tag(-1), form(0) {
  if (copy) {
    SetData(bytes, n);
  } else {
    data = static_cast<uint8_t*>(const_cast<void*>(bytes));
    length = n;
    external = true;
  }
}

ASN1_RawObject::~ASN1_RawObject() { FreeData(); }

void ASN1_RawObject::FreeData() {
  if (data && !external) std::free(data);
  data = nullptr;
  length = 0;
  external = false;
}

void ASN1_RawObject::SetData(const void* bytes, int32_t n) {
  FreeData();
  if (n <= 0) return;
  data = static_cast<uint8_t*>(std::malloc(size_t(n)));
  if (!data) throw error(kStreamFull);
  std::memcpy(data, bytes, size_t(n));
  length = n;
}

void ASN1_RawObject::Adopt(uint8_t* block, int32_t n) {
  FreeData();
  data = block;
  length = block ? n : 0;
}

int32_t ASN1_RawObject::EncodeAsStored(OutputStream* out) {
  int32_t header = tag != -1 ? ASN1_EncodeHeader(out, tag, form, length) : 0;
  if (out && length) out->Write(data, length);
  return header + length;
}

bool ASN1_RawObject::Decode(ASN1_decoder& decoder) {
  FreeData();
  tag = -1;
  form = 0;
  try {
    MemoryStream m;
    m.Allocate(MemoryStream::kGrowStep);
    int32_t n = decoder.CopyElement(&m);
    Adopt(m.Detach(), n);
    return true;
  } catch (const error&) {
    return false;
  }
}

int32_t ASN1_Octet::Encode(OutputStream* out) {
  int32_t header = ASN1_EncodeHeader(out, kTagOctetString, kFormUniversal, length);
  if (out && length) out->Write(data, length);
  return header + length;
}

int32_t ASN1_Octet::ReadDirect(InputStream* in) {
  int32_t tag = 0, form = 0, n = 0;
  int32_t header = ASN1_ReadHeader(in, tag, form, n);
  if (n < 0 || (in->Remaining() >= 0 && n > in->Remaining())) throw error(kStreamEnd);
  FreeData();
  if (n > 0) {
    auto* block = static_cast<uint8_t*>(std::malloc(size_t(n)));
    if (!block) throw error(kStreamFull);
    try {
      in->Read(block, n);
    } catch (...) {
      std::free(block);
      throw;
    }
    Adopt(block, n);
  }
  return header + n;
}

int32_t ASN1_Null::Encode(OutputStream* out) {
  static const uint8_t kNull[2] = {kTagNull, 0};
  if (out) out->Write(kNull, 2);
  return 2;
}

int32_t ASN1_Null::ReadDirect(InputStream* in) {
  int32_t tag = 0, form = 0, length = 0;
  ASN1_ReadHeader(in, tag, form, length);
  if (tag != kTagNull || form != kFormUniversal || length != 0) throw error(kAsn1Unexpected);
  return 2;
}

int32_t ASN1_Sequence::Encode(OutputStream* out) {
  int64_t content = 0;
  for (int32_t i = 0; i < children.Count(); ++i) content += children.At(i)->Encode(nullptr);
  if (content > INT32_MAX) throw error(kAsn1LengthMismatch);
  int32_t header = tag != -1 ? ASN1_EncodeHeader(out, tag, form, int32_t(content)) : 0;
  if (out)
    for (int32_t i = 0; i < children.Count(); ++i) children.At(i)->Encode(out);
  return header + int32_t(content);
}

}  // namespace vx
