// The autohinting bridge: PostScript stem hints and hint replacement for a
// glyph from the AFDKO autohinter (psautohint, Debian's Python module).
//
// The hinter runs in one /usr/bin/python3 child per font (AUTOHINTPROCESS,
// started on first use and kept by the CAutoHint of that font); glyphs go
// to it in "bez" form and come back with their hints. The child is started
// with an argument vector and its own pipes, never through a shell.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class FONT;
class GLYPH;

class AUTOHINTPROCESS {
 public:
  AUTOHINTPROCESS() = default;
  ~AUTOHINTPROCESS();
  AUTOHINTPROCESS(const AUTOHINTPROCESS&) = delete;
  AUTOHINTPROCESS& operator=(const AUTOHINTPROCESS&) = delete;

  // Hints one glyph: false with a message when the hinter failed or could
  // not be started.
  bool Run(const std::string& fontInfo, const std::string& bez, std::string& out, std::string& message);
  void Stop();

  std::string python = "/usr/bin/python3";  // the interpreter with Debian's psautohint

 private:
  bool Start(std::string& message);
  bool Send(const char* kind, const std::string& data);
  bool Receive(std::string& kind, std::string& data);

  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string fontInfo_;  // the font information the child holds
  bool fontInfoSent_ = false;
};

// One zone as the hinter takes it: lower and upper edge.
struct AUTOHINTZONE {
  int16_t lower;
  int16_t upper;
};

class CAutoColor {
 public:
  enum : uint32_t { kKeepHints = 2 };  // add to the glyph's hints instead of replacing them

  CAutoColor(const AUTOHINTZONE* zones, int zoneCount, const AUTOHINTZONE* otherZones, int otherCount,
             const int32_t* hStems, int hCount, const int32_t* vStems, int vCount, int unitsPerEm, uint32_t flags,
             AUTOHINTPROCESS* process = nullptr);
  virtual ~CAutoColor();
  CAutoColor(const CAutoColor&) = delete;
  CAutoColor& operator=(const CAutoColor&) = delete;

  // 0 on success, -1 when hinting failed (the glyph is then unchanged).
  int HintGlyph(int master, GLYPH* glyph);

  uint32_t flags;
  std::string fontInfo;  // the font information text handed to the hinter
  std::string lastMessage;

 private:
  AUTOHINTPROCESS* process_;
  AUTOHINTPROCESS* ownProcess_ = nullptr;
};

// The bez text of a glyph layer, counter-clockwise, with the owning node of
// every path element (for mapping hint sets back to the glyph).
std::string GlyphToBez(const GLYPH* glyph, int layer, bool reverse, std::vector<int>* owners);

class CAutoHint {
 public:
  // Method 1 (the AFDKO autohinter) is the one built; 0 (the program's own
  // stem finder) and 2 and 3 are refused.
  CAutoHint(uint32_t methodFlags, FONT* font);
  virtual ~CAutoHint();
  CAutoHint(const CAutoHint&) = delete;
  CAutoHint& operator=(const CAutoHint&) = delete;

  void SetMaster(int master);
  int Autohint(int master, GLYPH* glyph);

  uint32_t unitsPerEm = 1000;
  int32_t currentMaster = -1;
  std::vector<AUTOHINTZONE> zones, otherZones;
  std::vector<int32_t> hStems, vStems;
  uint32_t method;
  FONT* font;
  bool removeHints = true;  // the preference "AutohintingRemoveHints"
  AUTOHINTPROCESS process;  // one hinter child for the whole font
};
