/*
 * Finds the include statements of feature text by a plain scan, lists the paths each name may
 * stand for, and walks the files found there depth first. Each file read goes through the same
 * check as the text, with its own folder as the including one. One set of visited paths and one
 * byte total serve the whole walk, and the first failure ends it with its reason in `why`.
 */
#include "opentype/feature_includes.h"

#include <cctype>
#include <filesystem>
#include <set>

#include "platform/file_access.h"

namespace fs = std::filesystem;

namespace {

// Included feature files nest no deeper than the compiler takes them.
constexpr int kMostIncludeDepth = 50;

bool CheckIncludesOf(const std::string& text, const std::string& including, const std::string& includingFolder,
                     const std::vector<std::string>& folders, int depth, std::set<std::string>* seen, std::string* why,
                     uint64_t* bytes) {
  for (const FeatureInclude& include : FeatureIncludes(text)) {
    // The text itself is depth 0. An include statement met at depth 50 fails before its places are
    // looked up, whether or not a file stands there.
    if (depth >= kMostIncludeDepth) {
      *why = including + " includes " + include.name + ": feature files nest deeper than " +
             std::to_string(kMostIncludeDepth) + " levels";
      return false;
    }
    // Each place a compiler may find the name: whichever it takes, the
    // file there is a regular one of a feature file's size.
    for (const std::string& place : IncludePlaces(include.name, includingFolder, folders)) {
      // A name found at none of its places passes here without a reason.
      if (!vx::FileExists(place)) continue;
      std::error_code ec;
      const std::string key = fs::weakly_canonical(place, ec).string();
      // The key goes in before the file is read, so files that include each other end the
      // recursion here. Where the path cannot be resolved, its spelling is the key.
      if (!seen->insert(ec ? place : key).second) continue;
      std::string included, reason;
      if (!vx::ReadUserFile(place, &included, &reason, kFeatureFileLimit)) {
        *why = including + " includes " + include.name + ", which is not read: " + place + ": " + reason;
        return false;
      }
      if (bytes) *bytes += included.size();
      if (!CheckIncludesOf(included, place, fs::path(place).parent_path().string(), folders, depth + 1, seen, why,
                           bytes))
        return false;
    }
  }
  return true;
}

}  // namespace

std::vector<FeatureInclude> FeatureIncludes(const std::string& text) {
  std::vector<FeatureInclude> out;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '#') {
      // Leaves `at` on the newline, which the loop then steps over; a comment that ends the text
      // ends the scan.
      at = text.find('\n', at);
      if (at == std::string::npos) break;
      continue;
    }
    if (text.compare(at, 7, "include") != 0) continue;
    size_t open = at + 7;
    while (open < text.size() && std::isspace(uint8_t(text[open]))) ++open;
    if (open >= text.size() || text[open] != '(') continue;
    const size_t close = text.find(')', open);
    if (close == std::string::npos) break;
    size_t b = open + 1, e = close;
    while (b < e && std::isspace(uint8_t(text[b]))) ++b;
    while (e > b && std::isspace(uint8_t(text[e - 1]))) --e;
    // The end is one past the parenthesis: "include( a.fea );" at 0 gives begin 0, end 16 and the
    // name "a.fea", with the semicolon left out.
    out.push_back({at, close + 1, text.substr(b, e - b)});
    at = close;
  }
  return out;
}

std::vector<std::string> IncludePlaces(const std::string& name, const std::string& includingFolder,
                                       const std::vector<std::string>& folders) {
  if (name.empty()) return {};
  if (name[0] == '/') return {name};
  std::vector<std::string> places;
  auto add = [&](const std::string& folder) {
    if (!folder.empty()) places.push_back(folder == "/" ? "/" + name : folder + "/" + name);
  };
  add(includingFolder);
  for (const std::string& folder : folders) add(folder);
  places.push_back(fs::absolute(name).string());
  return places;
}

bool CheckFeatureIncludes(const std::string& text, const std::string& textName, const std::vector<std::string>& folders,
                          std::string* why, uint64_t* bytes) {
  std::set<std::string> seen;
  // The text has no folder of its own: the empty one adds no place, so its relative names are
  // looked up in `folders` and the working folder.
  return CheckIncludesOf(text, textName, "", folders, 0, &seen, why, bytes);
}
