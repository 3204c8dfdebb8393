// Feeds arbitrary bytes to the two readers of packed glyph blocks, as a
// paste from the clipboard would: the "VxC4" reader with its name table,
// records, trailers and reference conversion, and the older "VxCl" reader.
// Any out-of-bounds access or undefined behaviour is a finding; refused
// blocks are expected.
#include <cstddef>
#include <cstdint>

#include "model/font/font.h"
#include "model/font/glyph_transfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static FONT* target = [] {
    FONT* f = new FONT(1);
    f->info.SetUnitsPerEm(1000);
    for (const char* name : {"A", "B", "acute"}) {
      GLYPH* g = new GLYPH(1);
      g->SetName(name, false);
      *f->glyphs->GetAt(f->glyphs->count) = g;
    }
    f->InvalidateNameIndex();
    return f;
  }();
  int n = 0, layers = 0, tag = 0, token = 0, upm = 0;
  GLYPHTRANSFER::ReadHeader(data, int(size), &n, &layers, &tag, &token, &upm);
  {
    GLYPHTRANSFER t;
    t.Unpack(int(size), data, 0, target);
    for (int i = 0; i < t.glyphs.count; ++i) {
      t.RemapComponents(i, target);
      *t.listToTarget.GetAt(i) = i % 3;
    }
    t.FinishSecondPass();
  }
  GLYPHTRANSFER plain;
  plain.UnpackPlain(int(size), data, &tag, &token, &upm);
  return 0;
}
