// Point, Rect and Matrix as scripts see them: values, texts of every error
// family, the number rules (foreign left operands, coercion, missing
// operators) and single-precision conversion.
#include <gtest/gtest.h>

#include "script_env.h"

namespace {

using vxtest::RunTable;
using vxtest::Snippet;

// Runs short scripts against the value types and compares the text of the result or exception with
// the expected one. A single expression gives its value, while an assignment or several statements
// in a row give ok, even when the last one is an expression, so the row after it reads the value.
// Script variables outlive their row, and many rows build on the state left by earlier ones, so
// moving a row can change what later rows see. Errors are matched down to type and wording.
TEST(PointType, ValuesTextsAndPrecision) {
  // Coordinates are stored in single precision and widened on reading: 16777217 is 2**24 + 1,
  // which has no single-precision form, so it reads back as 16777216.0. The argument count picks
  // the form before the types are checked, so Point(5) names just the copy form, while three
  // arguments list all the forms.
  RunTable({
      {"Point()", "<Point: x=0, y=0, orphan>"},
      {"Point(1, 2.5)", "<Point: x=1, y=2.5, orphan>"},
      {"Point(0.1, 0.2).x", "0.10000000149011612"},
      {"Point(3, 4).y", "4.0"},
      {"Point(Point(1.5, 2)).x", "1.5"},
      {"Point(16777217, 0).x", "16777216.0"},
      {"Point('3', 0)", "RuntimeError: Number is expected in arg 1:\n  Point(number x, number y)"},
      {"Point(0, None)", "RuntimeError: Number is expected in arg 2:\n  Point(number x, number y)"},
      {"Point(5)", "RuntimeError: Point type is expected in arg 1:\n  Point(Point p)"},
      {"Point(1, 2, 3)",
       "RuntimeError: Incorrect # of args to:\n  Point()\n  Point(number x, number y)\n  Point(Point p)"},
      {"p = Point(2.7, 0); p.Shift(1, 0); p.x", "ok"},
  });
  // Cutting 3.7 to 3 and adding 1 to a truncated 2 both give this value.
  EXPECT_EQ(vxtest::Probe("p.x"), "3.0");  // an int shift drops the fraction
  // A float shift keeps the fraction, and round() hides the single-precision tail of 3.7. The text
  // '2' goes through int(), as the message for 'a' shows, and takes the integer path from 3.7 to
  // 5.0. Later, doubling (1, 2) and moving it by (10, 20) gives (12, 24).
  RunTable({
      {"p = Point(2.7, 0); p.Shift(1.0, 0)", "ok"},
      {"round(p.x, 5)", "3.7"},
      {"p.Shift('2', 0); p.x", "ok"},
      {"p.x", "5.0"},
      {"p.Shift(1.0, 'a')", "ValueError: invalid literal for int() with base 10: 'a'"},
      {"p.x", "6.0"},  // x was written before y failed
      {"p.Assign(Point(1, 2)); (p.x, p.y)", "ok"},
      {"(p.x, p.y)", "(1.0, 2.0)"},
      {"p.Add(1)", "RuntimeError: Point is expected in arg 1:\n  Point.Add(Point p)"},
      {"p.Sub()", "RuntimeError: Incorrect # of args to:\n  Point.Sub(Point p)."},
      {"p.Mul('x')", "RuntimeError: Number is expected in arg 1:\n  Point.Mul(number n)"},
      {"p.Transform(1)", "RuntimeError: Matrix is expected in arg 1:\n  Point.Transform(Matrix m)"},
      {"p.Mul(2); p", "ok"},
      {"p", "<Point: x=2, y=4, orphan>"},
      {"p.Transform(Matrix(1, 0, 0, 1, 10, 20)); p", "ok"},
      {"p", "<Point: x=12, y=24, orphan>"},
  });
}

TEST(PointType, AttributesAndDeletion) {
  // True counts as the number 1, but the text '1' is refused here although Shift accepts numeric
  // text. Reading x after the two refused assignments still gives 10.0, so a failed assignment has
  // to leave the old value in place.
  RunTable({
      {"p = Point(1, 2); p.x = 10; p.x", "ok"},
      {"p.x", "10.0"},
      {"p.y = True; p.y", "ok"},
      {"p.y", "1.0"},
      {"p.x = 2**40", "TypeError: CXX: type error."},
      {"p.x = '1'", "TypeError: CXX: type error."},
      {"p.x", "10.0"},
      {"p.parent", "AttributeError: parent"},
      {"p.parent = 1", "RuntimeError: class Point has no attribute parent or it is read-only"},
      {"p.nothing", "AttributeError: nothing"},
      {"del p.x", "RuntimeError: Attempt to delete attribute \"x\" of class Point"},
      {"p.__class__.__name__", "'Point'"},
      {"p.__methods__", "['Add', 'Assign', 'Mul', 'Shift', 'Sub', 'Transform']"},
      {"p.__doc__.splitlines()[1]", "'  Point - base class to represent point'"},
      {"Point.__doc__", "'Point(float x,float y)'"},
      {"p.Assign.__name__", "'Assign'"},
  });
}

TEST(PointType, OperatorsAndComparison) {
  // Point times Point is the dot product, 1*3 + 2*4 = 11, while a Matrix maps the point: x = 1*2 +
  // 1 = 3, y = 2*2 + 1 = 5. Comparing with None gives False instead of raising, which the in
  // operator needs because it compares list elements by equality. Truth testing raises, so scripts
  // have to write p is None. The += row builds a new object and rebinds p, so q keeps x = 1.0.
  RunTable({
      {"Point(1, 2) * Point(3, 4)", "11.0"},
      {"Point(1, 2) * 2", "<Point: x=2, y=4, orphan>"},
      {"Point(1, 2) + Point(0.5, 1)", "<Point: x=1.5, y=3, orphan>"},
      {"Point(1, 2) - Point(0.5, 1)", "<Point: x=0.5, y=1, orphan>"},
      {"Point(1, 2) * Matrix(2, 0, 0, 2, 1, 1)", "<Point: x=3, y=5, orphan>"},
      {"Point(1, 2) + 1", "RuntimeError: Point is expected as right operand of Point.operator+"},
      {"Point(1, 2) - 1", "RuntimeError: Point is expected as right operand of Point.operator-"},
      {"Point(1, 2) * 'a'", "TypeError: can't multiply sequence by non-int of type 'Point'"},
      {"Point(1, 2) * None", "TypeError: unsupported operand type(s) for *: 'Point' and 'NoneType'"},
      // A number or list on the left is Python's own TypeError, never a crash.
      {"1 + Point(1, 2)", "TypeError: unsupported operand type(s) for +: 'int' and 'Point'"},
      {"2 * Point(1, 2)", "TypeError: unsupported operand type(s) for *: 'int' and 'Point'"},
      {"[1] + Point(1, 2)", "TypeError: can only concatenate list (not \"Point\") to list"},
      {"Point(1, 2) / 2", "RuntimeError: Extension object missing a required method."},
      {"-Point(1, 2)", "RuntimeError: Extension object missing a required method."},
      {"abs(Point(1, 2))", "RuntimeError: Extension object missing a required method."},
      {"int(Point(1, 2))", "RuntimeError: Extension object missing a required method."},
      {"Point(1, 2) // 2", "TypeError: unsupported operand type(s) for //: 'Point' and 'int'"},
      {"Point(1, 2) << 2", "TypeError: unsupported operand type(s) for <<: 'Point' and 'int'"},
      {"bool(Point(1, 2))", "RuntimeError: Extension object missing a required method."},
      {"1 if Point() else 0", "RuntimeError: Extension object missing a required method."},
      {"Point(1, 2) == Point(1.0, 2.0)", "True"},
      {"Point(1, 2) != Point(1, 3)", "True"},
      {"Point(1, 2) < Point(5, 5)", "False"},
      {"Point(1, 2) > Point(5, 5)", "True"},
      {"Point(1, 2) == 3", "RuntimeError: Point expected to compare"},
      {"Point(1, 2) == Matrix()", "RuntimeError: Point expected to compare"},
      {"Point(1, 2) == None", "False"},
      {"None in [Point()]", "False"},
      {"Point(1, 2) == Rect()", "False"},
      {"{Point(): 1}", "TypeError: unhashable type: 'Point'"},
      {"p = Point(1, 2); q = p; p += Point(1, 1); (q.x, p.x, p is q)", "ok"},
      {"(q.x, p.x, p is q)", "(1.0, 2.0, False)"},
      {"class P(type(Point())): pass", "TypeError: type 'Point' is not an acceptable base type"},
  });
}

TEST(RectType, FormsAttributesAndMethods) {
  // A single Point gives the constructor both corners, 10,20,10,20, but gives Assign just the
  // upper right one, 0,0,10,20. Setting width moves the right edge, while setting x moves the left
  // edge alone and shrinks the width from 100 to 80. Check counts touching edges: a Rect starting
  // at 100,50 hits, one starting at x = 101 does not. Resize measures from the lower left corner,
  // so -5 + 10.5 gives 5.5; the shift by 1 and the scaling by 2 then lead to -8,2,13,12.
  RunTable({
      {"Rect(10, 20)", "<Rect: 0,0,10,20>"},
      {"Rect(Point(10, 20))", "<Rect: 10,20,10,20>"},
      {"r = Rect(); r.Assign(Point(10, 20)); r", "ok"},
      {"r", "<Rect: 0,0,10,20>"},
      {"Rect(1, 2, 3.5, 4)", "<Rect: 1,2,3.5,4>"},
      {"Rect(Point(1, 2), Point(3, 4))", "<Rect: 1,2,3,4>"},
      {"Rect(Rect(1, 2, 3, 4))", "<Rect: 1,2,3,4>"},
      {"Rect(0.1, 0, 1, 1).ll.x", "0.10000000149011612"},
      {"r = Rect(5, 5, 1, 1); r.Validate(); (r, r.width)", "ok"},
      {"(r, r.width)", "(<Rect: 1,1,5,5>, 4.0)"},
      {"r.ll is r.ll", "False"},
      {"r.ll.x = 0; r.ll.x", "ok"},
      {"r.ll.x", "1.0"},  // ll gives a copy
      {"r.ll = Point(0, 0); r", "ok"},
      {"r", "<Rect: 0,0,5,5>"},
      {"r.ll = 1", "RuntimeError: Point is expected to be assigned to attribute \"ll\""},
      {"r = Rect(0, 0, 100, 50); r.width = 10; (r, r.width)", "ok"},
      {"(r, r.width)", "(<Rect: 0,0,10,50>, 10.0)"},
      {"r = Rect(0, 0, 100, 50); r.x = 20; (r, r.width)", "ok"},
      {"(r, r.width)", "(<Rect: 20,0,100,50>, 80.0)"},
      {"r.height = 2**33", "TypeError: CXX: type error."},
      {"r.depth = 1", "RuntimeError: class Rect has no attribute depth"},
      {"r = Rect(0, 0, 100, 50); (r.Check(Point(100, 50)), r.Check(Rect(100, 50, 200, 200)), r.Check(Rect(101, 0, "
       "200, 10)))",
       "ok"},
      {"(r.Check(Point(100, 50)), r.Check(Rect(100, 50, 200, 200)), r.Check(Rect(101, 0, 200, 10)))", "(1, 1, 0)"},
      {"r.Include(-5, 60); r", "ok"},
      {"r", "<Rect: -5,0,100,60>"},
      {"r.Resize(10.5, 5)", "None"},
      {"r", "<Rect: -5,0,5.5,5>"},
      {"r.Shift(Point(1, 1)); r", "ok"},
      {"r", "<Rect: -4,1,6.5,6>"},
      {"r.Transform(Matrix(2, 0, 0, 2, 0, 0)); r", "ok"},
      {"r", "<Rect: -8,2,13,12>"},
      {"Rect(1, 2, 3)",
       "RuntimeError: Incorrect # of args to:\n  Rect()\n  Rect(Point p)\n  Rect(Rect r)\n  Rect(number x, number "
       "y)\n  Rect(Point ll, Point ur)\n  Rect(number x0, number y0, number x1, number y1)"},
      {"Rect(1, 2, 3, 'x')",
       "RuntimeError: Number is expected in arg 4:\n  Rect(number x0, number y0, number x1, number y1)"},
      {"Rect(Point(), 1)",
       "RuntimeError: Points or Numbers is expected in args:\n  Rect(Point p0, Point p1)\n  Rect(number x, number y)"},
      {"r = Rect(1, 1, 2, 2); r.Assign(1, 2, 3, 'x')",
       "RuntimeError: Number is expected in arg 4:\n  Rect.Assign(number x0, number y0, number x1, number y1)"},
      {"r", "<Rect: 1,1,2,2>"},  // a failed call changes nothing
      {"r.Shift()", "RuntimeError: Incorrect # of args to:\n  Rect.Shift(Point p)\n  Rect.Shift(number x, number y)."},
      {"r.Include('a')",
       "RuntimeError: Point or Rect is expected in arg 1:\n  Rect.Include(Point p)\n  Rect.Include(Rect r)"},
  });
}

// Adding to a Rect grows it to cover the other operand instead of moving it, with the Point on
// either side.
TEST(RectType, Operators) {
  // The point (20, -5) pulls the right edge to 20 and the bottom to -5; a shift would have given
  // 20,-5,30,5. Two Rects with the same edges do not compare equal, so scripts have to compare the
  // edges themselves.
  RunTable({
      {"Rect(0, 0, 10, 10) + Point(20, -5)", "<Rect: 0,-5,20,10>"},
      {"Point(20, -5) + Rect(0, 0, 10, 10)", "<Rect: 0,-5,20,10>"},
      {"Rect(0, 0, 10, 10) + Rect(-1, -1, 1, 1)", "<Rect: -1,-1,10,10>"},
      {"Rect(0, 0, 10, 10) * Matrix(1, 0, 0, 1, 5, 5)", "<Rect: 5,5,15,15>"},
      {"Point(1, 1) * Rect()", "RuntimeError: Matrix is expected as right operand of Rect.operator*"},
      {"Rect(0, 0, 10, 10) - Point(1, 1)", "RuntimeError: Extension object missing a required method."},
      {"Point(1, 1) - Rect()", "RuntimeError: Extension object missing a required method."},
      {"1 if Rect() else 0", "RuntimeError: Extension object missing a required method."},
      {"Rect() + 1", "TypeError: unsupported operand type(s) for +: 'Rect' and 'int'"},
      {"Rect(1, 1) == Rect(1, 1)", "False"},
  });
}

// A product applies the left matrix first, and Transform does the same in place.
TEST(MatrixType, FormsArithmeticAndErrors) {
  // Matrix() is the identity, but Assign() without arguments clears the numbers. Offset (10, 20)
  // followed by (5, 5) is (15, 25), while (5, 5) doubled and then moved is (20, 30). A sum stays
  // in double precision: building a Matrix from s rounds s.a to single again, whereas Assign(s)
  // takes it unchanged. The text 'abcdef' passes as a sequence of six and fails on its items.
  // Writing the unknown name g is accepted without effect.
  RunTable({
      {"Matrix()", "VX.Matrix(1,0,0,1,0,0)"},
      {"m = Matrix(); m.Assign(); m", "ok"},
      {"m", "VX.Matrix(0,0,0,0,0,0)"},
      {"Matrix(2, 0, 0, 2, 10, 20) * Matrix(1, 0, 0, 1, 5, 5)", "VX.Matrix(2,0,0,2,15,25)"},
      {"Matrix(1, 0, 0, 1, 5, 5) * Matrix(2, 0, 0, 2, 10, 20)", "VX.Matrix(2,0,0,2,20,30)"},
      {"m = Matrix(2, 0, 0, 2, 10, 20); m.Transform(Matrix(1, 0, 0, 1, 5, 5)); m", "ok"},
      {"m", "VX.Matrix(2,0,0,2,15,25)"},
      {"Matrix(0.1, 0, 0, 1, 0, 0).a", "0.10000000149011612"},
      {"s = Matrix(0.1, 0, 0, 1, 0, 0) + Matrix(0.2, 0, 0, 1, 0, 0); (s.a, Matrix(s).a)", "ok"},
      {"(s.a, Matrix(s).a)", "(0.30000000447034836, 0.30000001192092896)"},
      {"t = Matrix(); t.Assign(s); t.a == s.a", "ok"},
      {"t.a == s.a", "True"},
      {"Matrix([1, 0, 0, 1, 0, 0]) * 2", "VX.Matrix(2,0,0,2,0,0)"},
      {"Matrix((1, 2, 3, 4, 5, 6))", "VX.Matrix(1,2,3,4,5,6)"},
      {"Matrix('abcdef')", "RuntimeError: Number types are expected in Sequence: Matrix(Sequence)"},
      {"Matrix([1, 2, 3])", "RuntimeError: 6 Numbers are expected in Sequence: Matrix(Sequence)"},
      {"Matrix(5)", "RuntimeError: Matrix or Seqence is expected in arg 1:\n Matrix(Matrix) \n Matrix(Sequence)"},
      {"Matrix(1, 2)",
       "RuntimeError: Incorrect # of args to:\n Matrix()\n Matrix(Matrix)\n Matrix(Sequence)\n "
       "Matrix(num,num,num,num,num,num)"},
      {"Matrix(1, 0, 0, 1, 0, 'x')", "RuntimeError: Number types are expected in Matrix(num,num,num,num,num,num)"},
      {"m = Matrix(); m.Assign([1, 2, 3, 'x', 5, 6])",
       "RuntimeError: Number types are expected in Tuple Matrix(Tuple)"},
      {"m", "VX.Matrix(1,0,0,1,0,0)"},
      {"m.Assign(1)", "RuntimeError: Type missmatch Matrix(Matrix) | Matrix(Tuple)"},
      {"m.Transform(5)", "RuntimeError: Incorrect type of parameter: Matrix or Number is expected"},
      {"m.Add(1)", "RuntimeError: Incorrect type of parameter: Matrix is expected"},
      {"m.Mul()", "RuntimeError: Incorrect # of args to Mul(Number)."},
      {"m.a = 'x'", "RuntimeError: numeric value on assignment is expected"},
      {"m.g = 1; m", "ok"},
      {"m", "VX.Matrix(1,0,0,1,0,0)"},
      {"m.g", "AttributeError: g"},
      {"Matrix() + 2", "RuntimeError: Incorrect right operand of operator +: Matrix is expected"},
      {"Matrix() * None", "TypeError: unsupported operand type(s) for *: 'Matrix' and 'NoneType'"},
      {"Matrix() * Point()", "TypeError: unsupported operand type(s) for *: 'Matrix' and 'Point'"},
      {"-Matrix()", "RuntimeError: Extension object missing a required method."},
      {"1 if Matrix() else 0", "RuntimeError: Extension object missing a required method."},
  });
}

TEST(UniType, ValuesTextsAndComparison) {
  // Text is read as hexadecimal up to the first character that is no hex digit: ' 41zz' gives 0x41
  // = 65, while 'uni0041' stops at once and gives 0, so the printed form cannot be read back. The
  // constructor truncates 65.9, but assigning 65.0 to value is refused. Cut to 16 bits, 0x1F600
  // would become 0xF600 and the last comparison would turn False.
  RunTable({
      {"Uni(65)", "uni0041"},
      {"[Uni('41').value, Uni('0x41').value, Uni(' 41zz').value, Uni('zz').value, Uni('uni0041').value]",
       "[65, 65, 65, 0, 0]"},
      {"Uni(65.9).value", "65"},
      // Code points beyond the Basic Multilingual Plane keep their plane.
      {"Uni(0x1F600)", "uni1f600"},
      {"Uni(0x12345).value == 0x12345", "True"},
      {"Uni(Uni(66)).value", "66"},
      {"u = Uni(1); u.value = 70000; u.value", "ok"},
      {"u.value", "70000"},
      {"u.value = 65.0", "RuntimeError: Incorrect type of arg assigned to value of Uni"},
      {"u.value = 2**40", "TypeError: CXX: type error."},
      {"u.name = 1", "RuntimeError: class Uni has no attribute name or it is read-only"},
      {"Uni(2**40)", "TypeError: CXX: type error."},
      {"Uni()", "RuntimeError: Incorrect # of args to: \n Uni() \n Uni(float x,float y)\n Uni(Uni P)"},
      {"Uni(None)", "RuntimeError: Uni type is expected in arg 1: Uni(Uni)"},
      {"(Uni(1) < Uni(2), Uni(2) == Uni(2), Uni(3) == 3, 3 == Uni(3), Uni(0x1F600) > Uni(0xFFFF))",
       "(True, True, True, True, True)"},
      {"Uni(1) == 1.0", "RuntimeError: Uni type is expected in to compare"},
      {"Uni(1) == None", "False"},
      {"Uni(1).__doc__", "'Uni(Int value)'"},
  });
}

TEST(WeightVectorType, SequenceOfHorizontalWeights) {
  // The index is checked before the operation: deleting item 20 reports the range, deleting item 0
  // reports that items cannot be deleted. Assignment takes a float but not the integer 1, unlike
  // the attributes of Point. The copy made from w carries the changed 0.5.
  RunTable({
      {"w = WeightVector(); (len(w), w[0], list(w)[1:3], w[-1])", "ok"},
      {"(len(w), w[0], list(w)[1:3], w[-1])", "(16, 1.0, [0.0, 0.0], 0.0)"},
      {"w[16]", "IndexError: Index is out of range"},
      {"w[1] = 0.5; w[1]", "ok"},
      {"w[1]", "0.5"},
      {"w[0] = 1", "TypeError: CXX: type error."},
      {"del w[0]", "RuntimeError: Items cannot be deleted in WeightVector"},
      {"del w[20]", "IndexError: Index is out of range"},
      {"(WeightVector(w)[1], w.parent, WeightVector(w))", "(0.5, None, <WeightVector: orphan>)"},
      {"WeightVector(1)", "RuntimeError: WeightVector is expected in arg 1: WeightVector(WeightVector)"},
      {"WeightVector(w, w)", "RuntimeError: Incorrect # of args to: WeightVector([WeightVector])"},
      {"w.x = 1", "TypeError: 'WeightVector' object has only read-only attributes (assign to .x)"},
  });
}

}  // namespace
