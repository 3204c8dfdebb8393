#include "opentype/compiler_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "opentype/layout_table_bytes.h"
#include "opentype/lookup_cycle.h"
#include "platform/byte_order.h"

namespace {

struct Token {
  size_t begin, end;
};

// The tokens of feature text: words, quoted strings and single punctuation
// characters; comments are skipped.
std::vector<Token> Lex(const std::string& text) {
  static const char kPunctuation[] = "{};[]()<>',=";
  std::vector<Token> tokens;
  size_t at = 0;
  const size_t n = text.size();
  while (at < n) {
    const char c = text[at];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      ++at;
    } else if (c == '#') {
      while (at < n && text[at] != '\n' && text[at] != '\r') ++at;
    } else if (c == '"') {
      const size_t close = text.find('"', at + 1);
      const size_t end = close == std::string::npos ? n : close + 1;
      tokens.push_back({at, end});
      at = end;
    } else if (std::strchr(kPunctuation, c)) {
      tokens.push_back({at, at + 1});
      ++at;
    } else {
      // Characters that end a word: white space, comments, strings and
      // punctuation.
      static const std::array<bool, 256> kEndsWord = [] {
        std::array<bool, 256> ends{};
        ends[0] = true;  // a NUL byte stands alone, as punctuation does
        for (const char* p = " \t\r\n\f\v#\"{};[]()<>',="; *p; ++p) ends[uint8_t(*p)] = true;
        return ends;
      }();
      const size_t begin = at;
      while (at < n && !kEndsWord[uint8_t(text[at])]) ++at;
      tokens.push_back({begin, at});
    }
  }
  return tokens;
}

// One statement: its tokens first..last (the closing ";" included), its
// first two words, and for a block the tokens of its braces.
struct Statement {
  size_t first = 0, last = 0;
  std::string_view head, name;  // into the text
  bool block = false;
  size_t open = 0, close = 0;
};

class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text), tokens_(Lex(text)) {}

  size_t Count() const { return tokens_.size(); }
  std::string_view Word(size_t i) const {
    return i < tokens_.size() ? std::string_view(text_).substr(tokens_[i].begin, tokens_[i].end - tokens_[i].begin)
                              : std::string_view();
  }
  const Token& At(size_t i) const { return tokens_[i]; }
  // Whether token i is the one character c (cheaper than Word for the
  // punctuation the statement scan looks at on every token).
  bool IsChar(size_t i, char c) const {
    return i < tokens_.size() && tokens_[i].end - tokens_[i].begin == 1 && text_[tokens_[i].begin] == c;
  }

  // The statements of the tokens from..to; false when they do not end
  // where the range does, or hold a block whose text is not feature syntax.
  bool Statements(size_t from, size_t to, std::vector<Statement>& out) const {
    size_t i = from;
    while (i < to) {
      Statement s;
      s.first = i;
      s.head = Word(i);
      s.name = i + 1 < to ? Word(i + 1) : "";
      if (s.head == "anon" || s.head == "anonymous") return false;
      if (s.head == "include") {
        // include(file), with or without a semicolon after it.
        size_t j = i + 1;
        while (j < to && !IsChar(j, ')')) ++j;
        if (j >= to) return false;
        if (j + 1 < to && IsChar(j + 1, ';')) ++j;
        s.last = j;
        out.push_back(s);
        i = j + 1;
        continue;
      }
      int depth = 0;
      size_t j = i;
      for (; j < to; ++j) {
        if (IsChar(j, '{')) {
          if (depth++ == 0 && !s.block) {
            s.block = true;
            s.open = j;
          }
        } else if (IsChar(j, '}')) {
          if (depth == 0) return false;
          if (--depth == 0 && s.close == 0) s.close = j;
        } else if (IsChar(j, ';') && depth == 0) {
          break;
        }
      }
      if (j >= to) return false;
      s.last = j;
      out.push_back(s);
      i = j + 1;
    }
    return true;
  }

 private:
  const std::string& text_;
  std::vector<Token> tokens_;
};

// Statements that set how rules apply but are no rules themselves.
bool IsRule(std::string_view head) {
  return head != "lookupflag" && head != "script" && head != "language" && head != "subtable";
}

struct Feature {
  const Statement* block;
  std::vector<Statement> body;
};

// See CompilableFeatureText: the named lookups without rules, each name
// once, but for those of "KERN" blocks.
int LeftOutLookupCount(const std::vector<Feature>& features, const std::set<std::string_view>& emptyLookups) {
  std::set<std::string_view> kern;
  for (const Feature& f : features)
    if (f.block->name == "KERN")
      for (const Statement& b : f.body)
        if (b.block && b.head == "lookup") kern.insert(b.name);
  int count = 0;
  for (std::string_view name : emptyLookups) count += kern.count(name) ? 0 : 1;
  return count;
}

}  // namespace

std::string CompilableFeatureText(const std::string& text, int* leftOutLookups) {
  if (leftOutLookups) *leftOutLookups = 0;
  const Parser parser(text);
  std::vector<Statement> top;
  if (!parser.Statements(0, parser.Count(), top)) return text;

  // Every feature block with its statements, and the lookup blocks that
  // hold no rule, wherever they stand.
  std::vector<Feature> features;
  std::set<std::string_view> emptyLookups;
  auto lookupIsEmpty = [&](const Statement& s, bool* ok) {
    std::vector<Statement> body;
    if (!parser.Statements(s.open + 1, s.close, body)) *ok = false;
    for (const Statement& b : body)
      if (IsRule(b.head)) return false;
    return true;
  };
  bool ok = true;
  for (const Statement& s : top) {
    if (!s.block) continue;
    if (s.head == "lookup" && lookupIsEmpty(s, &ok)) emptyLookups.insert(s.name);
    if (s.head != "feature") continue;
    Feature f{&s, {}};
    if (!parser.Statements(s.open + 1, s.close, f.body)) return text;
    for (const Statement& b : f.body)
      if (b.block && b.head == "lookup" && lookupIsEmpty(b, &ok)) emptyLookups.insert(b.name);
    features.push_back(std::move(f));
  }
  if (!ok) return text;
  if (leftOutLookups) *leftOutLookups = LeftOutLookupCount(features, emptyLookups);

  // Whether a statement of a feature block still does something once the
  // empty lookups and features are gone. A feature tag counts as gone when
  // all its blocks are; one the text does not define stays.
  std::map<std::string_view, bool> tagHasRules;
  for (const Feature& f : features) tagHasRules.emplace(f.block->name, false);
  auto counts = [&](const Statement& b) {
    if (b.head == "lookup") return !emptyLookups.count(b.name);
    if (b.head == "feature" && !b.block) {
      auto it = tagHasRules.find(b.name);
      return it == tagHasRules.end() || it->second;
    }
    return IsRule(b.head);
  };
  // A feature that names features ("aalt") loses rules as those go: repeat
  // until nothing changes.
  std::vector<bool> hasRules(features.size(), true);
  for (bool changed = true; changed;) {
    changed = false;
    for (auto& [tag, any] : tagHasRules) any = false;
    for (size_t i = 0; i < features.size(); ++i)
      if (hasRules[i]) tagHasRules[features[i].block->name] = true;
    for (size_t i = 0; i < features.size(); ++i) {
      bool any = false;
      for (const Statement& b : features[i].body) any = any || counts(b);
      if (any != hasRules[i]) {
        hasRules[i] = any;
        changed = true;
      }
    }
  }

  std::string out = text;
  auto blank = [&](const Statement& s) {
    for (size_t at = parser.At(s.first).begin; at < parser.At(s.last).end; ++at)
      if (out[at] != '\n' && out[at] != '\r') out[at] = ' ';
  };
  for (const Statement& s : top)
    if (s.block && s.head == "lookup" && emptyLookups.count(s.name)) blank(s);
  for (size_t i = 0; i < features.size(); ++i) {
    if (!hasRules[i]) {
      blank(*features[i].block);
      continue;
    }
    for (const Statement& b : features[i].body)
      if ((b.head == "lookup" || (b.head == "feature" && !b.block)) && !counts(b)) blank(b);
  }
  return out;
}

std::string LookupCycle(const std::string& text) {
  const Parser parser(text);
  std::vector<Statement> top;
  if (!parser.Statements(0, parser.Count(), top)) return {};
  // Every named lookup block, wherever it stands, with the lookups its
  // rules name ("lookup X" inside a statement, not at its head).
  std::map<std::string, std::set<std::string>> calls;
  auto collect = [&](const Statement& block) {
    std::vector<Statement> body;
    if (!parser.Statements(block.open + 1, block.close, body)) return;
    std::set<std::string>& out = calls[std::string(block.name)];
    for (const Statement& b : body)
      for (size_t i = b.first + 1; i + 1 <= b.last; ++i)
        if (parser.Word(i) == "lookup" && !parser.IsChar(i + 1, '{')) out.insert(std::string(parser.Word(i + 1)));
  };
  for (const Statement& s : top) {
    if (!s.block) continue;
    if (s.head == "lookup") collect(s);
    if (s.head != "feature") continue;
    std::vector<Statement> body;
    if (!parser.Statements(s.open + 1, s.close, body)) continue;
    for (const Statement& b : body)
      if (b.block && b.head == "lookup") collect(b);
  }
  return CallCycle(calls);
}

std::string WithoutRequiredMarks(const std::string& text, std::vector<REQUIREDFEATURE>* required) {
  if (required) required->clear();
  if (text.find("required") == std::string::npos) return text;
  const Parser parser(text);
  std::vector<Statement> top;
  if (!parser.Statements(0, parser.Count(), top)) return text;
  std::string out = text;
  for (const Statement& s : top) {
    if (!s.block || s.head != "feature") continue;
    std::vector<Statement> body;
    if (!parser.Statements(s.open + 1, s.close, body)) return text;
    std::string script = "DFLT";
    for (const Statement& b : body) {
      if (b.head == "script") script = std::string(b.name);
      if (b.head != "language" || b.last < b.first + 2 || parser.Word(b.last - 1) != "required") continue;
      const Token& word = parser.At(b.last - 1);
      for (size_t at = word.begin; at < word.end; ++at) out[at] = ' ';
      if (required) required->push_back({std::string(s.name), script, std::string(b.name)});
    }
  }
  return out;
}

namespace {

// A tag of feature text as the table holds it: four bytes, blank-padded.
std::string TableTag(const std::string& text) {
  std::string tag = text.substr(0, 4);
  tag.resize(4, ' ');
  return tag;
}

}  // namespace

bool RestoreRequiredFeatures(std::vector<uint8_t>& table, const std::vector<REQUIREDFEATURE>& required) {
  const LayoutTableBytes t(table.data(), table.size());
  if (!t.Has(0, 10)) return false;
  const size_t scriptList = t.U16(4), featureList = t.U16(6);
  const uint16_t featureCount = t.U16(featureList);
  if (!scriptList || !featureList || !t.Has(featureList + 2, 6 * size_t(featureCount))) return false;
  auto tagAt = [&](size_t at) { return std::string(reinterpret_cast<const char*>(table.data() + at), 4); };
  // Every language system: its script and language tags and its place.
  struct System {
    std::string script, language;
    size_t at;
  };
  std::vector<System> systems;
  const uint16_t scriptCount = t.U16(scriptList);
  if (!t.Has(scriptList + 2, 6 * size_t(scriptCount))) return false;
  for (uint16_t i = 0; i < scriptCount; ++i) {
    const size_t record = scriptList + 2 + 6 * size_t(i);
    const size_t script = scriptList + t.U16(record + 4);
    if (!t.Has(script, 4)) continue;
    if (const uint16_t dflt = t.U16(script)) systems.push_back({tagAt(record), "dflt", script + dflt});
    const uint16_t count = t.U16(script + 2);
    if (!t.Has(script + 4, 6 * size_t(count))) continue;
    for (uint16_t j = 0; j < count; ++j) {
      const size_t entry = script + 4 + 6 * size_t(j);
      systems.push_back({tagAt(record), tagAt(entry), script + t.U16(entry + 4)});
    }
  }
  bool changed = false;
  for (const REQUIREDFEATURE& r : required) {
    const std::string feature = TableTag(r.feature), script = TableTag(r.script), language = TableTag(r.language);
    const auto system = std::find_if(systems.begin(), systems.end(),
                                     [&](const System& s) { return s.script == script && s.language == language; });
    if (system == systems.end() || !t.Has(system->at, 6)) continue;
    const size_t at = system->at;
    // A system shared with one that does not require the feature stays.
    bool shared = false;
    for (const System& other : systems)
      if (other.at == at && &other != &*system)
        shared = shared || std::none_of(required.begin(), required.end(), [&](const REQUIREDFEATURE& q) {
                   return TableTag(q.feature) == feature && TableTag(q.script) == other.script &&
                          TableTag(q.language) == other.language;
                 });
    if (shared) continue;
    const uint16_t count = t.U16(at + 4);
    if (!t.Has(at + 6, 2 * size_t(count))) continue;
    for (uint16_t k = 0; k < count; ++k) {
      const uint16_t index = t.U16(at + 6 + 2 * size_t(k));
      if (index >= featureCount || tagAt(featureList + 2 + 6 * size_t(index)) != feature) continue;
      vx::PutU16BE(table.data() + at + 2, index);
      // The list keeps its other features, in their order; the last slot
      // is left unused.
      for (uint16_t m = k; m + 1 < count; ++m)
        vx::PutU16BE(table.data() + at + 6 + 2 * size_t(m), t.U16(at + 8 + 2 * size_t(m)));
      vx::PutU16BE(table.data() + at + 6 + 2 * size_t(count - 1), 0);
      vx::PutU16BE(table.data() + at + 4, uint16_t(count - 1));
      changed = true;
      break;
    }
  }
  for (uint16_t i = 0; i < featureCount; ++i) {
    uint8_t* tag = table.data() + featureList + 2 + 6 * size_t(i);
    for (int c = 0; c < 3 && tag[c] == '_'; ++c) {
      tag[c] = ' ';
      changed = true;
    }
  }
  return changed;
}

std::vector<EMPTYLANGUAGESYSTEM> EmptyLanguageSystems(const std::string& text) {
  std::vector<EMPTYLANGUAGESYSTEM> out;
  const std::string_view mark(kEmptySystemMark);
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
    if (at > 0 && text[at - 1] != '\n') continue;
    const size_t end = std::min(text.find('\n', at), text.size());
    std::istringstream line(text.substr(at + mark.size(), end - at - mark.size()));
    EMPTYLANGUAGESYSTEM e;
    if (line >> e.table >> e.script >> e.language)
      out.push_back({TableTag(e.table), TableTag(e.script), TableTag(e.language)});
  }
  return out;
}

bool AddEmptyLanguageSystems(std::vector<uint8_t>& table, const char* tag,
                             const std::vector<EMPTYLANGUAGESYSTEM>& systems) {
  if (table.empty()) {
    if (std::none_of(systems.begin(), systems.end(), [&](const auto& e) { return e.table == TableTag(tag); }))
      return false;
    // Version 1.0 with empty script, feature and lookup lists.
    table = {0, 1, 0, 0, 0, 10, 0, 12, 0, 14, 0, 0, 0, 0, 0, 0};
  }
  const LayoutTableBytes t(table.data(), table.size());
  if (!t.Has(0, 10)) return false;
  const bool variations = t.U16(0) == 1 && t.U16(2) == 1;
  const size_t header = variations ? 14 : 10;
  const size_t scriptList = t.U16(4);
  if (scriptList != header || !t.Has(0, header)) return false;
  // The script list runs to the first list after it.
  size_t end = table.size();
  for (size_t next : {size_t(t.U16(6)), size_t(t.U16(8)), variations ? size_t(t.U32(10)) : size_t(0)})
    if (next > scriptList) end = std::min(end, next);
  auto tagAt = [&](size_t at) { return std::string(reinterpret_cast<const char*>(table.data() + at), 4); };
  auto langSys = [&](size_t at) {
    const size_t count = t.U16(at + 4);
    return t.Has(at, 6 + 2 * count)
               ? std::vector<uint8_t>(table.begin() + long(at), table.begin() + long(at + 6 + 2 * count))
               : std::vector<uint8_t>();
  };
  const std::vector<uint8_t> none = {0, 0, 0xFF, 0xFF, 0, 0};
  struct Script {
    std::vector<uint8_t> dflt;  // empty: none
    std::map<std::string, std::vector<uint8_t>> languages;
  };
  std::map<std::string, Script> scripts;
  const uint16_t count = t.U16(scriptList);
  if (!t.Has(scriptList + 2, 6 * size_t(count))) return false;
  for (uint16_t i = 0; i < count; ++i) {
    const size_t record = scriptList + 2 + 6 * size_t(i);
    const size_t at = scriptList + t.U16(record + 4);
    if (!t.Has(at, 4)) return false;
    Script& script = scripts[tagAt(record)];
    if (const uint16_t dflt = t.U16(at)) script.dflt = langSys(at + dflt);
    const uint16_t languages = t.U16(at + 2);
    if (!t.Has(at + 4, 6 * size_t(languages))) return false;
    for (uint16_t j = 0; j < languages; ++j) {
      const size_t entry = at + 4 + 6 * size_t(j);
      script.languages[tagAt(entry)] = langSys(at + t.U16(entry + 4));
    }
  }
  bool added = false;
  for (const EMPTYLANGUAGESYSTEM& e : systems) {
    if (e.table != TableTag(tag)) continue;
    Script& script = scripts[e.script];
    std::vector<uint8_t>& system = e.language == "dflt" ? script.dflt : script.languages[e.language];
    if (system.empty()) system = none, added = true;
  }
  if (!added) return false;
  // The list again: records, then each script with its systems.
  std::vector<uint8_t> list(2 + 6 * scripts.size());
  vx::PutU16BE(list.data(), uint16_t(scripts.size()));
  size_t i = 0;
  for (const auto& [name, script] : scripts) {
    std::memcpy(list.data() + 2 + 6 * i, name.data(), 4);
    const size_t at = list.size();
    if (at > 0xFFFF) return false;
    vx::PutU16BE(list.data() + 6 + 6 * i++, uint16_t(at));
    std::vector<uint8_t> body(4 + 6 * script.languages.size());
    vx::PutU16BE(body.data() + 2, uint16_t(script.languages.size()));
    auto place = [&](const std::vector<uint8_t>& system) {
      const size_t offset = body.size();
      body.insert(body.end(), system.begin(), system.end());
      return uint16_t(offset);
    };
    if (!script.dflt.empty()) vx::PutU16BE(body.data(), place(script.dflt));
    size_t j = 0;
    for (const auto& [language, system] : script.languages) {
      std::memcpy(body.data() + 4 + 6 * j, language.data(), 4);
      vx::PutU16BE(body.data() + 8 + 6 * j++, place(system));
    }
    list.insert(list.end(), body.begin(), body.end());
  }
  const int64_t delta = int64_t(list.size()) - int64_t(end - scriptList);
  for (size_t field : {size_t(6), size_t(8)})
    if (const uint16_t at = t.U16(field); at > scriptList && at + delta > 0xFFFF) return false;
  std::vector<uint8_t> out(table.begin(), table.begin() + long(header));
  for (size_t field : {size_t(6), size_t(8)})
    if (const uint16_t at = t.U16(field); at > scriptList) vx::PutU16BE(out.data() + field, uint16_t(at + delta));
  if (variations)
    if (const uint32_t at = t.U32(10); at > scriptList) vx::PutU32BE(out.data() + 10, uint32_t(at + delta));
  out.insert(out.end(), list.begin(), list.end());
  out.insert(out.end(), table.begin() + long(end), table.end());
  table = std::move(out);
  return true;
}
