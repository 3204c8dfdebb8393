// Writers of small Inkvale databases and older IKV files for the tests,
// following the byte layouts of the formats (big-endian numbers, object
// references with class names on first use, tag references with their
// name objects on first use).
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ikvtest {

inline int32_t Fixed(double v) { return int32_t(std::lround(v * 65536)); }

class Stream {
 public:
  std::string out;

  void U8(uint32_t v) { out += char(v & 0xFF); }
  void U16(uint32_t v) {
    U8(v >> 8);
    U8(v);
  }
  void U32(uint32_t v) {
    U16(v >> 16);
    U16(v);
  }
  // An object header: a new identifier and the class (its name on first use).
  uint32_t Begin(const std::string& cls) {
    const uint32_t id = next_++;
    U32(id);
    auto it = classes_.find(cls);
    if (it != classes_.end()) {
      U16(it->second);
    } else {
      const uint16_t cid = uint16_t(classes_.size() + 1);
      classes_[cls] = cid;
      U16(cid);
      U8(uint32_t(cls.size()));
      out += cls;
    }
    return id;
  }
  void Null() { U32(0); }
  // A text atom: count, a skipped word, the text padded with zeros to 4n.
  void Text(const std::string& cls, const std::string& text) {
    Begin(cls);
    const uint32_t n = uint32_t(text.size() + 4) / 4;
    U32(n);
    U32(0);
    out += text;
    out += std::string(n * 4 - text.size(), '\0');
  }
  void Tag(const std::string& name) {
    auto it = tags_.find(name);
    if (it != tags_.end()) {
      U16(it->second);
      return;
    }
    const uint16_t id = uint16_t(tags_.size() + 1);
    tags_[name] = id;
    U16(id);
    Text("MName", name);
  }
  // Container header: class, count, flags.
  void Container(const std::string& cls, uint32_t count) {
    Begin(cls);
    U32(count);
    U16(0);
  }
  void Int(const std::string& tag, uint32_t v) {
    Tag(tag);
    U16(1);
    U32(v);
  }
  void Fix(const std::string& tag, double v) {
    Tag(tag);
    U16(2);
    U32(uint32_t(Fixed(v)));
  }
  // An entry whose value is the object written next.
  void Obj(const std::string& tag) {
    Tag(tag);
    U16(4);
  }
  // An identity transform occupies only its flags word.
  void Identity() { U16(0x0490 | 0x0400); }
  void Transform(double a, double b, double c, double d, double tx, double ty) {
    U16(0x0090);
    for (double v : {a, b, c, d, tx, ty}) U32(uint32_t(Fixed(v)));
  }

 private:
  uint32_t next_ = 1;
  std::map<std::string, uint16_t> classes_;
  std::map<std::string, uint16_t> tags_;
};

// A closed path given by on-curve points whose controls lie on them
// (kind 2): first point, its outgoing control, then per further point its
// incoming control, itself, its outgoing control, and last the first
// point's incoming control.
inline void Polygon(Stream& s, const std::vector<std::pair<double, double>>& points) {
  s.Begin("CubicPath");
  const size_t n = points.size() * 3;
  s.U32(uint32_t(n));
  s.U32(1u << 29);
  s.U32(0);
  s.U32(0);
  auto node = [&](std::pair<double, double> p) {
    s.U32(uint32_t(Fixed(p.first)));
    s.U32(uint32_t(Fixed(p.second)));
    s.U16(0);
    s.U8(2);
    s.U8(0);
  };
  node(points[0]);
  node(points[0]);
  for (size_t i = 1; i < points.size(); ++i) {
    node(points[i]);
    node(points[i]);
    node(points[i]);
  }
  node(points[0]);
}

// The test database: an outline font "Test-Bold" of two characters at
// em 500 in a font of 1000 units (scale 2).
inline std::string Database(bool withName = true) {
  Stream s;
  s.out = std::string(8, '\0');
  s.Container("IkvDoc", 1);
  s.Obj("font");
  s.Container("OutlineFont", withName ? 12 : 11);
  if (withName) {
    s.Obj("name");
    s.Text("PSString", "Test-Bold");
  }
  s.Obj("FamilyName");
  s.Text("MString", "Test");
  s.Obj("StyleName");
  s.Text("MString", "-Bold");
  s.Int("UserEm", 1000);
  s.Fix("em", 500);
  s.Fix("ascent", 400);
  s.Fix("descent", 100);
  s.Obj("Encoding");
  s.Begin("PSArray");
  s.U32(67);
  s.U16(0);
  for (int i = 0; i < 65; ++i) s.Null();
  s.Text("MName", "A");
  s.Text("MName", "B");
  s.Obj("chars");
  s.Begin("LODict");
  s.U32(2);
  s.U16(0);
  s.U32(65);
  s.Container("OutlineCharacter", 3);
  s.Fix("width", 300);
  s.Int("Unicode", 65);
  s.Obj("path");
  s.Begin("CompPath");
  s.U32(0);
  s.U32(0);
  s.Begin("MListExt");
  s.U32(1);
  s.U32(0);
  s.U32(0);
  s.U16(0);
  s.U16(0);
  Polygon(s, {{10, 0}, {150, 0}, {80, 300}});
  s.U32(66);
  s.Container("OutlineCharacter", 3);
  s.Fix("width", 250);
  s.Obj("path");
  s.Begin("CompPath");
  s.U32(0);
  s.U32(0);
  s.Begin("MListExt");
  s.U32(1);
  s.U32(0);
  s.U32(0);
  s.U16(0);
  s.U16(0);
  s.Begin("CharCompPath");
  s.U32(0);
  s.U32(0);
  s.Begin("Xform");
  s.Transform(1, 0, 0, 1, 10, 5);
  s.Identity();
  s.U32(0);
  s.U32(65);
  s.Obj("hints");
  s.Begin("CharHint");
  s.U32(1);
  s.U16(0);
  s.U16(0);
  s.U32(0);
  s.Begin("StemHint");
  s.U32(1);
  s.U16(0);
  s.U16(6);  // bit 2 is tested first: horizontal
  s.U32(uint32_t(Fixed(10)));
  s.U32(uint32_t(Fixed(60)));
  s.Obj("kernPairs");
  s.Begin("Kerning");
  s.U32(1);
  s.U16(0);
  s.U16(0);
  s.U32(0);
  s.Begin("LLDict");
  s.U32(1);
  s.U16(0);
  s.U32(65u << 16 | 66u);
  s.U32(uint32_t(Fixed(-25)));
  s.Obj("UserStemSnapH");
  s.Begin("MRealArray");
  s.U32(2);
  s.U32(uint32_t(Fixed(40)));
  s.U32(uint32_t(Fixed(45)));
  s.Obj("yZones");
  s.Begin("BlueZone");
  s.U32(1);
  s.U16(0);
  s.U32(0);
  s.U32(1);
  s.U32(uint32_t(Fixed(-10)));
  s.U32(0);
  return s.out;
}

// The blocked form ("Cff2") of a logical database: blocks of at most 100
// bytes, zero bytes left to the mask.
inline std::string Blocked(const std::string& logical) {
  std::string out = "Cff2";
  for (char c : std::string("Cff2")) out += char(~c);
  for (size_t at = 0; at < logical.size(); at += 100) {
    const std::string block = logical.substr(at, 100);
    std::string mask((block.size() + 7) / 8, '\0'), data;
    for (size_t i = 0; i < block.size(); ++i)
      if (block[i]) {
        mask[i / 8] = char(mask[i / 8] | (0x80 >> (i % 8)));
        data += block[i];
      }
    Stream h;
    h.U16(uint32_t(block.size()));
    h.U16(uint32_t(data.size()));
    out += h.out + mask + data;
  }
  return out;
}

// An older IKV file: a header part, the names record, character A (a
// triangle), its background character and an unlisted part.
// `ends` receives where the file could end (after the skipped bytes and
// after each record): the format has no other end mark than the end record.
inline std::string OldFile(std::vector<size_t>* ends = nullptr) {
  Stream s;
  s.out = std::string("IKV\0", 4);
  s.U32(2);
  s.U16(0xFFFF);  // skipped by the skip length
  if (ends) ends->push_back(s.out.size());
  auto record = [&](uint16_t type, uint16_t sub, const std::string& data) {
    s.U16(type);
    s.U16(sub);
    s.U32(uint32_t(data.size()));
    s.out += data;
    if (ends) ends->push_back(s.out.size());
  };
  Stream h;
  h.out = std::string(8, '\0');
  h.U32(7);
  for (int v : {1000, 750, 250, 0, -100, 50, 700, -120, 0, 0, 0}) h.U16(uint32_t(v));
  h.U8(3);
  h.U8(0);
  h.U16(0);
  record(0x3333, 0, h.out);
  record(0x3333, 99, "ignored");
  record(0x7700, 0, std::string("Old Font\0Old\0\0\0Notice\0", 22));
  auto character = [](int dy) {
    Stream c;
    c.U16(0);
    c.U16(500);
    c.out += std::string(16, '\0');
    c.U16(65);
    c.U16(0);
    c.U16(1);
    Stream e;
    e.U8(0x15);
    e.U8(0);
    e.out += std::string(8 + 12, '\0');
    e.U16(3);
    for (auto [x, y] : {std::pair{0, 0}, {100, 0}, {50, -200}}) {
      e.U8(1);
      e.U8(0);
      e.U16(0);
      for (int k = 0; k < 3; ++k) {
        e.U16(uint32_t(x));
        e.U16(uint32_t(y + dy));
      }
    }
    c.U32(uint32_t(e.out.size()));
    return c.out + e.out;
  };
  record(0x4444, 65, character(0));
  record(0x4444, 0x8041, character(-10));
  record(0x2222, 0, "");
  return s.out;
}

}  // namespace ikvtest
