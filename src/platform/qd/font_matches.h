// fontconfig's answers to the interface's font names, remembered between
// starts: starting fontconfig (every configuration file parsed, every
// font folder's cache read) is a large part of a start that asks it no
// more than "sans-serif" and "monospace". The record holds the answers
// with what could change them: fontconfig's version, the environment
// variables it reads, and the times and sizes of its configuration files
// and folders and of the font folders (a font added or removed changes its
// folder's time, as fontconfig's own caches assume). A record whose stamp
// no longer holds, or that is damaged, is ignored, and written again once
// fontconfig has answered.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

typedef struct _FcConfig FcConfig;

namespace qd_fonts {

class FontMatchRecord {
 public:
  // The record in the user's cache folder.
  static std::filesystem::path DefaultFile();

  // Reads `file`; the answers are taken only when the whole record reads
  // and its stamp still holds (else the record is empty).
  void Load(const std::filesystem::path& file);
  // The answer remembered for a question (null when none).
  const std::string* Find(const std::string& question) const;
  void Put(const std::string& question, const std::string& answer) { answers_[question] = answer; }
  bool Empty() const { return answers_.empty(); }

  // Writes the answers with the stamp of `config`'s files and folders
  // (fontconfig's current configuration for null). `startedNs` is when
  // fontconfig began reading them (CLOCK_REALTIME, nanoseconds): a file
  // changed about then or since may have been read before or after its
  // change, and no record is written.
  bool Save(const std::filesystem::path& file, FcConfig* config, int64_t startedNs) const;

  // The clock Save compares with.
  static int64_t NowNs();

 private:
  std::map<std::string, std::string> answers_;
};

}  // namespace qd_fonts
