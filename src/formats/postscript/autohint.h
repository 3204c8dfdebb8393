// The autohinting bridge: PostScript stem hints and hint replacement for a
// glyph from the AFDKO autohinter (psautohint, Debian's Python module).
//
// The hinter runs in children (AUTOHINTPROCESS), a small pool of them so
// that a font's glyphs are hinted on several cores: our own program
// (veltrax-hinter), which calls psautohint's C core as this process does,
// where that library loads here, and /usr/bin/python3 importing the module
// where it does not. The whole program shares one pool: a child is
// started when a glyph needs it, kept for
// every later glyph and font, replaced when it has died, and stopped when
// the program exits. Glyphs go to a child in "bez" form and come back with
// their hints; a font's unhinted glyphs are sent ahead in one stream, so
// the children work while the writer prepares the font instead of waking
// once per glyph. The answer for a glyph depends only on the glyph and the
// font information, never on which child gave it, so the output is the
// same whatever the pool's size. Glyphs asked for ahead wait in the pool
// and go to a child only while what it has still to answer is small, so
// that a child that hints faster is given more and all of them finish
// together. Children are started with an argument vector and their own
// pipes, never through a shell.
//
// A small job (a font with a few unhinted glyphs, the editor hinting a
// selection) does not pay for a child: while what was asked for ahead stays
// below what one child would take before a second is started, the glyphs
// wait and are hinted at Run time by the local hinter, a hinter in this
// process that a higher layer installs (the program's embedded
// interpreter). Only beyond that, or when no local hinter is installed or
// it cannot serve, are children started; a process that may use one core
// only hints every job locally. Both give the same answer.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/postscript/autohint_library.h"

class FONT;
class GLYPH;
struct AUTOHINTOUTLINE;

class AUTOHINTPROCESS {
 public:
  // At most `children` children (0: one a processor core, up to
  // kMaxChildren).
  explicit AUTOHINTPROCESS(int children = 0);
  ~AUTOHINTPROCESS();
  AUTOHINTPROCESS(const AUTOHINTPROCESS&) = delete;
  AUTOHINTPROCESS& operator=(const AUTOHINTPROCESS&) = delete;

  static constexpr int kMaxChildren = 16;

  // Hints one glyph: false with a message when the hinter failed or could
  // not be started. An answer asked for ahead is taken, or waited for. A
  // child that has died since it last answered is replaced; so is one that
  // dies on this glyph after serving others, and the glyph is tried once
  // more. A glyph that kills the child started for it fails. Safe to call
  // from several threads.
  bool Run(const std::string& fontInfo, const std::string& bez, std::string& out, std::string& message);
  // Run and Ahead of a bez whose BezHash is known.
  bool Run(const std::string& fontInfo, const std::string& bez, uint64_t bezHash, std::string& out,
           std::string& message);
  void Ahead(const std::string& fontInfo, const std::string& bez, uint64_t bezHash);
  // The hash of a glyph's bez that its requests are found by.
  static uint64_t BezHash(std::string_view bez);
  // Asks for a glyph's hints without waiting for them, so that the
  // children hint while the caller prepares other glyphs; Run with the same
  // font information and bez takes the answer, and so does every later Run
  // of an identical glyph. The glyph waits in the pool until a child has
  // little left to answer (Run of it sends it at once). Starts a child when
  // the running ones have enough to do (or none runs), without waiting for
  // it to be ready.
  void Ahead(const std::string& fontInfo, const std::string& bez);
  // Starts every child the pool may have that is not running, all at
  // once and without waiting for them to be ready, for a job known to be
  // large (a whole font to hint) before its glyphs are asked for: they load
  // while the caller still reads and prepares. Nothing on one core, nor
  // while the hinter is unavailable. With none running, the first is waited
  // for until it is ready, and one that cannot run the hinter leaves it
  // unavailable until the end of the job (TryAgain), the only child
  // started, as a start by Ahead would.
  void StartAll();
  // Drops the answers asked for ahead (those still on their way are dropped
  // when they come).
  void Forget();
  // Ends the children (each sees its input close and exits) and waits for
  // them, those let go before included.
  void Stop();
  // Lets the children go without waiting for them: each sees its input
  // close and exits while the caller goes on; a later glyph starts new
  // ones. The answers still to come are dropped.
  void LetGo();
  // A program of one job (the command line's conversion) lets the children
  // go as soon as the job has no glyph left for them (CAutoHint's end),
  // while it writes the font; a program that generates again (the editor)
  // keeps them for its next job.
  bool letGoAfterJob = false;
  // Whether the hinter could not be run (a child that could not be started
  // or could not load the hinter), with why. It is tried once: from then on
  // Run fails at once with that message and Ahead asks nothing, until
  // TryAgain (the end of a job), Stop or SetSize.
  bool Unavailable(std::string* why = nullptr);
  void TryAgain();
  // The process id of the first running child, -1 when none runs.
  pid_t Pid();
  // The process ids of the running children.
  std::vector<pid_t> Pids();
  // The most children the pool runs; a new size stops the running ones.
  int Size();
  void SetSize(int children);

  // A hinter in this process: 1 when it hinted the glyph (`out`), 0 when
  // the hinter refused it (`message`), -1 when it cannot serve now (the
  // children are used instead). Called with the pool's lock held, so never
  // from two threads at once.
  using LOCALHINTER = int (*)(const std::string& fontInfo, const std::string& bez, std::string& out,
                              std::string& message);
  // Installs the local hinter every pool uses (null: none).
  static void SetLocalHinter(LOCALHINTER hinter);
  static LOCALHINTER LocalHinter();
  bool allowLocal = true;  // false: this pool always uses children
  // How many children this pool has started, and how many glyphs the
  // local hinter has answered for it.
  int ChildStarts();
  int LocalAnswers();
  // The font information texts the pool holds. Once it holds kKeptInfos,
  // a new text first makes it forget those no request still names.
  static constexpr size_t kKeptInfos = 8;
  size_t InfoTexts();

  // The children's program: our own (DefaultHinterProgram: beside this
  // program, else where the build put it), which loads psautohint's
  // library as this process does, while `libraryLoads` says the library
  // loads here; else, or when that program is not there, the interpreter
  // with Debian's psautohint. Both give the same answers.
  std::string hinterProgram = DefaultHinterProgram();
  bool (*libraryLoads)(std::string* where) = &AutohintLibraryAvailable;
  static std::string DefaultHinterProgram();
  std::string python = "/usr/bin/python3";
  // The module the children preload so that the hinter does not format the
  // log messages the bridge drops (empty, or a file that is not there:
  // none). The hints are the same either way.
  std::string logModule = DefaultLogModule();
  static std::string DefaultLogModule();

 private:
  enum class WAIT { kAnswered, kNotLoaded, kLost };
  // A key as it is looked up: with the caller's bez, not a copy of it.
  struct KEYREF {
    std::string_view bez;
    uint32_t info = 0;
    size_t hash = 0;
  };
  // A request's key: the font information (its number in `infos_`; 0 for
  // a child's greeting) and the glyph, which decide the answer, hashed once
  // when it is made, not for every look-up.
  struct KEY {
    std::string bez;
    uint32_t info = 0;
    size_t hash = 0;
    KEY() = default;
    explicit KEY(const KEYREF& ref) : bez(ref.bez), info(ref.info), hash(ref.hash) {}
    bool operator==(const KEY& o) const { return hash == o.hash && info == o.info && bez == o.bez; }
    bool operator!=(const KEY& o) const { return !(*this == o); }
  };
  struct KEYHASH {
    using is_transparent = void;
    size_t operator()(const KEY& k) const { return k.hash; }
    size_t operator()(const KEYREF& k) const { return k.hash; }
  };
  struct KEYEQUAL {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return a.hash == b.hash && a.info == b.info && a.bez == b.bez;
    }
  };
  KEYREF Key(const std::string& fontInfo, const std::string& bez, uint64_t bezHash);
  struct ANSWER {
    enum STATE { kWaiting, kHinted, kRefused } state = kWaiting;
    std::string text;     // the hinted bez, or why the hinter refused
    bool keep = false;    // asked for ahead: kept for later glyphs until Forget
    bool queued = false;  // asked for ahead, waiting in the pool for a child
  };
  // A glyph asked for ahead that waits for a child (its key, the length of
  // its bez); one whose answer is no longer queued has been sent or dropped.
  struct QUEUED {
    KEY key;
    size_t size = 0;
  };
  struct PENDING {
    KEY key;          // the request's key, empty for the child's greeting
    size_t size = 0;  // the length of its bez
  };
  // One child and what travels to and from it.
  struct CHILD {
    std::string program;  // what runs in it
    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;
    uint32_t infoSent = 0;  // the number of the font information last sent to the child
    std::string outbox;     // requests not yet written, from outboxSent on
    size_t outboxSent = 0;
    std::string inbox;  // answers read and not yet taken, from inboxTaken on
    size_t inboxTaken = 0;
    // The answers still to come, in the order they were asked for.
    std::deque<PENDING> pending;
    size_t load = 0;  // bytes of the glyphs still to answer
  };
  bool Start(CHILD& child, std::string& message);
  void StopChild(CHILD& child);
  // Closes the child's pipes, so that it ends, and forgets it and what it
  // was still to answer; its process id goes to `leaving_`.
  void CloseChild(CHILD& child);
  // Waits for the children let go (with `block`; else reaps those ended).
  void ReapLeaving(bool block);
  void StopLocked();
  bool HasExited(CHILD& child);
  // Stops the children that have ended since they last answered.
  void StopExited();
  // The child a new glyph goes to: the least busy running one, or a new
  // one while the running ones all have work enough and the pool has room.
  // Null (with `message`) when a child was needed and could not be started;
  // `started` tells whether it was started for this glyph.
  CHILD* Route(bool& started, std::string& message);
  void Enqueue(CHILD& child, std::string_view fontInfo, std::string_view bez, const KEY& key, bool keep);
  // Hands the glyphs waiting in the pool, in the order they were asked
  // for, to the children that have little left to answer (starting
  // children as Route does); true when a child given some had nothing else
  // to write.
  bool Feed();
  // Sends a glyph waiting in the pool (its `answer`) to a child now,
  // whatever the others have: false (with `message`) when no child can
  // take it.
  bool SendNow(const std::string& fontInfo, const std::string& bez, const KEY& key, ANSWER& answer,
               std::string& message);
  // Drops the glyphs waiting in the pool, and their answers.
  void DropQueue();
  // Writes what the children can take and reads what they have answered;
  // with `wait`, first waits until one of them can be done. A child that
  // has gone is stopped (its glyphs still to answer are dropped). False
  // when no child is left to wait for.
  bool Pump(bool wait);
  // The next complete answer read from the child: 1, 0 when it is not all
  // there yet, -1 when the bytes are not an answer.
  int NextReply(CHILD& child, std::string& kind, std::string& data);
  void NoteEndBeforeReady(CHILD& child);
  // Files the complete answers of every child (a child that answers out of
  // turn is stopped); kNotLoaded (with `message`) when a child could not
  // load the hinter.
  WAIT TakeReplies(const KEY& key, std::string& message);
  WAIT Await(const KEY& key, ANSWER& answer, std::string& message);
  bool AnyChildRunning() const;
  // Sends the glyphs held back for the local hinter to the children.
  void SpillHeld();

  std::mutex mutex_;
  int size_ = 1;
  std::vector<CHILD> children_;
  std::vector<pid_t> leaving_;                                  // children let go, not yet waited for
  unsigned aheadCount_ = 0;                                     // glyphs asked for ahead
  std::unordered_map<KEY, ANSWER, KEYHASH, KEYEQUAL> answers_;  // by key: font information, bez
  // The font information texts the keys name, by number less one (a
  // font's glyphs all name the same one, `lastInfo_`; numbers start at 1).
  // A text no request names any more is forgotten when a new one comes and
  // `infoRoom_` are held: its number is free for the next new text.
  struct INFO {
    std::string text;
    bool used = true;
  };
  std::vector<INFO> infos_;
  uint32_t lastInfo_ = 0;
  size_t infoRoom_ = kKeptInfos;
  // A number for a font information text not held.
  uint32_t NewInfo(const std::string& fontInfo);
  // Glyphs asked for ahead and kept for the local hinter, by key: the
  // length of their bez, their place in the order they were asked for, and
  // how many glyphs asked for them.
  struct HELD {
    size_t size = 0;
    size_t order = 0;
    int asks = 1;
  };
  std::unordered_map<KEY, HELD, KEYHASH, KEYEQUAL> held_;
  size_t heldOrders_ = 0;  // places given since the job began or the glyphs held went to the children
  size_t heldLoad_ = 0;
  std::deque<QUEUED> queue_;  // glyphs asked for ahead, waiting for a child
  size_t queuedLoad_ = 0;     // the bytes of those still waiting
  bool oneCore_ = false;      // the process may use one core: every glyph is held
  int childStarts_ = 0;
  int localAnswers_ = 0;
  std::string unavailable_;  // why the hinter cannot run; empty while it may
};

// The children every font of the run shares (made on first use).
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
             AUTOHINTPROCESS* process = nullptr);  // null: the shared children
  virtual ~CAutoColor();
  CAutoColor(const CAutoColor&) = delete;
  CAutoColor& operator=(const CAutoColor&) = delete;

  // 0 on success, -1 when hinting failed (the glyph is then unchanged).
  // `outline`, when given, is HinterOutline of the glyph as it is now.
  int HintGlyph(int master, GLYPH* glyph, const AUTOHINTOUTLINE* outline = nullptr);
  // HintGlyph in two steps: the hinter's answer for the outline (false,
  // with the reason, when it gave none), then the answer put into the glyph
  // the outline was made from. Applying reads only this bridge's settings,
  // so several threads may apply answers to different glyphs at once.
  // `glyph`, when given, is the glyph the outline was made from (of layer
  // `master`), unchanged since: the hinter in this process then reads its
  // path from it.
  bool TakeAnswer(const AUTOHINTOUTLINE& outline, std::string* answer, std::string* message,
                  const GLYPH* glyph = nullptr, int master = 0);
  void ApplyAnswer(GLYPH* glyph, const AUTOHINTOUTLINE& outline, const std::string& answer) const;

  uint32_t flags;
  std::string fontInfo;  // the font information text handed to the hinter
  std::string lastMessage;

 private:
  AUTOHINTPROCESS* process_;  // not owned
};

// The bez text of a glyph layer, counter-clockwise, with the owning node of
// every path element (for mapping hint sets back to the glyph).
std::string GlyphToBez(const GLYPH* glyph, int layer, bool reverse, std::vector<int>* owners);
// The same path in the compact form the hinter's reader takes in place of
// the text (AutohintLibraryPathOf).
void GlyphToHinterPath(const GLYPH* glyph, int layer, bool reverse, std::vector<int32_t>* path);

// A glyph's outline as the hinter is sent it: the bez text, whether the
// glyph was handed over reversed (the hinter wants counter-clockwise outer
// contours), and the node of the glyph behind each path element. A writer
// that asks ahead keeps it, so that taking the answer converts nothing
// again.
struct AUTOHINTOUTLINE {
  std::string bez;
  bool reverse = false;
  std::vector<int> owners;
  uint64_t bezHash = 0;  // AUTOHINTPROCESS::BezHash of bez; 0: not made
};
// `clockwise`, when 0 or 1, is what IsOuterContourClockwise gives for the
// glyph's layer, known already; -1 asks it.
AUTOHINTOUTLINE HinterOutline(const GLYPH* glyph, int master, int clockwise = -1);

class CAutoHint {
 public:
  // Method 1 (the AFDKO autohinter) is the one built; 0 (the program's own
  // stem finder) and 2 and 3 are refused.
  CAutoHint(uint32_t methodFlags, FONT* font);
  virtual ~CAutoHint();
  CAutoHint(const CAutoHint&) = delete;
  CAutoHint& operator=(const CAutoHint&) = delete;

  void SetMaster(int master);
  // `outline`, when given, is what HintAhead gave for the glyph, which has
  // not changed since.
  int Autohint(int master, GLYPH* glyph, const AUTOHINTOUTLINE* outline = nullptr);
  // Asks ahead for the hints of those listed glyphs of the font that have
  // none, as they are, so the hinter works while the caller prepares the
  // glyphs and Autohint finds their answers come. A glyph that changes
  // before Autohint (a composite decomposed, say) is simply asked again.
  void HintAhead(int master, const std::vector<int32_t>& indices);
  // Asks ahead for the hints of one glyph exactly as it is (a writer's
  // prepared outline), which Autohint of the same outline then finds; gives
  // the outline sent (empty when nothing was asked).
  AUTOHINTOUTLINE HintAhead(int master, const GLYPH* glyph);
  // Asks ahead with an outline already made by HinterOutline (which, unlike
  // this, may run on several threads at once); the hinter itself is used
  // from one thread.
  void SendAhead(int master, const AUTOHINTOUTLINE& outline);
  // Whether the hinter could not run for this job, with why (see
  // AUTOHINTPROCESS::Unavailable); its glyphs keep the hints they had.
  bool HinterUnavailable(std::string* why) const { return process->Unavailable(why); }
  // Autohint of a prepared outline in two steps, as CAutoColor's: the
  // answer is taken on the thread that uses the hinter; applying it
  // (glyph by glyph) may run on several threads at once.
  // `glyph`, when given, is the glyph the outline was made from, unchanged
  // since.
  bool TakeAnswer(int master, const AUTOHINTOUTLINE& outline, std::string* answer, const GLYPH* glyph = nullptr);
  void ApplyAnswer(GLYPH* glyph, const AUTOHINTOUTLINE& outline, const std::string& answer) const;

  uint32_t unitsPerEm = 1000;
  int32_t currentMaster = -1;
  std::vector<AUTOHINTZONE> zones, otherZones;
  std::vector<int32_t> hStems, vStems;
  uint32_t method;
  FONT* font;
  bool removeHints = true;                              // the preference "AutohintingRemoveHints" (its caller's)
  AUTOHINTPROCESS* process = &SharedAutohintProcess();  // not owned

 private:
  // The bridge for the current zones, stems and flags: made again only
  // when one of them has changed (its font information text is the same
  // for every glyph of a font).
  CAutoColor& Color();
  struct COLORINPUT {
    std::vector<AUTOHINTZONE> zones, otherZones;
    std::vector<int32_t> hStems, vStems;
    uint32_t unitsPerEm = 0, flags = 0;
    AUTOHINTPROCESS* process = nullptr;
    // Whether these are the hinter's inputs now, with `bridgeFlags`.
    bool Holds(const CAutoHint& hint, uint32_t bridgeFlags) const;
  };
  std::unique_ptr<CAutoColor> color_;
  COLORINPUT colorInput_;
  bool askedAhead_ = false;
};
