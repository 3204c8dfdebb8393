// The live sequences: element identity and renumbering through the cache,
// the subscript router (positions, tags, simple slices), element-wise and
// slice assignment with copies, and the value and count-field arrays.
#include <gtest/gtest.h>

#include <memory>

#include "model/font/font.h"
#include "model/font/tt_info.h"
#include "script_env.h"
#include "scripting/vx_arrays.h"
#include "scripting/vx_tttable.h"

namespace {

using vxtest::RunTable;

// The list holds pointers, so the table is made with new and not deleted here. Its data is the
// single byte passed in.
void AddStoredTable(FONT& f, const char* tag, uint8_t byte) {
  auto* t = new TT_CUSTOM_TABLE;
  t->tag = vx::script::TagFromText(tag);
  t->SetData(&byte, 1);
  f.storedTables.Append(&t, 1);
}

// Reads the model's list directly, so a test can compare the C++ side with what the script view
// reports. A comma follows each tag, the last one too.
std::string StoredTags(const FONT& f) {
  std::string s;
  for (int i = 0; i < f.storedTables.count; ++i) s += vx::script::TagToText(f.storedTables.data[i]->tag) + ",";
  return s;
}

// Gives each test a new font with four tables at positions 0 to 3 and binds a live sequence over
// them to the script name s.
class TableSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::EnsureScripting();
    font = std::make_unique<FONT>();
    // Each table's data is the first letter of its tag, so 'aaaa' holds b'a' while 'cvt ' and
    // 'cccc' both hold b'c'.
    for (const char* tag : {"aaaa", "cvt ", "bbbb", "cccc"}) AddStoredTable(*font, tag, static_cast<uint8_t>(tag[0]));
    Py::Object s = vx::script::VExTTTables::New(nullptr, ScriptHandles::Acquire(font.get()));
    vxtest::SetProbeValue("s", s.ptr());
  }
  // The script namespace outlives the test, so names left bound would keep wrappers of this font
  // alive into the next one. A test that binds further names to elements should add them here.
  void TearDown() override {
    vxtest::Probe("s = h = a1 = a3 = x = y = None");
    vxtest::SetProbeValue("s", Py_None);
  }
  std::unique_ptr<FONT> font;
};

TEST_F(TableSequence, PositionsTagsAndIdentity) {
  // Single reads and slices treat negatives differently: s[-1] is a KeyError, but s[-2:-1] counts
  // from the end, giving 2:3 of four tables, 'bbbb'. The low 32 bits of 2**40 are zero, so an
  // index cut to 32 bits would wrongly answer with s[0] instead of the range error.
  RunTable({
      {"(len(s), bool(s), s[0] is s[0], s[0:2][1] is s[1], s['cvt '].tag)", "(4, True, True, True, 'cvt ')"},
      {"s['CVT ']", "KeyError: 'CVT '"},
      {"s[-1]", "KeyError: -1"},
      {"s[4]", "IndexError: List index is out of range"},
      {"s[2**40]", "IndexError: List index is out of range"},
      {"s[True].tag", "'cvt '"},
      {"[t.tag for t in s]", "['aaaa', 'cvt ', 'bbbb', 'cccc']"},
      {"s[0:4:1]", "KeyError: slice(0, 4, 1)"},
      {"s[:]", "IndexError: List index is out of range"},
      {"s[3:2]", "IndexError: Incorrect indexes for slice operation"},
      {"(len(s[2:2]), [t.tag for t in s[-2:-1]])", "(0, ['bbbb'])"},
      {"s.tag", "AttributeError: tag"},
      {"s + [1]", "RuntimeError: Extension object missing a required method."},
      {"[1] + s", "TypeError: can only concatenate list (not \"VExTTTables\") to list"},
      {"VExTTTables()", "RuntimeError: This auxiliary object cannot be created explicitly"},
      {"repr(s).startswith('[<TTTable: tag=aaaa, parent:') and repr(s).count('<TTTable') == 4", "True"},
  });
}

TEST_F(TableSequence, DeletionDetachesAndRenumbersHeldElements) {
  // A row with a semicolon is run as statements and answers "ok", dropping its last value, so the
  // next row repeats that tuple to read it. Deleting 1:3 moves 'cccc' from position 3 to 1, and a3
  // must still be the very object found there, while a1 becomes an orphan that keeps its tag.
  // Unlike a read, del accepts -1.
  RunTable({
      {"a1 = s[1]; a3 = s[3]; del s[1:3]; (len(s), a1.tag, repr(a1), s[1] is a3, a3.tag)", "ok"},
      {"(len(s), a1.tag, repr(a1), s[1] is a3, a3.tag)", "(2, 'cvt ', '<TTTable: tag=cvt , orphan>', True, 'cccc')"},
      {"del s[len(s)]", "IndexError: List index is out of range"},
      {"del s[-3]", "IndexError: List index is out of range"},
      {"del s[-1]; s.clean(); (len(s), a3.tag, a3.value)", "ok"},
      {"(len(s), a3.tag, a3.value)", "(0, 'cccc', b'c')"},
      {"s[0]", "IndexError: List index is out of range"},
      {"s['x']", "KeyError: 'x'"},
  });
  EXPECT_EQ(font->storedTables.count, 0);
}

TEST_F(TableSequence, StoresPutCopiesIntoTheList) {
  // Changing x after the store leaves b'z' in the list, as the list has its own copy. Inserting
  // two copies at 1 moves y from position 3 to 5. Then s[0:3] = [] leaves aaaa, new, cccc; s[1:3]
  // = x puts a copy in both places of the slice; insert clamps -5 to the front and 1000 to the
  // end. An index given as the text '2' is accepted.
  RunTable({
      // A store of an element into its own place copies before it frees.
      {"s[0] = s[0]; s[1] = s[2]; x = TrueTypeTable('new ', b'z'); s[2] = x; x.value = b'q'", "ok"},
      {"[(t.tag, t.value) for t in s]", "[('aaaa', b'a'), ('bbbb', b'b'), ('new ', b'z'), ('cccc', b'c')]"},
      {"s[0] = 5", "RuntimeError: Element being assigned has inappropriate type"},
      {"s[0:1] = 5", "RuntimeError: Element being assigned has inappropriate type"},
      {"s[0:1] = [5]", "RuntimeError: Sequence containing inapropriate type Interface is assigned to list item"},
      {"s[0:1] = 'ab'", "RuntimeError: Sequence containing inapropriate type Interface is assigned to list item"},
      {"s[0:2] = [s[1], s[0]]; [t.tag for t in s]", "ok"},
      {"[t.tag for t in s]", "['bbbb', 'aaaa', 'new ', 'cccc']"},
      {"y = s[3]; s[1:1] = [x, y]; [t.tag for t in s]", "ok"},
      {"([t.tag for t in s], y is s[5])", "(['bbbb', 'new ', 'cccc', 'aaaa', 'new ', 'cccc'], True)"},
      {"s[0:3] = []; s[1:3] = x; s.insert(-5, y); s.insert(1000, x); s.append(TrueTypeTable('end '))", "ok"},
      {"[t.tag for t in s]", "['cccc', 'aaaa', 'new ', 'new ', 'new ', 'end ']"},
      {"s.append(5)", "RuntimeError: Element being assigned has inappropriate type"},
      {"s.insert('2', TrueTypeTable('two '))", "None"},
      {"s[2].tag", "'two '"},
  });
  EXPECT_EQ(StoredTags(*font), "cccc,aaaa,two ,new ,new ,new ,end ,");
}

TEST_F(TableSequence, ASequenceOutlivingItsFontRaises) {
  vxtest::Probe("h = s[0]");
  // Frees the tables while s and h are still bound. An element deleted from a living font keeps
  // its data as an orphan, but one whose font is gone raises on access.
  font.reset();
  RunTable({
      {"len(s)", "RuntimeError: TrueTypeTable object refers to a font or glyph that no longer exists"},
      {"h.tag", "RuntimeError: TrueTypeTable object refers to a font or glyph that no longer exists"},
  });
}

// A model record kept as a data pointer and a count of its own width.
struct WordField {
  uint16_t* data = nullptr;
  int16_t count = 0;
  // The buffer is released with delete[], so whatever is stored in data must come from new[].
  ~WordField() { delete[] data; }
};
// Has static lifetime because w stays bound in the script namespace after the test body returns,
// and its array still points at these fields.
WordField g_words;

// Hands out the addresses of both fields, not their values, so the array can replace the buffer
// and change the count in place. Both arguments are ignored, as there is a single record.
vx::script::VSFields<uint16_t, int16_t> WordFields(PyObject*, intptr_t) { return {&g_words.data, &g_words.count}; }

TEST(ValueArrays, IntegersAndCountFields) {
  vxtest::EnsureScripting();
  Py::Object w = vx::script::VSSWordArray::New(Py_None, WordFields);
  vxtest::SetProbeValue("w", w.ptr());
  // Values must be integers, so 2.0 is refused, but a position of 1.9 is cut to 1. In w, values
  // wrap to 16 bits: 70000 - 65536 = 4464, and -1 becomes 65535. Writing w[5] with two elements
  // grows the array to six and fills 2 to 4 with zeros. The int16_t count ends at 32767, so 40000
  // items or index 40000 raise.
  RunTable({
      {"v = VExIntArray(); (len(v), bool(v))", "ok"},
      {"(len(v), bool(v))", "(0, False)"},
      {"v.append(5); v.append(True); v.insert(1, -7); v", "ok"},
      {"v", "[5,-7,1]"},
      {"v.append(2.0)", "TypeError: CXX: type error."},
      {"v.append(2**40)", "TypeError: CXX: type error."},
      {"v.insert(-5, 1)", "IndexError: List index is out of range"},
      {"v[5] = 7", "IndexError: List index is out of range"},
      {"v.insert(1.9, 8); v.insert(1000, 9); (v[1], v[-1], len(v))", "ok"},
      {"(v[1], v[-1], len(v))", "(8, 9, 5)"},
      {"v[0:2] = [1, 'x']", "TypeError: CXX: type error."},
      {"v", "[5,8,-7,1,9]"},
      {"v[1:4] = [0]; del v[0]; v", "ok"},
      {"v", "[0,9]"},
      {"w.append(70000); w.append(-1); w[5] = 7; (len(w), w[0], w[1], w[4], w[5])", "ok"},
      {"(len(w), w[0], w[1], w[4], w[5])", "(6, 4464, 65535, 0, 7)"},
      {"w", "<VSArray: 6 elements>"},
      {"(w[:], w[-1:], w[3:2], w[7:9], w[-9:2])", "([4464, 65535, 0, 0, 0, 7], [7], [], [], [4464, 65535])"},
      {"w[:] = [1, 2]", "IndexError: List index is out of range"},
      {"w[0:6] = [1, 2]; w[:]", "ok"},
      {"w[:]", "[1, 2]"},
      {"w[6]", "IndexError: List index is out of range"},
      {"w[0:1] = [1.5]", "TypeError: CXX: type error."},
      {"w[:]", "[1, 2]"},
      {"w[0:0] = [0] * 40000", "RuntimeError: Error in Reference Array module"},
      {"w[40000] = 1", "RuntimeError: Error in Reference Array module"},
      {"(len(w), w.insert(-1, 3))", "IndexError: List index is out of range"},
      {"del w[0:len(w)]; len(w)", "ok"},
      {"len(w)", "0"},
      {"VSSWordArray()", "RuntimeError: This auxiliary object cannot be created explicitly"},
  });
}

}  // namespace
