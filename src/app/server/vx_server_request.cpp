// The 'Serv' request loop and its operations on fonts, fields and windows;
// the glyph records and the native documents are in vx_server_glyphs.cpp
// and vx_server_documents.cpp.
#include "app/server/vx_server_request.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/server/vx_server_streams.h"
#include "base/text_utils.h"
#include "framework/window_messages.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"

namespace {

using vx::SfntReader;
using vx::SfntWriter;

// ---- Font fields of operations 13 to 16 ----

char* FONTINFOBLOCK::*const kTextFields[18] = {
    &FONTINFOBLOCK::version,     &FONTINFOBLOCK::notice,        &FONTINFOBLOCK::font_name,  &FONTINFOBLOCK::full_name,
    &FONTINFOBLOCK::family_name, &FONTINFOBLOCK::menu_name,     &FONTINFOBLOCK::style_name, &FONTINFOBLOCK::weight,
    &FONTINFOBLOCK::width,       &FONTINFOBLOCK::copyright,     &FONTINFOBLOCK::source,     &FONTINFOBLOCK::trademark,
    &FONTINFOBLOCK::designer,    &FONTINFOBLOCK::designer_url,  &FONTINFOBLOCK::vendor_url, &FONTINFOBLOCK::tt_version,
    &FONTINFOBLOCK::tt_u_id,     &FONTINFOBLOCK::pcl_chars_set,
};

// The highest usable index, not a count: the masters are numbered 0 to 15, so range tests compare
// with > rather than >=.
constexpr int kMaxMasterIndex = 15;

// The text of fields 0 to 23; false when the field or master is out of range.
bool ReadTextField(const FONT& font, int field, int m, std::string* out) {
  char buf[512];
  const FONTINFOBLOCK& info = font.info;
  if (field >= 0 && field < 18) {
    // The field number indexes kTextFields directly, so the order of that table is part of the
    // protocol: field 2 has to stay font_name. A null member is reported as an empty string.
    const char* text = info.*kTextFields[field];
    *out = text ? text : "";
    return true;
  }
  // The vendor code may fill all four bytes and leave no terminator, so the length search stops
  // after the fourth.
  if (field == 18) {
    *out = std::string(info.vendor, strnlen(info.vendor, 4));
    return true;
  }
  if (field == 19 || field == 20) {
    // %lf writes six decimals, so an angle of -12.5 goes out as "-12.500000".
    std::snprintf(buf, sizeof buf, "%lf", field == 19 ? info.italic_angle : info.slant_angle);
    *out = buf;
    return true;
  }
  // Only fields 21 to 23 belong to a master. The index is tested here, before it reaches the
  // array; for the fields above, m is ignored.
  if (field < 21 || field > 23 || m < 0 || m > kMaxMasterIndex) return false;
  const MASTERRECORD& r = font.masters.masters[m];
  if (field == 21) {
    // Six decimals apply here too: a matrix entry of 1/2048, which is 0.00048828125, is sent as
    // 0.000488.
    const double* f = r.font_matrix;
    std::snprintf(buf, sizeof buf, "%lf %lf %lf %lf %lf %lf", f[0], f[1], f[2], f[3], f[4], f[5]);
  } else if (field == 22) {
    std::snprintf(buf, sizeof buf, "%lf", r.blue_scale);
  } else {
    std::snprintf(buf, sizeof buf, "%d %d %d %d", r.bbox.xMin, r.bbox.yMin, r.bbox.xMax, r.bbox.yMax);
  }
  *out = buf;
  return true;
}

// Takes the same field numbers and text forms as ReadTextField, so the two must change together. A
// field or master out of range returns early and leaves the font's modified state alone.
void WriteTextField(FONT& font, int field, int m, const std::string& text) {
  FONTINFOBLOCK& info = font.info;
  if (field >= 0 && field < 18) {
    StrAssign(&(info.*kTextFields[field]), text.c_str());
  } else if (field == 18) {
    // All four bytes are written each time, so nothing of a longer old code remains: "AB" is
    // stored as A, B, 0, 0, and a fifth character is dropped.
    for (size_t i = 0; i < 4; ++i) info.vendor[i] = i < text.size() ? text[i] : '\0';
  } else if (field == 19 || field == 20) {
    double v = 0;
    // The value goes through a local, so text that is not a number leaves the old angle in place.
    if (std::sscanf(text.c_str(), "%lf", &v) == 1) (field == 19 ? info.italic_angle : info.slant_angle) = v;
  } else if (field >= 21 && field <= 23 && m >= 0 && m <= kMaxMasterIndex) {
    MASTERRECORD& r = font.masters.masters[m];
    if (field == 21) {
      double f[6];
      const int n = std::sscanf(text.c_str(), "%lf %lf %lf %lf %lf %lf", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
      // Only the entries that were parsed are stored: "1 0 0" sets the first three and keeps the
      // other three. Empty text makes sscanf return -1, and the loop does not run.
      for (int i = 0; i < n && i < 6; ++i) r.font_matrix[i] = f[i];
    } else if (field == 22) {
      double v = 0;
      if (std::sscanf(text.c_str(), "%lf", &v) == 1) r.blue_scale = v;
    } else {
      int v[4];
      int16_t* box[4] = {&r.bbox.xMin, &r.bbox.yMin, &r.bbox.xMax, &r.bbox.yMax};
      const int n = std::sscanf(text.c_str(), "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]);
      // The box has 16-bit sides, so a larger number keeps its low 16 bits: 40000 becomes -25536.
      for (int i = 0; i < n && i < 4; ++i) *box[i] = int16_t(v[i]);
    }
  } else {
    return;
  }
  // A partner's change is the user's change: closing asks to save it.
  font.SetModified(1);
}

// Where an integer field lives: its address and width (16 unsigned, -16
// signed, 32, 8 unsigned); null when the field, master or entry is outside
// the font's records.
struct IntField {
  void* at = nullptr;
  int width = 0;
};

// Resolves a field to an address so that reading (operation 15) and writing (operation 16) share
// one table and one set of range checks. For the fields of a master, p packs two numbers: the
// entry in its low byte and the master in the next. With field 25, p = 0x010D is entry 13 of
// master 1, the last of its 14; 0x010E gives a null address.
IntField FindIntField(FONT& font, int field, int32_t p) {
  FONTINFOBLOCK& info = font.info;
  const int k = p & 0xFF;
  const int m = (p >> 8) & 0xFF;
  // The mask above keeps k between 0 and 255, so only the upper bound needs a test.
  auto entry = [&](int32_t* list, int size) { return k < size ? IntField{list + k, 32} : IntField{}; };
  switch (field) {
    case 0:
      return {&info.upm, 16};
    case 1:
      return {&info.xuid_num, 16};
    case 2:
      return {&info.version_major, 16};
    case 3:
      return {&info.version_minor, 16};
    case 4:
      return {&info.unique_id, 32};
    case 5:
      return {&info.font_style, 16};
    case 6:
      return {&info.year, 16};
    case 7:
      return {&info.weight_code, 32};
    case 8:
      return {&info.is_fixed_pitch, 32};
    case 9:
      return {&info.underline_position, -16};
    case 10:
      return {&info.underline_thickness, -16};
    case 11:
      return {&info.blue_values_num, 32};
    case 12:
      return {&info.other_blues_num, 32};
    case 13:
      return {&info.family_blues_num, 32};
    case 14:
      return {&info.family_other_blues_num, 32};
    case 15:
      return {&info.stem_snap_h_num, 32};
    case 16:
      return {&info.stem_snap_v_num, 32};
    case 17:
      return {&info.ms_charset, 16};
    case 18:
      return {&info.pcl_id, 32};
    case 19:
      return {&info.vp_id, 32};
    case 20:
      return {&info.ms_id, 32};
    case 21:
      return {&info.fond_id, 16};
    case 22:
      // Here and in field 23 the whole of p is the entry, so 0x0100 is out of range instead of
      // meaning entry 0 of master 1.
      return p >= 0 && p < 20 ? IntField{&info.xuid[p], 32} : IntField{};
    case 23:
      return p >= 0 && p < 10 ? IntField{&info.panose[p], 8} : IntField{};
    default:
      break;
  }
  // Every remaining field lives in a master record, so this one test has to stay ahead of the
  // array access below.
  if (field < 24 || field > 41 || m > kMaxMasterIndex) return {};
  MASTERRECORD& r = font.masters.masters[m];
  switch (field) {
    case 24:
      return {&r.force_bold, 32};
    case 25:
      return entry(r.blue_values, 14);
    case 26:
      return entry(r.other_blues, 10);
    case 27:
      return entry(r.family_blues, 14);
    case 28:
      return entry(r.family_other_blues, 10);
    case 29:
      return {&r.blue_shift, 32};
    case 30:
      return {&r.blue_fuzz, 32};
    case 31:
      return {&r.stem_value_h, 32};
    case 32:
      return {&r.stem_value_v, 32};
    case 33:
      return entry(r.stem_snap_h, 12);
    case 34:
      return entry(r.stem_snap_v, 12);
    case 35:
      return {&r.avg_width, 32};
    case 36:
      return {&r.max_width, 32};
    case 37:
      return {&r.default_width, 32};
    case 38:
      return {&r.ascender, 32};
    case 39:
      return {&r.descender, 32};
    case 40:
      return {&r.x_height, 32};
    case 41:
      return {&r.cap_height, 32};
    default:
      return {};
  }
}

// The sign of the width decides how 16 bits are widened: 0xFFFF reads as 65535 with width 16 and
// as -1 with width -16.
int32_t GetIntField(const IntField& f) {
  switch (f.width) {
    case 16:
      return *static_cast<uint16_t*>(f.at);
    case -16:
      return *static_cast<int16_t*>(f.at);
    case 8:
      return *static_cast<uint8_t*>(f.at);
    case 32: {
      int32_t v;
      // Copying the bytes works for any four-byte member, whatever its declared type, without
      // reading it through a pointer of another type.
      std::memcpy(&v, f.at, 4);
      return v;
    }
    default:
      return 0;
  }
}

// Narrow fields keep only the low bits of the value: 70000 written to a 16-bit field is stored as
// 4464. An empty IntField has width 0 and writes nothing.
void SetIntField(const IntField& f, int32_t v) {
  switch (f.width) {
    case 16:
      *static_cast<uint16_t*>(f.at) = uint16_t(v);
      break;
    case -16:
      *static_cast<int16_t*>(f.at) = int16_t(v);
      break;
    case 8:
      *static_cast<uint8_t*>(f.at) = uint8_t(v);
      break;
    case 32:
      std::memcpy(f.at, &v, 4);
      break;
    default:
      break;
  }
}

// ---- Operations of this file ----

void GlyphIndicesForNames(VXServerHost& host, SfntReader& r, SfntWriter& w) {
  // Answers one index for each name, in the order of the request, with -1 for a name that is not
  // found.
  const int32_t f = r.S32();
  const int32_t n = r.S32();
  if (r.Failed() || n <= 0) return;
  // Every name takes at least its length.
  if (!r.Has(uint64_t(n) * 4)) return r.Fail();
  // A font that is not open does not end the operation: the names still have to be read, or the
  // next operation would start in the middle of them.
  FONT* font = host.GetFont(f);
  for (int32_t i = 0; i < n; ++i) {
    const std::string name = ReadCountedString(r, kServerMaxName);
    // Indices already written stay in the reply; the failed cursor then ends the whole request.
    if (r.Failed()) return;
    int index = -1;
    if (!font || !font->FindGlyphByName(name.c_str(), &index, 1)) index = -1;
    w.U32(uint32_t(index));
  }
}

void SelectGlyph(VXServerHost& host, SfntReader& r) {
  const int32_t f = r.S32();
  const int32_t g = r.S32();
  if (r.Failed() || g == -1) return;
  host.SelectGlyphInFontWindows(f, g);
}

void UnicodesForName(VXServerHost& host, SfntReader& r, SfntWriter& w) {
  const int32_t f = r.S32();
  const std::string name = ReadCountedString(r, kServerMaxName);
  if (r.Failed()) return;
  FONT* font = host.GetFont(f);
  if (!font || name.empty()) {
    w.U32(0);
    return;
  }
  // The glyph is a scratch object that collects the codes and is never added to the font, which
  // only supplies the layer count.
  GLYPH glyph(font->LayerCount());
  glyph.SetName(name.c_str(), true);
  // Cleared after the naming, so that the answer holds just the codes added from the name table
  // below.
  glyph.ResetUnicodes();
  if (NAMETABLE::global) {
    EXARRAY<int> records;
    NAMETABLE::global->FindAllNames(name.c_str(), records);
    for (int i = 0; i < records.count; ++i) {
      const NAMERECORD* record = NAMETABLE::global->Record(records.data[i]);
      // The search result is narrowed to exact matches, upper and lower case included.
      if (record && record->name && std::strcmp(record->name, name.c_str()) == 0) glyph.AddUnicode(record->value);
    }
  }
  // The count comes from the glyph rather than from the matches, so it agrees with the number of
  // codes written after it.
  w.U32(uint32_t(glyph.UnicodeCount()));
  for (int i = 0; i < glyph.UnicodeCount(); ++i) w.U32(glyph.GetUnicode(i));
}

void NameForUnicode(VXServerHost& host, SfntReader& r, SfntWriter& w) {
  const int32_t f = r.S32();
  const uint16_t u = r.U16();
  if (r.Failed()) return;
  // The answer is always a string, so a partner reading one stays in step
  // with the reply even for a font that is not open.
  if (!host.GetFont(f)) return WriteCountedString(w, "");
  // The buffer starts empty, so a lookup that leaves no text also takes the fallback. That name is
  // "uni" and four uppercase hex digits: 0x41 gives uni0041.
  char name[NAMETABLE::kNameBufferSize] = {0};
  if (!NAMETABLE::global || !NAMETABLE::global->GetNameForUnicode(name, u) || !name[0])
    std::snprintf(name, sizeof name, "uni%.4X", u);
  WriteCountedString(w, std::string(name, strnlen(name, 63)));
}

// Operation 27: the request of an older partner, consumed and refused.
void ObsoleteRequest(SfntReader& r, SfntWriter& w) {
  r.S32();
  r.Skip(70);
  const int32_t n = r.S32();
  if (r.Failed()) return;
  // The sign is tested before the conversion, since -1 as an unsigned 64-bit length would be
  // enormous.
  if (n < 0 || !r.Skip(uint64_t(n))) return r.Fail();
  w.U16(uint16_t(int16_t(-50)));
}

// One operation; false when the request ended inside its parameters.
bool RunOperation(VXServerHost& host, int32_t op, SfntReader& r, SfntWriter& w) {
  // The cases written out here read all their parameters before testing the cursor, so a request
  // cut short neither changes a font nor sends a message. An index that names no open font is no
  // failure; the cursor stays in step and the next operation runs.
  switch (op) {
    case 1:
      ReplaceGlyphOp(host, r, w);
      break;
    case 2:
      SendGlyphsOp(host, r, w);
      break;
    case 3:
      AddGlyphsAskingOp(host, r, w);
      break;
    case 4:
      GlyphIndicesForNames(host, r, w);
      break;
    case 5:
      SelectGlyph(host, r);
      break;
    case 6: {
      const int32_t f = r.S32();
      if (!r.Failed()) w.U32(uint32_t(host.CurrentGlyphOfFontWindows(f)));
      break;
    }
    case 7: {
      const int32_t f = r.S32();
      const int32_t g = r.S32();
      // The glyph index travels in wParam and the font itself, not its index, in lParam; the
      // pointer is null when the font is not open.
      if (!r.Failed()) host.SendToFrame(kMsgFontGlyphChanged, g, reinterpret_cast<intptr_t>(host.GetFont(f)));
      break;
    }
    case 8:
      w.U32(uint32_t(host.FontCount()));
      break;
    case 9:
      w.U32(uint32_t(host.CurrentFontIndex()));
      break;
    case 10: {
      const int32_t f = r.S32();
      if (!r.Failed()) host.BringFontWindowForward(f);
      break;
    }
    case 11: {
      const int32_t f = r.S32();
      if (!r.Failed()) host.SendToFrame(kMsgFontChanged, f, 0);
      break;
    }
    case 12:
      // The command is sent first, so the index answered below is the one current after the frame
      // has handled it.
      host.SendToFrame(WM_COMMAND, kServerNewFontCommand, 0);
      w.U32(uint32_t(host.CurrentFontIndex()));
      break;
    case 13: {
      const int32_t f = r.S32();
      const int32_t field = r.S32();
      const int32_t m = r.S32();
      if (r.Failed()) break;
      std::string text;
      FONT* font = host.GetFont(f);
      // A refused field is answered with an empty string, which keeps the partner in step with the
      // reply but looks the same as a field that is empty.
      if (!font || !ReadTextField(*font, field, m, &text)) text.clear();
      WriteCountedString(w, text);
      break;
    }
    case 14: {
      const int32_t f = r.S32();
      const int32_t field = r.S32();
      const int32_t m = r.S32();
      const std::string text = ReadCountedString(r, kServerMaxText);
      if (r.Failed()) break;
      if (FONT* font = host.GetFont(f)) WriteTextField(*font, field, m, text);
      break;
    }
    case 15: {
      const int32_t f = r.S32();
      const int32_t field = r.S32();
      const int32_t p = r.S32();
      if (r.Failed()) break;
      FONT* font = host.GetFont(f);
      const IntField at = font ? FindIntField(*font, field, p) : IntField{};
      // An unknown font, field or entry reads as 0, the same answer as a stored 0.
      w.U32(uint32_t(at.at ? GetIntField(at) : 0));
      break;
    }
    case 16: {
      const int32_t f = r.S32();
      const int32_t field = r.S32();
      const int32_t p = r.S32();
      const int32_t value = r.S32();
      if (r.Failed()) break;
      FONT* font = host.GetFont(f);
      const IntField at = font ? FindIntField(*font, field, p) : IntField{};
      if (at.at) {
        SetIntField(at, value);
        font->SetModified(1);
      }
      break;
    }
    case 17: {
      const int32_t f = r.S32();
      if (r.Failed()) break;
      FONT* font = host.GetFont(f);
      // -1 tells a font that is not open from an open one without glyphs, which answers 0.
      w.U32(uint32_t(font ? font->GlyphCount() : -1));
      break;
    }
    case 18:
      GlyphSearchOp(host, r, w);
      break;
    case 19:
      UnicodesForName(host, r, w);
      break;
    case 20:
      w.U32(0);
      break;
    case 21:
      UnicodeMapOp(host, r, w);
      break;
    case 22: {
      const int32_t f = r.S32();
      const int32_t g = r.S32();
      // Unlike operation 7, this message carries the font's index in lParam, not a pointer.
      if (!r.Failed()) host.SendToFrame(kMsgOpenGlyphWindow, g, f);
      break;
    }
    case 23:
      NameForUnicode(host, r, w);
      break;
    case 24:
      RenderGlyphsOp(host, r, w);
      break;
    case 25:
      AddOrInsertGlyphsOp(host, r, w);
      break;
    case 26:
      w.U8(1);
      // The answer is a single byte, where the other short answers in this switch take four.
      break;
    case 27:
      ObsoleteRequest(r, w);
      break;
    case 28:
      SendDocumentOp(host, r, w);
      break;
    case 29:
      ReceiveDocumentOp(host, r, w);
      break;
    default:
      break;
  }
  return !r.Failed();
}

}  // namespace

// Runs the operations one after another until the bytes run out or one fails. Each puts the marker
// and then its answer into the reply. A request holding just operation 8 gets 12 bytes: 9999, the
// font count and the closing 0. Null data counts as an empty request and gets the closing 0 alone.
std::vector<uint8_t> RunServerRequest(VXServerHost& host, const uint8_t* data, size_t size) {
  SfntReader r(data, data ? size : 0);
  SfntWriter w;
  while (r.Remaining() > 0) {
    const int32_t op = r.S32();
    // The length of an unknown operation cannot be told, so nothing after it could be read in
    // step. Adding an operation means raising this bound as well as extending the switch.
    if (r.Failed() || op < 1 || op > 29) break;
    w.U32(uint32_t(kServerMarker));
    // The size is tested after the operation, so the reply can pass the limit by what that last
    // operation wrote.
    if (!RunOperation(host, op, r, w) || w.Size() > kServerMaxReply) break;
  }
  w.U32(0);
  return std::move(w.bytes);
}
