// Feeds arbitrary bytes to the partner server's request handlers, as a
// partner application's 'Serv' request and 'GLFS' drop, over two small
// open fonts. Every reply must end with the final 0; any out-of-bounds
// access, leak or undefined behaviour is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/server/vx_server_request.h"
#include "framework/afx_host.h"
#include "fuzz_input.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

// A font of a few named glyphs, one of them a composite of another.
FONT* MakeFont(int layers, int upm) {
  FONT* f = new FONT(1);
  f->info.SetUnitsPerEm(upm);
  for (const char* name : {"A", "B", "Aacute", "acute"}) {
    GLYPH* g = new GLYPH(layers);
    g->SetName(name, false);
    f->AddGlyph(g, 0x81);
  }
  return f;
}

// The open fonts of the run; requests may add fonts, which go with it.
class FuzzHost : public VXServerHost {
 public:
  FuzzHost() {
    fonts.emplace_back(MakeFont(1, 1000));
    fonts.emplace_back(MakeFont(2, 2048));
  }
  int FontCount() override { return int(fonts.size()); }
  FONT* GetFont(int index) override {
    return index >= 0 && index < int(fonts.size()) ? fonts[size_t(index)].get() : nullptr;
  }
  int CurrentFontIndex() override { return fonts.empty() ? -1 : 0; }
  intptr_t SendToFrame(uint32_t message, intptr_t wParam, intptr_t) override {
    if (message == WM_COMMAND && wParam == kServerNewFontCommand && fonts.size() < 8)
      fonts.emplace_back(MakeFont(1, 1000));
    return 0;
  }
  void SelectGlyphInFontWindows(int, int) override {}
  int CurrentGlyphOfFontWindows(int) override { return -1; }
  void BringFontWindowForward(int) override {}
  int AskNameClash(const std::vector<std::string>& names, bool, bool* checked) override {
    *checked = names.size() % 2 == 0;
    return names.size() % 3 == 0 ? 901 : 900;
  }
  bool RenderGlyph(FONT*, const GLYPH&, int, int height, int width, std::vector<uint8_t>* pixels) override {
    pixels->assign(size_t(height) * size_t(width), 0);
    return true;
  }
  int AddReceivedFont(FONT* font) override {
    fonts.emplace_back(font);
    return int(fonts.size()) - 1;
  }
  std::vector<std::unique_ptr<FONT>> fonts;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > vxfuzz::kMaxInput) return 0;
  FuzzHost host;
  const std::vector<uint8_t> reply = RunServerRequest(host, data, size);
  if (reply.size() < 4 || reply[reply.size() - 1] != 0 || reply[reply.size() - 2] != 0 ||
      reply[reply.size() - 3] != 0 || reply[reply.size() - 4] != 0)
    std::abort();
  DropServerGlyphs(host, data, size);
  return 0;
}
