// CPMSupport: the base of every print job. It keeps the job's page format
// and print settings, shows the program's own print dialog (pages, paper,
// output file) and runs the page loop that asks the subclass to draw each
// page. Printing produces a PDF file: each page is a port whose drawing
// procedures draw into the PDF page through Cairo, text as real glyphs of
// the port's font, so a PDF reader finds the text.
//
// A print job derives from CPMSupport and overrides DrawPage (drawing into
// the current port with the usual QuickDraw calls, in points, the page's
// top-left at 0, 0) and GetPageCount; GetPageRect gives the page size.
//     MyJob job;
//     if (job.PrintDialog() == noErr) job.Print();
#pragma once

#include <cstdint>
#include <string>

#include "platform/mac_types.h"

class AFXHost;

// Printing statuses.
enum : OSStatus {
  kPMCancel = 128,
  kPMGeneralError = -30870,
  kPMNoSuchFile = -43,  // the output file cannot be written
};

// A page rectangle in points.
struct PMRect {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
};

// The paper sizes the print dialog offers, in points.
struct PMPaper {
  const char* name;
  double width;
  double height;
};
const PMPaper* PrintPapers(int32_t* count);

// The page format and the print settings of one job.
struct PMJobSettings {
  uint32_t firstPage = 1;
  uint32_t lastPage = 0xFFFFFFFFu;  // all pages
  std::string paperName = "Letter";
  double paperWidth = 612;
  double paperHeight = 792;
  std::string outputPath;  // the PDF file
  std::string jobName;
  bool border = false;  // a setting of the destination: frame each page
};

class CPMSupport {
 public:
  CPMSupport();
  virtual ~CPMSupport();
  CPMSupport(const CPMSupport&) = delete;
  CPMSupport& operator=(const CPMSupport&) = delete;

  // The page loop: pages first to last (last no more than the count) into
  // the output file. The final status: 0, or the failure (reported to the
  // person in a message box).
  virtual OSStatus Print();
  virtual void DrawPage(uint32_t page) { (void)page; }
  virtual OSStatus GetPageCount(uint32_t* count) {
    *count = 1;
    return 0;
  }
  // Default: 0, 0, 792, 612.
  virtual PMRect GetPageRect();

  // Fills missing settings with defaults (Letter, all pages).
  OSStatus PrepareFormats();
  // Runs the print dialog over the owner: pages 1 to the count, paper and
  // output file. 0 when accepted (the settings hold the choices), 128 when
  // cancelled.
  OSStatus PrintDialog(AFXHost* owner = nullptr);

  PMJobSettings& Settings() { return settings_; }
  OSStatus GetStatus() const { return status_; }
  bool HasBorder() const { return settings_.border; }

  // The free-memory reading the page loop asks before each page (bytes, 0
  // when unknown): the system's MemAvailable unless a test replaces it.
  using MemoryProbe = uint64_t (*)();
  static void SetMemoryProbe(MemoryProbe probe);

 protected:
  OSStatus status_ = 0;
  PMJobSettings settings_;
  bool prepared_ = false;
};

// Printing stops before a page when the free memory is at or below this.
inline constexpr uint64_t kPrintMemoryFloor = 10485759;
