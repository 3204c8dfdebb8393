// Transformation program files: a program of every kind written and read
// back, the accepted line forms, and damaged files that must leave the
// current program as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/file_contents.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "transform/action_kinds.h"
#include "transform/action_ranges.h"
#include "transform/transform_program.h"
#include "transform_test_util.h"

namespace {

// (type, parameter text) of every step of the current program.
std::vector<std::pair<int, std::string>> Steps() {
  // Takes the program as text rather than as pointers, so a list taken before a read can still be
  // compared after the read has replaced the actions. Two steps count as equal when their type and
  // their formatted parameters agree.
  std::vector<std::pair<int, std::string>> out;
  const EXARRAY<ACTION_BASE*>& p = TransformProgram();
  for (int i = 0; i < p.count; ++i) out.emplace_back(p.data[i]->type, p.data[i]->FormatParameters().c_str());
  return out;
}

// The program is shared by the whole process, so it is emptied after each test; otherwise its
// steps would still be there when the next test starts. The folder belongs to the fixture object
// and is new for each test.
class ProgramFile : public ::testing::Test {
 protected:
  void TearDown() override { FreeTransformProgram(); }
  TempDir dir;
};

}  // namespace

TEST_F(ProgramFile, EveryKindWritesAndReadsBack) {
  FreeTransformProgram();
  // Counting down makes a step's place in the file differ from its type id, so a reader that took
  // one for the other, or sorted the steps, would not get the same list back.
  for (int k = kActionKindCount - 1; k >= 0; --k) {
    ACTION_BASE* a = ACTION_BASE::Create(k, nullptr);
    // Non-default values where the kind has parameters.
    if (k == akScale) a->ParseParameters("1.5 0.25 0 2 1");
    if (k == akBearing) a->ParseParameters("-10 30 2 1 1 -100 700 1 0");
    if (k == akRotate) a->ParseParameters("-33.5 0 3 12 -7");
    AppendToProgram(a);
  }
  const auto before = Steps();
  const std::string path = dir / "all.prg";
  ASSERT_EQ(WriteTransformProgram(path.c_str(), "All kinds: one of each"), 1);
  const std::string text = ReadAll(path);
  // The header takes 26 characters, the name 22 and the line end 1, together 49. The name holds a
  // colon on purpose: only the header's own colon may end the fixed part.
  EXPECT_EQ(text.substr(0, 49), "%%VELTRAX TRANSFORMATION: All kinds: one of each\n");
  EXPECT_EQ(text.substr(text.size() - 6), "%%END\n");
  EXPECT_EQ(text.find('\r'), std::string::npos);

  // A different program is put in place first, so the comparison below can only succeed if the
  // read really replaced it.
  SetProgram({{0, "1 2 0"}});
  CRefString name;
  std::vector<std::string> rows;
  ASSERT_EQ(ReadTransformProgram(path.c_str(), name, nullptr, &rows), 1);
  EXPECT_STREQ(name.c_str(), "All kinds: one of each");
  EXPECT_EQ(Steps(), before);
  EXPECT_EQ(rows.size(), size_t(kActionKindCount));
  CRefString only;
  EXPECT_EQ(ReadTransformProgramName(path.c_str(), only), 1);
  EXPECT_STREQ(only.c_str(), "All kinds: one of each");
  EXPECT_EQ(TransformProgramFileFilter(path.c_str()), 0);
}

TEST_F(ProgramFile, AcceptedLineForms) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::pair<int, std::string>> steps;
    const char* programName;
  };
  const std::string h = "%%VELTRAX TRANSFORMATION: ";
  // The expected steps hold the text the actions format, not the text of the file: "90 0 0 0 0"
  // comes back as "90.00 0 0 0 0". Parameter text that does not fit is no reason to refuse the
  // file; "610 : 2" still makes a step of type 18, with 600 0 0.
  const Case cases[] = {
      {"empty program", h + "P\n%%END\n", {}, "P"},
      {"empty name", h + "\n3 : 90 0 0 0 0\n%%END\n", {{3, "90.00 0 0 0 0"}}, ""},
      {"blanks before the id, no blanks at the colon", h + "Q\n  12:text\n%%END", {{12, ""}}, "Q"},
      {"parameter text with colons", h + "R\n18 : 610 : 2\n%%END\n", {{18, "600 0 0"}}, "R"},
      {"CR line ends", h + "S\r0 : 5 6 0\r%%END\r", {{0, "5 6 0"}}, "S"},
      {"CR LF line ends", h + "T\r\n0 : 5 6 0\r\n%%END\r\n", {{0, "5 6 0"}}, "T"},
      {"LF CR line ends", h + "U\n\r0 : 5 6 0\n\r%%END\n\r", {{0, "5 6 0"}}, "U"},
      {"text after %%END", h + "V\n0 : 1 1 0\n%%END of it\n0 : 2 2 0\n", {{0, "1 1 0"}}, "V"},
  };
  for (const Case& c : cases) {
    // No case expects a step of type 2, so a read that reports success without replacing the
    // program is noticed, even where the expected program is empty.
    SetProgram({{2, ""}});
    const std::string path = dir.Write("p.prg", c.text);
    CRefString name;
    EXPECT_EQ(ReadTransformProgram(path.c_str(), name), 1) << c.name;
    EXPECT_EQ(Steps(), c.steps) << c.name;
    EXPECT_STREQ(name.c_str(), c.programName) << c.name;
  }
}

TEST_F(ProgramFile, DamagedFilesKeepTheCurrentProgram) {
  const std::string h = "%%VELTRAX TRANSFORMATION: ";
  struct Case {
    const char* name;
    std::string text;
  };
  // Several texts put a good step of type 3 before the damage. A reader that changed the program
  // line by line would already have lost the old steps when it reached the bad line.
  const Case cases[] = {
      {"no header", "0 : 1 1 0\n%%END\n"},
      {"header without its final blank", "%%VELTRAX TRANSFORMATION:\n%%END\n"},
      {"type id 41", h + "P\n3 : 10 0 0 0 0\n41 : 1\n%%END\n"},
      {"type id -1", h + "P\n3 : 10 0 0 0 0\n-1 : 1\n%%END\n"},
      {"no number before the colon", h + "P\nx : 1\n%%END\n"},
      {"a line without colon", h + "P\n3 : 10 0 0 0 0\nnothing\n%%END\n"},
      {"no %%END", h + "P\n3 : 10 0 0 0 0\n"},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    SetProgram({{18, "640 1 0"}, {14, "0"}});
    const auto before = Steps();
    const std::string path = dir.Write("bad.prg", c.text);
    // The name is an output as well and has to keep its old value when the read fails.
    CRefString name = "kept";
    EXPECT_EQ(ReadTransformProgram(path.c_str(), name), 0) << c.name;
    EXPECT_EQ(Steps(), before) << c.name;
    EXPECT_STREQ(name.c_str(), "kept") << c.name;
  }
  CRefString name;
  EXPECT_EQ(ReadTransformProgram((dir / "missing.prg").c_str(), name), 0);
  // The reader accepts this same text as an empty program, so the -50 is not a matter of damaged
  // content.
  EXPECT_EQ(TransformProgramFileFilter(dir.Write("notes.txt", h + "P\n%%END\n").c_str()), -50);
}

TEST_F(ProgramFile, LongLinesAreReadWhole) {
  // A 600-character action line: one line, not 511 characters and a rest
  // ("18 : 700 1 1" and blanks) that would be read as a second action.
  std::string text = "%%VELTRAX TRANSFORMATION: P\n";
  // The first action takes 9 characters and 501 blanks follow, which puts the second action's text
  // at offset 510; its 12 characters and 78 more blanks make 600.
  std::string padded = "0 : 5 6 0" + std::string(501, ' ') + "18 : 700 1 1" + std::string(78, ' ');
  ASSERT_EQ(padded.size(), 600u);
  text += padded + "\n%%END\n";
  SetProgram({});
  CRefString name;
  ASSERT_EQ(ReadTransformProgram(dir.Write("long.prg", text).c_str(), name), 1);
  EXPECT_EQ(Steps(), (std::vector<std::pair<int, std::string>>{{0, "5 6 0"}}));
  // A program name of 600 characters reads back whole.
  const std::string longName(600, 'n');
  ASSERT_EQ(WriteTransformProgram((dir / "n.prg").c_str(), longName.c_str()), 1);
  ASSERT_EQ(ReadTransformProgram((dir / "n.prg").c_str(), name), 1);
  EXPECT_EQ(std::string(name.c_str()), longName);
}

TEST_F(ProgramFile, WritingNeverLeavesAHalfFile) {
  SetProgram({{0, "1 2 0"}});
  const std::string path = dir.Write("old.prg", "old content");
  // A folder that does not exist: nothing written, 0.
  EXPECT_EQ(WriteTransformProgram((dir / "no/such/p.prg").c_str(), "P"), 0);
  // A name with line ends cannot break the header line.
  ASSERT_EQ(WriteTransformProgram(path.c_str(), "two\nlines"), 1);
  CRefString name;
  ASSERT_EQ(ReadTransformProgram(path.c_str(), name), 1);
  // The line end has become a blank. Written as it was, it would have ended the header after
  // "two", and "lines" would have been read as an action line without a colon, which refuses the
  // file.
  EXPECT_STREQ(name.c_str(), "two lines");
  EXPECT_EQ(Steps(), (std::vector<std::pair<int, std::string>>{{0, "1 2 0"}}));
}

// Values outside what an action's panel allows refuse the program with a
// message that names the step, the action, the parameter and the value;
// the current program stays. Every checked field of every kind is tried at
// both ends of the 32-bit range.
TEST_F(ProgramFile, ValuesOutsideTheirRangeAreRefusedByName) {
  const std::string h = "%%VELTRAX TRANSFORMATION: P\n";
  struct Case {
    const char* line;
    const char* message;
  };
  // The nan row needs a check of its own, since every ordering comparison with nan is false and a
  // plain test against two limits can let it through.
  const Case cases[] = {
      {"27 : 0 1000 2147483647 0 10", "steps 2147483647 is outside 0..1000"},
      {"27 : -2147483647 1000 40 0 10", "lower limit -2147483647 is outside -16000..16000"},
      {"0 : 2147483647 0 0", "x offset 2147483647 is outside -16000..16000"},
      {"19 : 50 50 0 0 0 0 -2147483647 0 1", "band height 2 -2147483647 is outside -16000..16000"},
      {"33 : ff 2147483647 0 0 1", "value 2147483647 is outside -16000..16000"},
      {"37 : 0 0 1", "step 0 is outside 1..16000"},
      {"3 : nan 0 0 0 0", "angle nan is not a number"},
      // Every white space the reading takes separates values for the check too.
      {"27 : 0\v1000\v2147483647\v0\v10", "steps 2147483647 is outside 0..1000"},
      {"0 :\f2147483647\f0\r0", "x offset 2147483647 is outside -16000..16000"},
  };
  for (const Case& c : cases) {
    SetProgram({{18, "640 1 0"}});
    const auto before = Steps();
    CRefString name;
    std::string error;
    // A valid step stands before the bad line, which makes the bad one step 2: the message counts
    // steps from 1.
    EXPECT_EQ(ReadTransformProgram(dir.Write("r.prg", h + "0 : 1 1 0\n" + c.line + "\n%%END\n").c_str(), name, nullptr,
                                   nullptr, &error),
              0)
        << c.line;
    EXPECT_EQ(Steps(), before) << c.line;
    EXPECT_EQ(error.rfind("step 2: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  for (int kind = 0; kind < kActionKindCount; ++kind) {
    const std::vector<ACTIONPARAMRANGE> ranges = ActionParameterRanges(kind);
    for (size_t field = 0; field < ranges.size(); ++field) {
      // A field without a name has no range to test, but the line built below still gives it a
      // value, so the fields after it keep their places.
      if (!ranges[field].name) continue;
      for (const char* extreme : {"2147483647", "-2147483647"}) {
        std::string line = std::to_string(kind) + " :";
        // Puts the extreme at the tested field and 0 at the others: with three fields and the
        // middle one tested, kind 0 gives "0 : 0 2147483647 0". The message must then name that
        // field and its value.
        for (size_t f = 0; f < ranges.size(); ++f) line += f == field ? std::string(" ") + extreme : " 0";
        CRefString name;
        std::string error;
        EXPECT_EQ(
            ReadTransformProgram(dir.Write("x.prg", h + line + "\n%%END\n").c_str(), name, nullptr, nullptr, &error), 0)
            << line;
        EXPECT_NE(error.find(std::string(ranges[field].name) + " " + extreme), std::string::npos) << error;
      }
    }
  }
}
