// The autohinting bridge: PostScript stem hints and hint replacement for a
// glyph from the AFDKO autohinter (psautohint, Debian's Python module).
//
// The hinter runs in a /usr/bin/python3 child (AUTOHINTPROCESS). Starting
// one costs far more than generating a font, so the whole program shares
// one child: started when the first glyph needs hints, kept for every later
// glyph and font, replaced when it has died, and stopped when the program
// exits. Glyphs go to it in "bez" form and come back with their hints. The
// child is started with an argument vector and its own pipes, never through
// a shell.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>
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
  // not be started. A child that has died since it last answered is
  // replaced; so is one that dies on this glyph after serving others, and
  // the glyph is tried once more. A glyph that kills the child started for
  // it fails. Safe to call from several threads.
  bool Run(const std::string& fontInfo, const std::string& bez, std::string& out, std::string& message);
  // Ends the child (it sees its input close and exits) and waits for it.
  void Stop();
  // The running child's process id, -1 when none runs.
  pid_t Pid();

  std::string python = "/usr/bin/python3";  // the interpreter with Debian's psautohint

 private:
  enum class EXCHANGE { kHinted, kRefused, kLost };
  bool Start(std::string& message);
  void StopLocked();
  bool HasExited();
  EXCHANGE Exchange(const std::string& fontInfo, const std::string& bez, std::string& out, std::string& message);
  bool Send(const char* kind, const std::string& data);
  bool Receive(std::string& kind, std::string& data);

  std::mutex mutex_;

  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string fontInfo_;  // the font information the child holds
  bool fontInfoSent_ = false;
};

// The child every font of the run shares (made on first use).
AUTOHINTPROCESS& SharedAutohintProcess();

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
             AUTOHINTPROCESS* process = nullptr);  // null: the shared child
  virtual ~CAutoColor();
  CAutoColor(const CAutoColor&) = delete;
  CAutoColor& operator=(const CAutoColor&) = delete;

  // 0 on success, -1 when hinting failed (the glyph is then unchanged).
  int HintGlyph(int master, GLYPH* glyph);

  uint32_t flags;
  std::string fontInfo;  // the font information text handed to the hinter
  std::string lastMessage;

 private:
  AUTOHINTPROCESS* process_;  // not owned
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
  bool removeHints = true;                              // the preference "AutohintingRemoveHints"
  AUTOHINTPROCESS* process = &SharedAutohintProcess();  // not owned
};
