// The current transformation program and its text file, read and written
// as a whole: a damaged file never replaces the program, and a new file
// replaces the old one only once it is completely written.
#include "transform/transform_program.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/file_access.h"
#include "platform/safe_file.h"
#include "transform/action_ranges.h"

namespace {

struct PROGRAMSTORE {
  EXARRAY<ACTION_BASE*> actions;
  ~PROGRAMSTORE() {
    for (int i = 0; i < actions.count; ++i) delete actions.data[i];
    actions.RemoveAt(0, actions.count, true);
  }
};

PROGRAMSTORE& Store() {
  static PROGRAMSTORE store;
  return store;
}

// The first line of a file (at most a few kilobytes are read).
bool ReadFirstLine(const char* path, std::string* line) {
  // A regular file only: a pipe would block the read.
  if (!vx::UserFileProblem(path, vx::kTextFileLimit).empty()) return false;
  const std::string text = vx::UserFileHead(path, 4096);
  const size_t end = text.find_first_of("\r\n");
  *line = text.substr(0, end);
  return true;
}

bool HeaderName(const std::string& line, CRefString& name) {
  const size_t n = std::strlen(kProgramHeader);
  if (line.compare(0, n, kProgramHeader) != 0) return false;
  name = line.substr(n).c_str();
  return true;
}

}  // namespace

EXARRAY<ACTION_BASE*>& TransformProgram() { return Store().actions; }

void FreeTransformProgram() {
  EXARRAY<ACTION_BASE*>& p = TransformProgram();
  for (int i = 0; i < p.count; ++i) delete p.data[i];
  p.RemoveAt(0, p.count, true);
}

void AppendToProgram(ACTION_BASE* action) { TransformProgram().Append(&action, 1); }

std::vector<std::string> SplitProgramLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) {
      lines.push_back(text.substr(i));
      break;
    }
    lines.push_back(text.substr(i, end - i));
    const char first = text[end];
    const char other = first == '\r' ? '\n' : '\r';
    i = end + 1;
    while (i < text.size() && text[i] == other) ++i;
  }
  return lines;
}

int WriteTransformProgram(const CRefString& path, const CRefString& name) {
  std::string text = kProgramHeader;
  // A line end in the name would end the header line early: blanks stand
  // for them.
  for (const char* c = name.c_str(); *c; ++c) text += (*c == '\r' || *c == '\n') ? ' ' : *c;
  text += '\n';
  const EXARRAY<ACTION_BASE*>& p = TransformProgram();
  for (int i = 0; i < p.count; ++i) {
    ACTION_BASE* a = p.data[i];
    text += std::to_string(a->type);
    text += " : ";
    text += a->FormatParameters().c_str();
    text += '\n';
  }
  text += "%%END\n";
  vx::SafeFile out{std::filesystem::path(path.c_str())};
  if (!out.IsOpen() || !out.Write(text) || !out.Commit()) return 0;
  return 1;
}

int ReadTransformProgramName(const char* path, CRefString& name) {
  std::string line;
  if (!path || !ReadFirstLine(path, &line)) return 0;
  return HeaderName(line, name) ? 1 : 0;
}

int ReadTransformProgram(const char* path, CRefString& name, void* host, std::vector<std::string>* steps,
                         std::string* error) {
  std::string text;
  if (!path || !vx::ReadUserFile(path, &text, nullptr, vx::kTextFileLimit)) return 0;
  const std::vector<std::string> lines = SplitProgramLines(text);
  CRefString readName;
  if (lines.empty() || !HeaderName(lines[0], readName)) return 0;
  // The new program is built aside; it replaces the current one only when
  // every line up to "%%END" was an action.
  std::vector<std::unique_ptr<ACTION_BASE>> actions;
  bool ended = false;
  for (size_t i = 1; i < lines.size() && !ended; ++i) {
    const std::string& line = lines[i];
    if (line.compare(0, 5, "%%END") == 0) {
      ended = true;
      break;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return 0;
    int id;
    const std::string before = line.substr(0, colon);
    if (std::sscanf(before.c_str(), " %d", &id) != 1) return 0;
    std::unique_ptr<ACTION_BASE> a(id > 40 ? nullptr : ACTION_BASE::Create(id, host));
    if (!a) return 0;
    // A value outside what the action's panel allows refuses the program:
    // it would reach the effects' integer arithmetic unchecked.
    const std::string outside = ActionParameterError(id, a->shortName.c_str(), line.c_str() + colon + 1);
    if (!outside.empty()) {
      if (error) *error = "step " + std::to_string(actions.size() + 1) + ": " + outside;
      return 0;
    }
    a->ParseParameters(line.c_str() + colon + 1);
    actions.push_back(std::move(a));
  }
  if (!ended) return 0;
  FreeTransformProgram();
  for (std::unique_ptr<ACTION_BASE>& a : actions) {
    if (steps) steps->push_back(a->GetDescription().c_str());
    AppendToProgram(a.release());
  }
  name = readName;
  return 1;
}

int TransformProgramFileFilter(const char* path) {
  if (!path) return -50;
  const std::string file = std::filesystem::path(path).filename().string();
  if (file.size() < 4 || strcasecmp(file.c_str() + file.size() - 4, ".prg") != 0) return -50;
  CRefString name;
  return ReadTransformProgramName(path, name) ? 0 : -50;
}
