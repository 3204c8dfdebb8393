// The requests of partner applications, without the transport: the 'Serv'
// request stream (numbered operations on the open fonts, glyph records,
// native documents) answered by one reply stream, and the 'GLFS' glyph
// drop. Numbers on the wire are big-endian; the glyph box of operation 2
// and the index lists of operation 28 are raw blocks in the host's order.
//
// Everything a request can name is checked against the bytes it holds
// before it is used: counts of names, records, pairs and indices, string
// and document lengths, layer counts (1, 2, 4, 8 or 16), master and list
// entries. A request that runs out inside an operation's parameters ends
// there; its reply is what was answered so far and the final 0.
//
// The main frame, its windows, the open-font list and the renderer are
// reached through VXServerHost, so that the requests run over a plain list
// of fonts as well (tests and the fuzz target).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FONT;
class GLYPH;

// What the requests need of the program.
class VXServerHost {
 public:
  virtual ~VXServerHost() = default;
  virtual int FontCount() = 0;
  // Null when the index names no open font.
  virtual FONT* GetFont(int index) = 0;
  // -1 when no font is open.
  virtual int CurrentFontIndex() = 0;
  // A message to the main frame's window procedure.
  virtual intptr_t SendToFrame(uint32_t message, intptr_t wParam, intptr_t lParam) = 0;
  // The first font window of the font in window order gets the glyph; so
  // does the active document window when it is another window on the font.
  virtual void SelectGlyphInFontWindows(int font, int glyph) = 0;
  // The current glyph of the first font window of the font that has one.
  virtual int CurrentGlyphOfFontWindows(int font) = 0;
  virtual void BringFontWindowForward(int font) = 0;
  // The name-clash question; 900 when the user goes on, with the state of
  // its check box. `notify` posts a notification when another application
  // is in front (the glyph drop), else the program comes forward.
  virtual int AskNameClash(const std::vector<std::string>& names, bool notify, bool* checked) = 0;
  // One byte a pixel, `height` rows of `width`; false when nothing rendered.
  virtual bool RenderGlyph(FONT* font, const GLYPH& glyph, int unitsPerEm, int height, int width,
                           std::vector<uint8_t>* pixels) = 0;
  // Adds a received font to the open-font list, makes it current and opens
  // its font window; the current font index afterwards (-1 for none). The
  // host owns the font from here on.
  virtual int AddReceivedFont(FONT* font) = 0;
};

// The command (WM_COMMAND) the requests send the main frame for a new font.
inline constexpr uint32_t kServerNewFontCommand = 2;

// The reply's operation marker and the answer of the version check.
inline constexpr int32_t kServerMarker = 9999;
inline constexpr int32_t kServerVersion = 6;

// Limits of a request.
inline constexpr int32_t kServerMaxName = 255;
inline constexpr int32_t kServerMaxText = 1023;
inline constexpr int32_t kServerMaxRenderSize = 4096;
// A reply that grows past this ends its request (the operations that
// answer per glyph stop there), so that no request can exhaust memory.
inline constexpr size_t kServerMaxReply = size_t(256) << 20;

// Runs a 'Serv' request; the reply ends with int32 0.
std::vector<uint8_t> RunServerRequest(VXServerHost& host, const uint8_t* data, size_t size);
// Runs a 'GLFS' drop; the reply is the added glyphs' names as short strings.
std::vector<uint8_t> DropServerGlyphs(VXServerHost& host, const uint8_t* data, size_t size);
