// The autohinting bridge: PostScript stem hints and hint replacement for a
// glyph from the AFDKO autohinter (psautohint, Debian's Python module).
//
// The hinter runs in a /usr/bin/python3 child (AUTOHINTPROCESS). Starting
// one costs far more than generating a font, so the whole program shares
// one child: started when the first glyph needs hints, kept for every later
// glyph and font, replaced when it has died, and stopped when the program
// exits. Glyphs go to it in "bez" form and come back with their hints; a
// font's unhinted glyphs are sent ahead in one stream, so the child works
// while the writer prepares the font instead of waking once per glyph. The
// child is started with an argument vector and its own pipes, never through
// a shell.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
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
  // not be started. An answer asked for ahead is taken, or waited for. A
  // child that has died since it last answered is replaced; so is one that
  // dies on this glyph after serving others, and the glyph is tried once
  // more. A glyph that kills the child started for it fails. Safe to call
  // from several threads.
  bool Run(const std::string& fontInfo, const std::string& bez, std::string& out, std::string& message);
  // Asks for a glyph's hints without waiting for them, so that the child
  // hints while the caller prepares other glyphs; Run with the same font
  // information and bez takes the answer, and so does every later Run of
  // an identical glyph. Starts the child when none runs, without waiting
  // for it to be ready.
  void Ahead(const std::string& fontInfo, const std::string& bez);
  // Drops the answers asked for ahead (those still on their way are dropped
  // when they come).
  void Forget();
  // Ends the child (it sees its input close and exits) and waits for it.
  void Stop();
  // The running child's process id, -1 when none runs.
  pid_t Pid();

  std::string python = "/usr/bin/python3";  // the interpreter with Debian's psautohint

 private:
  enum class WAIT { kAnswered, kNotLoaded, kLost };
  struct ANSWER {
    enum STATE { kWaiting, kHinted, kRefused } state = kWaiting;
    std::string text;   // the hinted bez, or why the hinter refused
    bool keep = false;  // asked for ahead: kept for later glyphs until Forget
  };
  bool Start(std::string& message);
  void StopLocked();
  bool HasExited();
  void Enqueue(const std::string& fontInfo, const std::string& bez, const std::string& key, bool keep);
  // Writes what the child can take and reads what it has answered; with
  // `wait`, first waits until one of them can be done. False when the
  // child is gone.
  bool Pump(bool wait);
  // The next complete answer read: 1, 0 when it is not all there yet, -1
  // when the bytes are not an answer.
  int NextReply(std::string& kind, std::string& data);
  WAIT Await(const std::string& key, ANSWER& answer, std::string& message);

  std::mutex mutex_;

  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string fontInfo_;  // the font information last sent to the child
  bool fontInfoSent_ = false;
  std::string outbox_;  // requests not yet written, from outboxSent_ on
  size_t outboxSent_ = 0;
  std::string inbox_;  // answers read and not yet taken, from inboxTaken_ on
  size_t inboxTaken_ = 0;
  // The answers still to come, in the order they were asked for: the key
  // of each request ("" for the child's greeting when it has started).
  std::deque<std::string> pending_;
  std::unordered_map<std::string, ANSWER> answers_;  // by key: font information, 0, bez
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
  // Asks ahead for the hints of those listed glyphs of the font that have
  // none, as they are, so the hinter works while the caller prepares the
  // glyphs and Autohint finds their answers come. A glyph that changes
  // before Autohint (a composite decomposed, say) is simply asked again.
  void HintAhead(int master, const std::vector<int32_t>& indices);

  uint32_t unitsPerEm = 1000;
  int32_t currentMaster = -1;
  std::vector<AUTOHINTZONE> zones, otherZones;
  std::vector<int32_t> hStems, vStems;
  uint32_t method;
  FONT* font;
  bool removeHints = true;                              // the preference "AutohintingRemoveHints"
  AUTOHINTPROCESS* process = &SharedAutohintProcess();  // not owned

 private:
  std::unique_ptr<CAutoColor> Color();
  bool askedAhead_ = false;
};
