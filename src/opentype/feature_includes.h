// The include statements of OpenType feature text, and the check of the
// files they name that runs before a compiler opens any: a pipe or device
// named by an include would block the compiler's open (or give bytes
// without end), so each included file, and each file those include, must
// be a regular file within a feature file's bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A feature file, whole: more than the features of any font.
inline constexpr size_t kFeatureFileLimit = size_t(64) << 20;

// An include statement of feature text: where it stands (from "include"
// to its closing parenthesis) and the file name it gives.
struct FeatureInclude {
  size_t begin, end;
  std::string name;
};
// The include statements of a feature text, outside its comments.
std::vector<FeatureInclude> FeatureIncludes(const std::string& text);

// The paths at which a compiler may find the included file `name`, in the
// order it looks: a relative name in the including file's folder, the
// folders given, then the working folder.
std::vector<std::string> IncludePlaces(const std::string& name, const std::string& includingFolder,
                                       const std::vector<std::string>& folders);

// The files feature text includes, and the files those include, checked
// before a compiler opens any: each must be a regular file of at most
// kFeatureFileLimit bytes, nested no deeper than 50 levels. Every place
// IncludePlaces gives that holds a file is checked (whichever the compiler
// takes). False, with `why` naming the including file (the text itself is
// `textName`), the name and the reason; `bytes` (when given) gets the
// included files' sizes added.
bool CheckFeatureIncludes(const std::string& text, const std::string& textName, const std::vector<std::string>& folders,
                          std::string* why, uint64_t* bytes = nullptr);
