// The font's feature code: feature-file text split into one block per
// feature plus a prefix, written back as one file, and kept in step with
// glyph renames.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <sstream>

#include "base/text_utils.h"
#include "opentype/ot_data.h"

namespace {

const char kDelimiters[] = " \t\n\r[];,'\\-={";

bool IsDelimiter(char c, const char* delimiters) { return c && std::strchr(delimiters, c) != nullptr; }

// Walks the tokens of a text, skipping comments (a token that begins with
// "#" runs to the end of its line).
class TokenWalker {
 public:
  TokenWalker(const std::string& text, const char* delimiters) : text_(text), delims_(delimiters) {}
  // The next token from pos on: its start and end; false at the end.
  bool Next(size_t& pos, size_t& start, size_t& end) const {
    for (;;) {
      while (pos < text_.size() && IsDelimiter(text_[pos], delims_)) ++pos;
      if (pos >= text_.size()) return false;
      start = pos;
      while (pos < text_.size() && !IsDelimiter(text_[pos], delims_)) ++pos;
      end = pos;
      if (text_[start] != '#') return true;
      size_t eol = text_.find_first_of("\r\n", start);
      pos = eol == std::string::npos ? text_.size() : eol;
    }
  }
  // Start of the first token equal to word from pos on (npos when none);
  // pos ends after it.
  size_t Find(size_t& pos, const std::string& word) const {
    size_t s, e;
    while (Next(pos, s, e))
      if (text_.compare(s, e - s, word) == 0 && e - s == word.size()) return s;
    return std::string::npos;
  }

 private:
  const std::string& text_;
  const char* delims_;
};

bool HasVisible(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 33 && u <= 127;
  });
}

// One piece of the written feature code (the prefix or a block) with its
// line end: every line break inside becomes CR LF, and the piece's own last
// line break gives way to the one written after it. Reading keeps that last
// break (the prefix runs up to the first "feature", the splitter appends a
// CR to each block), so dropping it here makes a written text read back and
// written again come out byte for byte the same.
std::string FeatureCodePiece(const std::string& text) {
  size_t end = text.size();
  if (end >= 2 && (text.compare(end - 2, 2, "\r\n") == 0 || text.compare(end - 2, 2, "\n\r") == 0))
    end -= 2;
  else if (end >= 1 && (text[end - 1] == '\r' || text[end - 1] == '\n'))
    --end;
  std::string piece;
  piece.reserve(end + end / 16 + 2);
  for (size_t i = 0; i < end; ++i) {
    if (text[i] != '\r' && text[i] != '\n') {
      piece += text[i];
      continue;
    }
    if (text[i] == '\r' && i + 1 < end && text[i + 1] == '\n') ++i;
    piece += "\r\n";
  }
  piece += "\r\n";
  return piece;
}

}  // namespace

char* FindToken(char* text, const char* word, const char* delimiters) {
  if (!text || !word || !delimiters) return nullptr;
  std::string copy(text);
  TokenWalker walker(copy, delimiters);
  size_t pos = 0;
  size_t at = walker.Find(pos, word);
  if (at == std::string::npos) return nullptr;
  text[at + std::strlen(word)] = 0;  // tokenised in place
  return text + at;
}

void OT_DATA::ReadFeatureCode(std::istream& in, size_t length) {
  std::string raw(length, '\0');
  in.read(raw.data(), std::streamsize(length));
  raw.resize(size_t(in.gcount()));
  ReadFeatureCode(raw);
}

void OT_DATA::ReadFeatureCode(const std::string& input) {
  std::unique_ptr<char[]> converted(ConvertLineSeparators(input.substr(0, input.find('\0')).c_str(), "\n"));
  const std::string text(converted.get());
  TokenWalker walker(text, kDelimiters);
  size_t pos = 0;
  size_t first = walker.Find(pos, "feature");
  std::string prefix = text.substr(0, first == std::string::npos ? text.size() : first);
  if (HasVisible(prefix)) SetPrefix(prefix.c_str());
  size_t blockStart = first;
  while (blockStart != std::string::npos) {
    size_t s = 0, e = 0;
    size_t cursor = blockStart + 7;
    std::string tag;
    if (walker.Next(cursor, s, e)) tag = text.substr(s, e - s);
    // A tag that starts with blanks (" RQD", a required feature's) is
    // written after the keyword with them: they belong to it.
    std::string fullTag = tag;
    if (!tag.empty() && s > blockStart + 8 && text[blockStart + 7] == ' ' && e - (blockStart + 8) == 4 &&
        text.find_first_not_of(' ', blockStart + 8) == s)
      fullTag = text.substr(blockStart + 8, 4);
    // The same tag as the writer spells it (FeatureTagText): "_RQD".
    for (size_t k = 0; fullTag.size() == 4 && k < 3 && fullTag[k] == '_'; ++k) fullTag[k] = ' ';
    bool toEnd = false;
    if (tag.size() < 5 && !tag.empty()) {
      if (walker.Find(cursor, tag) == std::string::npos) toEnd = true;
    }
    size_t next = toEnd ? std::string::npos : walker.Find(cursor, "feature");
    size_t blockEnd = next == std::string::npos ? text.size() : next;
    if (next != std::string::npos)
      while (blockEnd > blockStart) {
        unsigned char c = static_cast<unsigned char>(text[blockEnd - 1]);
        if (c >= 32) break;  // keep text, UTF-8 included; trim line breaks only
        --blockEnd;
      }
    std::string body = text.substr(blockStart, blockEnd - blockStart);
    if (!body.empty()) {
      body += '\r';
      auto block = std::make_unique<OT_FEATURE_INFO>(MakeTag((fullTag + "    ").c_str()));
      if (fullTag.size() < 4) SetTag(block->tag, fullTag.c_str());  // as SetTag would: too short, no tag
      block->SetName(body.c_str());
      featureBlocks.push_back(std::move(block));
    }
    blockStart = next;
  }
}

std::string OT_DATA::FeatureCodePrefixPiece() {
  std::ostringstream prefix;
  WriteFeaturePrefix(prefix);
  return FeatureCodePiece(prefix.str());
}

std::string OT_DATA::FeatureCodeBlockPiece(int32_t index) {
  std::ostringstream block;
  WriteFeature(block, index);
  return FeatureCodePiece(block.str());
}

void OT_DATA::WriteFeatureCode(std::ostream& out, const char* excludedTag) {
  out << FeatureCodePrefixPiece();
  const bool exclude = excludedTag && std::strlen(excludedTag) >= 4;
  for (size_t i = 0; i < featureBlocks.size(); ++i) {
    if (exclude && OpenTypeTagEquals(featureBlocks[i]->tag, excludedTag)) continue;
    out << FeatureCodeBlockPiece(int32_t(i));
  }
}

int32_t OT_DATA::FindFeature(const char* tag) const {
  for (size_t i = 0; i < featureBlocks.size(); ++i)
    if (OpenTypeTagEquals(featureBlocks[i]->tag, tag)) return int32_t(i);
  return -1;
}

int32_t OT_DATA::FindBinaryFeature(const char* tag) const {
  for (size_t i = 0; i < features.size(); ++i)
    if (OpenTypeTagEquals(features[i]->tag, tag)) return int32_t(i);
  return -1;
}

void OT_DATA::BuildAalt() {
  std::vector<OT_TAG> candidates;
  for (auto& f : features) {
    if (OpenTypeTagEquals(f->tag, "aalt") || f->languages.empty() || f->lookupIndices.empty()) continue;
    bool ok = true;
    for (int32_t l : f->lookupIndices) {
      OT_LOOKUP* lookup = LookupAtIndex(l);
      if (!lookup || lookup->tableKind == OT_KIND_GPOS ||
          (lookup->tableKind == OT_KIND_GSUB && (lookup->lookupType == 2 || lookup->lookupType == 4)))
        ok = false;
    }
    if (ok && std::find(candidates.begin(), candidates.end(), f->tag) == candidates.end()) candidates.push_back(f->tag);
  }
  int32_t index = FindFeature("aalt");
  if (candidates.empty()) {
    if (index >= 0) featureBlocks.erase(featureBlocks.begin() + index);
    int32_t binary = FindBinaryFeature("aalt");
    if (binary >= 0) {
      // Languages refer to features by index: drop it and shift the rest.
      features.erase(features.begin() + binary);
      auto fix = [&](OT_LANGUAGE& l) {
        std::vector<int32_t> kept;
        for (int32_t f : l.featureIndices)
          if (f != binary) kept.push_back(f > binary ? f - 1 : f);
        l.featureIndices = kept;
        if (l.requiredFeature == binary)
          l.requiredFeature = -1;
        else if (l.requiredFeature > binary)
          --l.requiredFeature;
      };
      for (auto& s : scripts) {
        if (s->defaultLanguage) fix(*s->defaultLanguage);
        for (auto& l : s->languages) fix(*l);
      }
      for (int32_t& m : featureIndexMap)
        if (m == binary)
          m = -1;
        else if (m > binary)
          --m;
    }
    return;
  }
  if (index < 0) {
    featureBlocks.push_back(std::make_unique<OT_FEATURE_INFO>(MakeTag("aalt")));
    index = int32_t(featureBlocks.size() - 1);
  }
  std::string text = "feature aalt{\n";
  for (OT_TAG t : candidates) text += "  feature " + FeatureTagText(t) + ";\n";
  text += "} aalt;\n";
  auto block = std::move(featureBlocks[size_t(index)]);
  block->SetName(text.c_str());
  featureBlocks.erase(featureBlocks.begin() + index);
  featureBlocks.insert(featureBlocks.begin(), std::move(block));
}

int OT_DATA::LocateLine(int32_t line, int32_t& block, int32_t& lineInBlock) {
  auto countBreaks = [](const std::string& s) {
    int32_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] != '\r' && s[i] != '\n') continue;
      ++n;
      if (i + 1 < s.size() && (s[i + 1] == '\r' || s[i + 1] == '\n') && s[i + 1] != s[i]) ++i;
    }
    return n;
  };
  // Lines are counted in the text exactly as WriteFeatureCode writes it.
  int32_t start = 1;
  int32_t lines = countBreaks(FeatureCodePrefixPiece());
  if (line >= start && line < start + lines) {
    block = -1;
    lineInBlock = line;
    return 1;
  }
  start += lines;
  for (size_t i = 0; i < featureBlocks.size(); ++i) {
    lines = countBreaks(FeatureCodeBlockPiece(int32_t(i)));
    if (line >= start && line < start + lines) {
      block = int32_t(i);
      lineInBlock = line - start + 1;
      return 1;
    }
    start += lines;
  }
  if (line == start && !featureBlocks.empty()) {
    block = int32_t(featureBlocks.size() - 1);
    lineInBlock = line;
    return 1;
  }
  return 0;
}

bool ReplaceWholeWords(const char* text, const char* oldWord, const char* newWord, std::string& result) {
  if (!text || !oldWord || !newWord || !*text || !*oldWord) return false;
  const std::string t(text), o(oldWord);
  bool replaced = false;
  result.clear();
  size_t pos = 0;
  for (;;) {
    size_t at = t.find(o, pos);
    if (at == std::string::npos) break;
    bool before = at == 0 || IsDelimiter(t[at - 1], kDelimiters);
    size_t after = at + o.size();
    bool behind = after == t.size() || IsDelimiter(t[after], kDelimiters);
    if (before && behind) {
      result.append(t, pos, at - pos);
      result += newWord;
      replaced = true;
      pos = after;
    } else {
      result.append(t, pos, at + 1 - pos);
      pos = at + 1;
    }
  }
  result.append(t, pos, std::string::npos);
  return replaced;
}

void OT_DATA::ReplaceGlyphName(const char* oldName, const char* newName) {
  std::string result;
  if (HasPrefix() && ReplaceWholeWords(PrefixText().c_str(), oldName, newName, result)) prefixText_ = result;
  for (auto& b : featureBlocks)
    if (b->hasName && ReplaceWholeWords(b->name.c_str(), oldName, newName, result)) b->name = result;
}

FONT_OTDATA* OT_DATA::CopyFeatureCodeOnly() const {
  auto* copy = new OT_DATA();
  copy->CopyFeatureCode(*this);
  return copy;
}

void OT_DATA::CopyFeatureCode(const OT_DATA& other) {
  if (&other == this) return;
  Clear();
  featureBlocks.clear();
  for (auto& b : other.featureBlocks) featureBlocks.push_back(std::make_unique<OT_FEATURE_INFO>(*b));
  SetPrefix(other.HasPrefix() && !other.PrefixText().empty() ? other.PrefixText().c_str() : nullptr);
  SetLanguageSystems(other.hasLanguageSystems && !other.languageSystemText.empty() ? other.languageSystemText.c_str()
                                                                                   : nullptr);
}
