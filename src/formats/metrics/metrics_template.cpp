// The metrics template: reading the file and expanding a template for a
// glyph or a pair.
#include "formats/metrics/metrics_template.h"

#include <algorithm>
#include <cstring>

#include "base/line_reader.h"
#include "framework/settings/profile_store.h"
#include "framework/settings/shared_files.h"
#include "platform/file_access.h"

namespace {

// Turns a template text into records and puts glyph names into a record's text.
// LoadMetricsTemplate finds the path, ReadMetricsTemplateFile loads the file and
// ReadMetricsTemplate fills the list; a failure at any of these steps leaves the list empty,
// without the old records. A record is then looked up by name and passed to one of the two expand
// functions. The list from TheMetricsTemplates is shared, and loading again destroys its records,
// so pointers to them must not be kept across a load.
constexpr std::string_view kTemplateHeader = "%%VELTRAX METRICS TEMPLATE";
// Template lines longer than this are skipped.
constexpr size_t kTemplateLine = 4095;
// The template file is read whole; larger files are refused.
constexpr size_t kTemplateBytes = 4u << 20;
// Names are kept up to this many characters.
constexpr size_t kSectionNameMax = 254;

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

void ReplaceAt(const std::string& text, std::string& out, const std::string& with) {
  for (char c : text) {
    if (c == '@')
      out += with;
    else
      out.push_back(c);
  }
}

}  // namespace

bool ReadMetricsTemplate(METRICSTEMPLATELIST& list, std::string_view text) {
  list.Clear();
  if (text.empty()) return false;
  const std::vector<std::string_view> lines = SplitBoundedLines(text, kTemplateLine, true);
  if (lines.empty() || lines[0].substr(0, kTemplateHeader.size()) != kTemplateHeader) return false;
  enum { outside, names, body } state = outside;
  std::unique_ptr<METRICSTEMPLATE> current;
  // A section counts only once its %%TEMPLATE line was seen; one that ends before that is dropped
  // with its names.
  auto close = [&] {
    if (state == body && current) list.records.push_back(std::move(current));
    current.reset();
    state = outside;
  };
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (SameNoCase(line, "%%CLASS_BEGIN")) {
      // A new section closes an open body, as if %%CLASS_END stood there. A second begin while
      // names are still being read keeps the same record and its names.
      if (state == body) list.records.push_back(std::move(current));
      if (state != names) current = std::make_unique<METRICSTEMPLATE>();
      state = names;
    } else if (SameNoCase(line, "%%TEMPLATE")) {
      if (current) state = body;
    } else if (SameNoCase(line, "%%CLASS_END")) {
      close();
    } else if (SameNoCase(line, "%%END")) {
      close();
      break;
    } else if (state == names) {
      size_t a = 0;
      while (a < line.size() && uint8_t(line[a]) < 33) ++a;
      size_t b = a;
      while (b < line.size() && uint8_t(line[b]) >= 33) ++b;
      // Only the first word of a line is taken, so " #default x" gives "#default".
      const std::string name(line.substr(a, std::min(b - a, kSectionNameMax)));
      auto& n = current->sectionNames;
      if (!name.empty() && std::find(n.begin(), n.end(), name) == n.end()) n.push_back(name);
    } else if (state == body && !current->hasText && !line.empty()) {
      current->templateText = std::string(line);
      current->hasText = true;
    }
  }
  // Stores a section still open when the text ends; after %%END it finds nothing to do.
  close();
  return true;
}

bool ReadMetricsTemplateFile(METRICSTEMPLATELIST& list, const char* path) {
  std::string text;
  if (!path || !vx::ReadUserFile(path, &text, nullptr, kTemplateBytes)) {
    list.Clear();
    return false;
  }
  return ReadMetricsTemplate(list, text);
}

int FindTemplateRecord(const METRICSTEMPLATELIST& list, const char* name) {
  if (!name) return -1;
  for (int i = 0; i < list.Count(); ++i) {
    // Names must match exactly, letter case included, unlike the keywords of the file.
    const auto& n = list.records[size_t(i)]->sectionNames;
    if (std::find(n.begin(), n.end(), name) != n.end()) return i;
  }
  return -1;
}

void ExpandGlyphTemplate(const METRICSTEMPLATE* record, std::string& out, const char* glyphName) {
  out.clear();
  if (!record || !record->hasText) return;
  ReplaceAt(record->templateText, out, std::string("/") + (glyphName ? glyphName : ""));
}

void ExpandPairTemplate(const METRICSTEMPLATE* left, std::string& out, const char* leftName, const char* rightName,
                        const METRICSTEMPLATE* right) {
  const std::string pair = std::string("/") + (leftName ? leftName : "") + "/" + (rightName ? rightName : "");
  if (!left || !left->hasText) return;
  if (left == right) {
    ReplaceAt(left->templateText, out, pair);
    return;
  }
  if (!right || !right->hasText) return;
  const std::string& L = left->templateText;
  const std::string& R = right->templateText;
  size_t li = 0, ri = 0;
  // Each round joins one line of both texts. With the pair /A/V, left "HH@HH\nOO@OO" and right
  // "nn@nn\noo@oo" give "HH/A/Vnn\nOO/A/Voo": what follows "@" on the left and what precedes it on
  // the right is dropped.
  while (li < L.size() && ri < R.size()) {
    const size_t at = L.find('@', li);
    if (at == std::string::npos) break;
    out.append(L, li, at - li);
    out += pair;
    // The line break is the two characters backslash and n, not a control character, hence the 2
    // added to step over it.
    const size_t lineEnd = L.find("\\n", at + 1);
    li = lineEnd == std::string::npos ? at + 1 : lineEnd + 2;
    const size_t rat = R.find('@', ri);
    if (rat == std::string::npos) break;
    const size_t rEnd = R.find("\\n", rat + 1);
    if (rEnd == std::string::npos) {
      out.append(R, rat + 1, std::string::npos);
      break;
    }
    out.append(R, rat + 1, rEnd + 2 - (rat + 1));
    ri = rEnd + 2;
  }
}

METRICSTEMPLATELIST& TheMetricsTemplates() {
  static METRICSTEMPLATELIST list;
  return list;
}

void LoadMetricsTemplate(CProfileStore* store, const CSharedFilesMgr* files) {
  METRICSTEMPLATELIST& list = TheMetricsTemplates();
  // Emptied ahead of the early returns below, so a missing manager, name or path cannot leave
  // records from an earlier load.
  list.Clear();
  std::string name = "Metrics.txt";
  if (store) {
    const CRefString stored = store->GetString("Options", "MetricsTemplateFileName", "Metrics.txt");
    name = std::string(static_cast<const char*>(stored)).substr(0, 511);
  }
  if (!files || name.empty()) return;
  char path[1024];
  if (files->GetDomainPath("Data", name.c_str(), path, sizeof path, 0) != noErr) return;
  ReadMetricsTemplateFile(list, path);
}
