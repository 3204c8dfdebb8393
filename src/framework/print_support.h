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
  bool border = false;  // frame each page: the dialog's Border switch
  // Device pixels per inch of the page ports: a job drawing at a printer's
  // resolution sets it (72: the port's pixels are the page's points).
  double resolution = 72;
};

// The finest resolution the PDF page ports offer, in dots per inch: fine
// enough for outlines, coarse enough that a page's device coordinates stay
// within 16 bits (Legal and A3 included).
inline constexpr double kPrintPortMaxResolution = 1200;

class CPMSupport {
 public:
  CPMSupport();
  virtual ~CPMSupport();
  CPMSupport(const CPMSupport&) = delete;
  CPMSupport& operator=(const CPMSupport&) = delete;

  // The page loop: pages first to last (last no more than the count) into
  // the output file. The final status: 0, or the failure (reported to the
  // person in a message box); a page that sets the status to 128 (the
  // person cancelled) ends the job quietly without a file.
  virtual OSStatus Print();
  virtual void DrawPage(uint32_t page) { (void)page; }
  virtual OSStatus GetPageCount(uint32_t* count) {
    *count = 1;
    return 0;
  }
  // Default: 0, 0, 792, 612.
  virtual PMRect GetPageRect();

  // The printer's maximum resolution in dots per inch: the PDF port's.
  OSStatus GetPrinterResolution(double* horizontal, double* vertical) const;
  // Fills missing settings with defaults (Letter, all pages).
  OSStatus PrepareFormats();
  // Runs the print dialog over the owner: pages 1 to the count, paper,
  // border and output file (typed, or picked with Choose...). 0 when
  // accepted (the settings hold the choices), 128 when cancelled; a page
  // count that fails ends it with that status before the dialog shows.
  OSStatus PrintDialog(AFXHost* owner = nullptr);

  PMJobSettings& Settings() { return settings_; }
  OSStatus GetStatus() const { return status_; }
  // Whether the last page loop showed its failure to the person.
  bool ErrorShown() const { return errorShown_; }
  bool HasBorder() const { return settings_.border; }

  // The free-memory reading the page loop asks before each page (bytes, 0
  // when unknown): the system's MemAvailable unless a test replaces it.
  using MemoryProbe = uint64_t (*)();
  static void SetMemoryProbe(MemoryProbe probe);

 protected:
  OSStatus status_ = 0;
  PMJobSettings settings_;
  bool prepared_ = false;
  bool errorShown_ = false;
};

// Printing stops before a page when the free memory is at or below this.
inline constexpr uint64_t kPrintMemoryFloor = 10485759;
