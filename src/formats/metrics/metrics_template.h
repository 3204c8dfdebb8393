// The metrics template: a text file, read once at start-up, that gives the
// metrics window the context in which to show a glyph or a kerning pair
// picked in its value lists. The file ("Metrics.txt" in the shared "Data"
// folder unless the setting "MetricsTemplateFileName" of section "Options"
// names another) starts with the line "%%VELTRAX METRICS TEMPLATE"; each
// section between "%%CLASS_BEGIN" and "%%CLASS_END" names classes of the
// font or the keywords "#default", "#smallcaps", "#uppercase", "#lowercase"
// and "#figures", and after "%%TEMPLATE" gives one line of glyph-line text
// in which "@" marks where the glyph or pair goes and backslash-n breaks
// the line. "%%END" ends the file. Keywords match in any letter case, as
// whole lines; empty lines are ignored; lines longer than a bound are
// skipped whole.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CProfileStore;
class CSharedFilesMgr;

struct METRICSTEMPLATE {
  std::vector<std::string> sectionNames;  // no name twice
  std::string templateText;
  bool hasText = false;
};

class METRICSTEMPLATELIST {
 public:
  std::vector<std::unique_ptr<METRICSTEMPLATE>> records;
  void Clear() { records.clear(); }
  int Count() const { return int(records.size()); }
  const METRICSTEMPLATE* At(int i) const { return i >= 0 && i < Count() ? records[size_t(i)].get() : nullptr; }
};

// Reads a template text into the list (emptied first); false for an empty
// text or one without the header line.
bool ReadMetricsTemplate(METRICSTEMPLATELIST& list, std::string_view text);
// The same from a file; false when it cannot be read.
bool ReadMetricsTemplateFile(METRICSTEMPLATELIST& list, const char* path);
// The first record that has the name among its sections, -1 when none.
int FindTemplateRecord(const METRICSTEMPLATELIST& list, const char* name);
// The record's text with every "@" replaced by "/" and the glyph name.
void ExpandGlyphTemplate(const METRICSTEMPLATE* record, std::string& out, const char* glyphName);
// The text for a pair: with one record, its text with every "@" replaced by
// "/left/right"; with two, the left text's part before each "@", the pair
// and the right text's part after its "@", line by line. Appended to out.
void ExpandPairTemplate(const METRICSTEMPLATE* left, std::string& out, const char* leftName, const char* rightName,
                        const METRICSTEMPLATE* right);

// The program's template list, filled once at start-up.
METRICSTEMPLATELIST& TheMetricsTemplates();
// Start-up: reads the file that the settings name from the shared "Data"
// folder into the program's list; a missing file leaves it empty.
void LoadMetricsTemplate(CProfileStore* store, const CSharedFilesMgr* files);
