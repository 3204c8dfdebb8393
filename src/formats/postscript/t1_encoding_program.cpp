// The PostScript of an explicit /Encoding entry, run on a small operand
// stack (see t1_encoding_program.h).
#include "formats/postscript/t1_encoding_program.h"

#include <strings.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "formats/postscript/t1_import.h"
#include "model/encoding/encoding.h"

namespace {

// One operand: an integer, a name, a view of an array (its first element
// and length, so that getinterval shares the elements as PostScript does),
// a procedure's tokens, or the mark of an array literal.
struct VALUE {
  enum Kind { kInt, kName, kArray, kProc, kMark } kind = kInt;
  int64_t number = 0;
  std::string name;
  // An index into the machine's arrays_, not a pointer, so it stays valid when that list grows.
  // Copying a VALUE copies the view, and both copies then reach the same elements.
  int array = -1;
  size_t offset = 0, length = 0;
  std::shared_ptr<const std::vector<std::string>> proc;
};

// The work one entry may cost, in operators run: a share for each token
// read beyond a base far above the few thousand a 256-code encoding takes
// however it is built, and a bound on a program that loops.
constexpr long kStepBase = 1L << 16, kStepsPerToken = 16;
constexpr size_t kStackLimit = 1024;
constexpr int64_t kLargestArray = 65536;
constexpr int kDeepestProcedure = 16;

// Runs tokens one by one until a top-level def, the end of input or a limit. A word whose operands
// are missing or of the wrong kind is skipped without stopping the run, though some words have
// already popped their operands by then. The result is moved out, so a machine serves one run.
class MACHINE {
 public:
  explicit MACHINE(T1IMPORT& t) : t_(t) {}

  T1ENCODINGPROGRAM Run(const std::vector<std::string>& first) {
    pending_ = first;
    std::string token;
    while (!stopped_ && Next(token)) {
      if (token == "def") {
        Finish();
        break;
      }
      Step(token, 0);
    }
    // When the input ends or a limit stops the run before def, the array built so far is still
    // delivered.
    if (!finished_) Finish();
    return std::move(result_);
  }

 private:
  // Tokens the caller had already read come first, then those from the importer. Each call raises
  // the step allowance that Step checks.
  bool Next(std::string& token) {
    ++tokens_;
    if (next_ < pending_.size()) {
      token = pending_[next_++];
      return true;
    }
    char buffer[T1IMPORT::kTokenSize];
    if (!t_.ReadToken(buffer) || t_.error) return false;
    token = buffer;
    return true;
  }

  // The tokens of a procedure up to its closing brace.
  std::shared_ptr<const std::vector<std::string>> Procedure() {
    auto body = std::make_shared<std::vector<std::string>>();
    // Inner braces stay in the body as tokens; only the brace that brings the depth back to zero
    // is dropped.
    int depth = 1;
    std::string token;
    while (Next(token)) {
      if (token == "{") ++depth;
      if (token == "}" && --depth == 0) break;
      body->push_back(token);
    }
    return body;
  }

  // At the limit the value is dropped and the whole run ends, since later words would find the
  // wrong operands. Pop makes no check of its own, so callers test Have first.
  void Push(VALUE v) {
    if (stack_.size() >= kStackLimit) {
      stopped_ = true;
      return;
    }
    stack_.push_back(std::move(v));
  }
  bool Have(size_t n) const { return stack_.size() >= n; }
  VALUE Pop() {
    VALUE v = std::move(stack_.back());
    stack_.pop_back();
    return v;
  }
  VALUE NewArray(size_t n, const ENCODING* from = nullptr) {
    arrays_.emplace_back(n);
    for (size_t i = 0; from && i < n; ++i)
      if (const char* name = from->GetName(int(i))) arrays_.back()[i] = name;
    VALUE v;
    v.kind = VALUE::kArray;
    v.array = int(arrays_.size()) - 1;
    v.length = n;
    return v;
  }
  std::string& Element(const VALUE& a, int64_t i) { return arrays_[size_t(a.array)][a.offset + size_t(i)]; }
  static bool Inside(const VALUE& a, int64_t i, int64_t n = 1) {
    return a.kind == VALUE::kArray && i >= 0 && n >= 0 && i + n <= int64_t(a.length);
  }
  static bool Integer(const std::string& token, int64_t* out) {
    const char* text = token.c_str();
    char* end = nullptr;
    errno = 0;
    long long v;
    if (const char* hash = std::strchr(text, '#')) {  // radix numbers: 16#41
      const long radix = std::strtol(text, nullptr, 10);
      if (radix < 2 || radix > 36) return false;
      v = std::strtoll(hash + 1, &end, int(radix));
    } else {
      v = std::strtoll(text, &end, 10);
    }
    // The whole token must be a number in range. 16#41 gives 65, while 1.5 stops at the point and
    // is refused, as is a value that overflows.
    if (end == text || *end || errno) return false;
    *out = v;
    return true;
  }

  void Step(const std::string& token, int depth) {
    // After 100 tokens read, 65536 + 1600 = 67136 steps are allowed. Words repeated by a loop use
    // up steps without adding tokens, which is what ends a runaway loop.
    if (stopped_ || ++steps_ > kStepBase + kStepsPerToken * tokens_) {
      stopped_ = true;
      return;
    }
    int64_t number;
    if (token == "{") {
      VALUE v;
      v.kind = VALUE::kProc;
      v.proc = Procedure();
      Push(std::move(v));
    } else if (token[0] == '/') {
      VALUE v;
      v.kind = VALUE::kName;
      v.name = token.substr(1);
      Push(std::move(v));
    } else if (Integer(token, &number)) {
      VALUE v;
      v.number = number;
      Push(std::move(v));
    } else if (token == "[") {
      VALUE v;
      v.kind = VALUE::kMark;
      Push(std::move(v));
    } else if (token == "]") {
      // The search leaves mark one past the mark itself. For [ /A 5 /B ] on an empty stack it is 1
      // and the size is 4, giving three elements: A, an empty one for the number, and B. The
      // resize then removes the mark too.
      size_t mark = stack_.size();
      while (mark > 0 && stack_[mark - 1].kind != VALUE::kMark) --mark;
      if (mark == 0) return;
      VALUE a = NewArray(stack_.size() - mark);
      for (size_t i = mark; i < stack_.size(); ++i)
        if (stack_[i].kind == VALUE::kName) Element(a, int64_t(i - mark)) = stack_[i].name;
      stack_.resize(mark - 1);
      Push(std::move(a));
    } else if (token == "StandardEncoding") {
      // Each use builds a new array, so a put into one does not show in another.
      ENCODING standard;
      ENCODINGLIBRARY::GetStandardEncoding(standard);
      Push(NewArray(256, &standard));
    } else if (token == "array") {
      if (!Have(1) || stack_.back().kind != VALUE::kInt || stack_.back().number < 0 ||
          stack_.back().number > kLargestArray)
        return;
      const size_t n = size_t(Pop().number);
      Push(NewArray(n));
    } else if (token == "dup") {
      // The copy shares its elements with the original. In 256 array dup 65 /A put, the put
      // consumes the copy, and the array left below holds A at 65.
      if (Have(1)) Push(stack_.back());
    } else if (token == "exch") {
      if (Have(2)) std::swap(stack_[stack_.size() - 1], stack_[stack_.size() - 2]);
    } else if (token == "pop") {
      if (Have(1)) Pop();
    } else if (token == "index") {
      if (!Have(1) || stack_.back().kind != VALUE::kInt) return;
      const int64_t n = Pop().number;
      if (n >= 0 && Have(size_t(n) + 1)) Push(stack_[stack_.size() - 1 - size_t(n)]);
    } else if (token == "copy") {
      if (!Have(1)) return;
      if (stack_.back().kind == VALUE::kInt) {  // n copy
        const int64_t n = Pop().number;
        if (n < 0 || !Have(size_t(n))) return;
        // The end is fixed before the first push; tested against the growing stack, the loop would
        // go on copying its own copies.
        for (size_t i = stack_.size() - size_t(n), end = stack_.size(); i < end; ++i) Push(stack_[i]);
      } else if (Have(2) && stack_.back().kind == VALUE::kArray && stack_[stack_.size() - 2].kind == VALUE::kArray) {
        VALUE to = Pop(), from = Pop();  // from to copy: to's first part
        if (from.length > to.length) {
          result_.rangeError = true;
          return;
        }
        const std::vector<std::string> copied(arrays_[size_t(from.array)].begin() + long(from.offset),
                                              arrays_[size_t(from.array)].begin() + long(from.offset + from.length));
        for (size_t i = 0; i < copied.size(); ++i) Element(to, int64_t(i)) = copied[i];
        // The result covers just the part written: copying 3 elements into an array of 256 leaves
        // a view of length 3 over the larger one.
        to.length = from.length;
        Push(std::move(to));
      }
    } else if (token == "length") {
      if (!Have(1) || stack_.back().kind != VALUE::kArray) return;
      VALUE v;
      v.number = int64_t(Pop().length);
      Push(std::move(v));
    } else if (token == "get") {
      if (!Have(2) || stack_.back().kind != VALUE::kInt) return;
      const int64_t i = Pop().number;
      const VALUE a = Pop();
      VALUE v;
      // A name is pushed even when the read fails, left empty, so the stack keeps the depth the
      // following words expect. Only a bad index into a real array is flagged as a range error.
      v.kind = VALUE::kName;
      if (Inside(a, i))
        v.name = Element(a, i);
      else if (a.kind == VALUE::kArray)
        result_.rangeError = true;
      Push(std::move(v));
    } else if (token == "put") {
      if (!Have(3)) return;
      const VALUE value = Pop(), index = Pop(), a = Pop();
      if (index.kind != VALUE::kInt || a.kind != VALUE::kArray) return;
      if (!Inside(a, index.number)) {
        result_.rangeError = true;
        return;
      }
      // Anything but a name clears the slot.
      Element(a, index.number) = value.kind == VALUE::kName ? value.name : std::string();
    } else if (token == "getinterval") {
      if (!Have(3)) return;
      const VALUE count = Pop(), index = Pop();
      VALUE a = Pop();
      if (count.kind != VALUE::kInt || index.kind != VALUE::kInt || !Inside(a, index.number, count.number)) {
        result_.rangeError = result_.rangeError || a.kind == VALUE::kArray;
        return;
      }
      // Offsets add up across nested views: 10 5 getinterval on a view that starts at 128 starts
      // at 138. A put through the new view changes the original array.
      a.offset += size_t(index.number);
      a.length = size_t(count.number);
      Push(std::move(a));
    } else if (token == "putinterval") {
      if (!Have(3)) return;
      const VALUE from = Pop(), index = Pop(), to = Pop();
      if (from.kind != VALUE::kArray || index.kind != VALUE::kInt || !Inside(to, index.number, int64_t(from.length))) {
        result_.rangeError = result_.rangeError || to.kind == VALUE::kArray;
        return;
      }
      // Copied first: the two may share elements.
      const std::vector<std::string> copied(arrays_[size_t(from.array)].begin() + long(from.offset),
                                            arrays_[size_t(from.array)].begin() + long(from.offset + from.length));
      for (size_t i = 0; i < copied.size(); ++i) Element(to, index.number + int64_t(i)) = copied[i];
    } else if (token == "for") {
      if (!Have(4) || stack_.back().kind != VALUE::kProc || depth >= kDeepestProcedure) return;
      const VALUE body = Pop(), limit = Pop(), step = Pop(), start = Pop();
      if (limit.kind != VALUE::kInt || step.kind != VALUE::kInt || start.kind != VALUE::kInt || step.number == 0)
        return;
      // With an array below, 0 1 255 {1 index exch /.notdef put} for pushes each code, fetches the
      // array above it, swaps the two and stores, leaving the array alone on the stack after each
      // pass. An empty body leaves its counters there until the stack limit ends the loop.
      for (int64_t i = start.number; step.number > 0 ? i <= limit.number : i >= limit.number; i += step.number) {
        VALUE v;
        v.number = i;
        Push(std::move(v));
        for (const std::string& word : *body.proc) Step(word, depth + 1);
        if (stopped_) return;
      }
    }
    // Access words (readonly, noaccess, executeonly) and words no encoding
    // program needs change nothing.
  }

  // The array the entry defines: the one on top of the stack, else the
  // first one made.
  void Finish() {
    finished_ = true;
    const VALUE* a = nullptr;
    // The search runs from the top down, so other operands above the array do not hide it. A view
    // contributes its own part only. If no array was ever made, the names stay empty.
    for (size_t i = stack_.size(); i > 0 && !a; --i)
      if (stack_[i - 1].kind == VALUE::kArray) a = &stack_[i - 1];
    VALUE first;
    if (!a && !arrays_.empty()) {
      first.kind = VALUE::kArray;
      first.array = 0;
      first.length = arrays_[0].size();
      a = &first;
    }
    if (!a) return;
    result_.names.assign(arrays_[size_t(a->array)].begin() + long(a->offset),
                         arrays_[size_t(a->array)].begin() + long(a->offset + a->length));
    // Codes set to .notdef and codes never set thus look the same to the caller: an empty name.
    for (std::string& name : result_.names)
      if (name == ".notdef") name.clear();
  }

  T1IMPORT& t_;
  std::vector<std::string> pending_;
  size_t next_ = 0;
  std::vector<VALUE> stack_;
  std::vector<std::vector<std::string>> arrays_;
  T1ENCODINGPROGRAM result_;
  long steps_ = 0, tokens_ = 0;
  bool stopped_ = false, finished_ = false;
};

}  // namespace

// After a def read from the importer, t stands just behind it, ready for the caller to read on.
T1ENCODINGPROGRAM RunEncodingProgram(T1IMPORT& t, const std::vector<std::string>& first) {
  return MACHINE(t).Run(first);
}
