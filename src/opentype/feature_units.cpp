// The scaling of feature code and of the positioning lookups read from a
// font, for a new units per em. The text is walked as the compiler reads
// it (comments, strings, blocks, statements ending in ";", value records
// and anchors in angle brackets); only the integers of the statements that
// hold font units are rewritten, everything else is copied as it stands.
#include "opentype/feature_units.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/rounding.h"
#include "opentype/ot_data.h"
#include "opentype/ot_subtable.h"

namespace {

// The characters that end a token. A hyphen, a dot and a slash do not, so "-50",
// "HorizAxis.MinMax" and "OS/2" each stay one token.
bool IsDelimiter(char c) {
  return std::isspace(static_cast<unsigned char>(c)) ||
         std::string_view(";,[]<>{}'\"#()=").find(c) != std::string_view::npos;
}

// An optional minus and at least one digit. "-", "+5" and "1.5" are no integers here and are
// copied unchanged.
bool IsInteger(std::string_view t) {
  const size_t first = !t.empty() && t[0] == '-' ? 1 : 0;
  return first < t.size() && std::all_of(t.begin() + long(first), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool EndsWith(std::string_view t, std::string_view end) {
  return t.size() >= end.size() && t.substr(t.size() - end.size()) == end;
}

// The statements of a table block whose numbers are all font units.
bool TableStatementInUnits(std::string_view table, std::string_view key) {
  if (table == "GDEF") return key == "LigatureCaretByPos";
  // These keywords carry their axis in front, as in "HorizAxis.BaseScriptList", so only the ending
  // is compared.
  if (table == "BASE") return EndsWith(key, ".BaseScriptList") || EndsWith(key, ".MinMax");
  if (table == "hhea") return key == "CaretOffset" || key == "Ascender" || key == "Descender" || key == "LineGap";
  if (table == "vhea") return key == "VertTypoAscender" || key == "VertTypoDescender" || key == "VertTypoLineGap";
  if (table == "vmtx") return key == "VertOriginY" || key == "VertAdvanceY";
  if (table == "OS/2")
    for (std::string_view k :
         {"TypoAscender", "TypoDescender", "TypoLineGap", "winAscent", "winDescent", "XHeight", "CapHeight"})
      if (key == k) return true;
  return false;
}

// The statements of feature and lookup blocks (and of the top level) whose
// numbers are font units, but for devices and contour points.
bool CodeStatementInUnits(std::string_view first, std::string_view second) {
  // After "enum" the second word tells the kind of rule.
  if (first == "enum" || first == "enumerate") return second == "pos" || second == "position";
  return first == "pos" || first == "position" || first == "markClass" || first == "valueRecordDef" ||
         first == "anchorDef";
}

// Makes one pass over the text: Run moves at_ forward and appends to out_ what it passes. The
// words of the current statement and the open blocks decide whether a number is in font units. An
// object serves for one Run, which moves the result out, and the text must outlive it, being held
// by reference.
class FeatureTextScaler {
 public:
  FeatureTextScaler(const std::string& text, double ratio) : text_(text), ratio_(ratio) {}

  std::string Run() {
    out_.reserve(text_.size() + text_.size() / 16);
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '#') {
        // Stops before the newline, or at the end of the text when there is none. The statement's
        // state is untouched, so a comment may stand in the middle of a rule.
        CopyUntil(text_.find('\n', at_));
      } else if (c == '"') {
        const size_t end = text_.find('"', at_ + 1);
        CopyUntil(end == std::string::npos ? end : end + 1);
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        out_ += c, ++at_;
      } else if (IsDelimiter(c)) {
        Punctuation(c);
      } else {
        Token();
      }
    }
    return std::move(out_);
  }

 private:
  struct Block {
    bool table = false;
    std::string tag;
  };

  void CopyUntil(size_t end) {
    const size_t stop = end == std::string::npos ? text_.size() : end;
    out_.append(text_, at_, stop - at_);
    at_ = stop;
  }

  // Also drops open brackets, so that one left unclosed cannot keep the numbers of the next
  // statement from being scaled.
  void EndStatement() {
    statement_.clear();
    angles_.clear();
    brackets_ = 0;
    afterContourPoint_ = false;
  }

  void Punctuation(char c) {
    out_ += c, ++at_;
    switch (c) {
      case ';':
        EndStatement();
        return;
      case '{':
        OpenBlock();
        return;
      case '}':
        // The name after the brace then starts a statement of its own, which its ";" ends.
        if (!blocks_.empty()) blocks_.pop_back();
        EndStatement();
        return;
      case '<':
        // A bracket inside a device counts as device too; any other starts as false until Token
        // reads its first word. In "<1 2 3 4 <device 11 -1>>" the inner entry turns true, and
        // closing it brings back the outer false.
        angles_.push_back(!angles_.empty() && angles_.back());
        angleOpened_ = true;
        return;
      case '>':
        if (!angles_.empty()) angles_.pop_back();
        return;
      case '[':
        ++brackets_;
        return;
      case ']':
        brackets_ = std::max(0, brackets_ - 1);
        return;
      default:
        return;
    }
  }

  void OpenBlock() {
    // Copied before EndStatement clears the words they come from.
    const std::string first = statement_.empty() ? "" : statement_[0];
    const std::string second = statement_.size() > 1 ? statement_[1] : "";
    EndStatement();
    if (first == "anon" || first == "anonymous") return SkipAnonymous(second);
    const bool inTable = !blocks_.empty() && blocks_.back().table;
    // A block nested in a table keeps that table's tag, so its statements are judged by the same
    // table. A lookup inside a feature gets no tag and follows the rules for code.
    blocks_.push_back({first == "table" || inTable, first == "table" ? second : inTable ? blocks_.back().tag : ""});
  }

  // An anonymous block is data for other tools, up to "} tag;".
  void SkipAnonymous(const std::string& tag) {
    // Tries each closing brace in turn: in "anon x { a } b } x;" the first is followed by "b" and
    // passed over, the second ends the block. With no such end, the rest of the text is copied.
    for (size_t close = text_.find('}', at_); close != std::string::npos; close = text_.find('}', close + 1)) {
      size_t k = close + 1;
      while (k < text_.size() && std::isspace(static_cast<unsigned char>(text_[k]))) ++k;
      if (text_.compare(k, tag.size(), tag) != 0) continue;
      k += tag.size();
      while (k < text_.size() && std::isspace(static_cast<unsigned char>(text_[k]))) ++k;
      if (k < text_.size() && text_[k] == ';') return CopyUntil(k + 1);
    }
    CopyUntil(std::string::npos);
  }

  // Asked before the current token joins statement_, so a number that begins a statement is never
  // scaled.
  bool InUnits() const {
    if (statement_.empty()) return false;
    if (!blocks_.empty() && blocks_.back().table) return TableStatementInUnits(blocks_.back().tag, statement_[0]);
    return CodeStatementInUnits(statement_[0], statement_.size() > 1 ? statement_[1] : "");
  }

  void Token() {
    size_t end = at_;
    while (end < text_.size() && !IsDelimiter(text_[end])) ++end;
    const std::string_view token(text_.data() + at_, end - at_);
    at_ = end;
    if (angleOpened_) {
      // A device's numbers are pixel sizes and corrections.
      angleOpened_ = false;
      if (token == "device" && !angles_.empty()) angles_.back() = true;
    }
    // Reads afterContourPoint_ before the next line sets it anew, so the flag covers just one
    // token. At ratio 2, "<anchor 120 -20 contourpoint 5>" in a pos rule becomes "<anchor 240 -40
    // contourpoint 5>".
    const bool skip = afterContourPoint_ || brackets_ > 0 || (!angles_.empty() && angles_.back());
    afterContourPoint_ = token == "contourpoint";
    if (IsInteger(token) && !skip && InUnits()) {
      const long value = std::strtol(std::string(token).c_str(), nullptr, 10);
      // Kept within 16 signed bits, as the values in the font are: 20000 at ratio 2 gives 32767,
      // not 40000.
      out_ += std::to_string(std::clamp(RoundToLong(double(value) * ratio_), -32768, 32767));
    } else {
      out_.append(token);
    }
    statement_.emplace_back(token);
  }

  const std::string& text_;
  double ratio_;
  size_t at_ = 0;
  std::string out_;
  std::vector<Block> blocks_;
  std::vector<std::string> statement_;
  std::vector<bool> angles_;  // per open angle bracket: inside a device
  bool angleOpened_ = false;
  bool afterContourPoint_ = false;
  int brackets_ = 0;
};

// Rounds and clamps as the text scaler does, so that a lookup and its rule in the text get the
// same number.
int16_t ScaledUnit(int16_t v, double r) { return int16_t(std::clamp(RoundToLong(v * r), -32768, 32767)); }

void ScaleValue(OT_VALUE& value, double r) {
  for (int k = 0; k < 4; ++k) value.v[k] = ScaledUnit(value.v[k], r);
}

// The anchor's contour point number stays, as it does in the text.
void ScaleAnchor(OT_ANCHOR& anchor, double r) {
  anchor.x = ScaledUnit(anchor.x, r);
  anchor.y = ScaledUnit(anchor.y, r);
}

}  // namespace

std::string ScaleFeatureTextUnits(const std::string& text, double ratio) {
  return FeatureTextScaler(text, ratio).Run();
}

// Scales text and lookups in place, so each call multiplies what the last one left. Rounding is
// not undone by the inverse ratio: 1001 halved is a whole number, which doubled is no longer 1001.
void OT_DATA::ScaleUnits(double r) {
  for (auto& block : featureBlocks)
    if (block && block->hasName) block->SetName(ScaleFeatureTextUnits(block->name, r));
  if (HasPrefix()) SetPrefix(ScaleFeatureTextUnits(PrefixText(), r).c_str());
  // The lookups read from the font, which the preview applies and blocks
  // without text are written from.
  for (auto& lookup : lookups) {
    if (!lookup) continue;
    for (auto& subtable : lookup->subtables) {
      if (auto* single = dynamic_cast<OT_LSP_SINGLE*>(subtable.get())) {
        for (OT_VALUE& v : single->values) ScaleValue(v, r);
      } else if (auto* pair = dynamic_cast<OT_LSP_PAIR*>(subtable.get())) {
        // Glyph pairs refer to these values by index and may share an entry, so the entries are
        // scaled once each and not pair by pair.
        for (auto& [first, second] : pair->pairValues) ScaleValue(first, r), ScaleValue(second, r);
        for (auto& rule : pair->rules) ScaleValue(rule->firstValue, r), ScaleValue(rule->secondValue, r);
      } else if (auto* cursive = dynamic_cast<OT_LSP_CURSIVE*>(subtable.get())) {
        for (OT_CURSIVERECORD& record : cursive->records) ScaleAnchor(record.entry, r), ScaleAnchor(record.exit, r);
      } else if (auto* marks = dynamic_cast<OT_LSP_MARKTOBASE*>(subtable.get())) {
        // Marks and bases must scale together, since a mark is placed by the difference of the two
        // anchors.
        for (OT_MARKRECORD& record : marks->markRecords) ScaleAnchor(record.anchor, r);
        for (OT_ANCHOR& anchor : marks->baseAnchors) ScaleAnchor(anchor, r);
      }
    }
  }
}
