/*
 * Checks how numeric and text values are laid out by print templates, mostly through tables that
 * pair a template and its values with the exact output. The tables go through checkTable, which
 * prints each row with printedBy and compares the captured text, so blanks count as much as
 * digits. Tests that care about rows, wrapping or program end run a whole program on a
 * TestPlatform and read its screen instead. The error tables also compare the text written before
 * the failure, which fixes the moment at which a template or value is rejected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/console/format_fixture.h"

namespace {

using namespace format_tests;
using console::ErrorCode;

struct Case {
  // Backslashes are doubled by C++ escaping: four in the source are two in the template, which
  // make a text field two positions wide.
  const char* templ;
  std::vector<Value> values;
  std::string expected;
};

// Uses non-fatal expectations, so one bad row does not hide the rows behind it; the template is
// added to the message because the failing line is the same for every row.
void checkTable(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Printed p = printedBy([&](console::Console& con) {
      console::printTemplate(con, c.templ, std::span<const Value>(c.values));
    });
    EXPECT_FALSE(p.error) << "template \"" << c.templ << "\"";
    EXPECT_EQ(p.text, c.expected) << "template \"" << c.templ << "\"";
  }
}

// The examples of the documented behaviour, character for character.
TEST(TemplateExamples, AllDocumentedOutputs) {
  // A minus sign takes one # position unless the template has its own sign: -12.5 just fills
  // ###.##, while -123.4 needs one more and gets the % mark. In #.## the leading zero is dropped
  // to make room, giving -.50. Rounding can't simply use the exact binary value: the double 2.675
  // lies slightly below the tie yet shows 2.68, whereas the single 2.675f, about 2.67499995, shows
  // 2.67. Far too large a value changes to exponent form, as 1234567890.12 becomes 12345.68D+05.
  checkTable({
      {"Warm= +#####.##,  Cool=+#####.##",
       {sgl(12.5f), dbl(-3.25)},
       "Warm=    +12.50,  Cool=    -3.25"},
      {"+#####.##", {dbl(0)}, "    +0.00"},
      {"+#####.##", {i16(0)}, "    +0.00"},
      {"+#####.##", {sgl(0.004f)}, "    +0.00"},
      {"+#####.##", {sgl(-0.004f)}, "    -0.00"},
      {"+#####.##", {dbl(123456.78)}, "%+123456.78"},
      {"+#####.##", {dbl(-1234567.5)}, "%-1234567.50"},
      {"+#####.##", {dbl(1234567890.12)}, "%+12345.68D+05"},
      {"+#####.##", {sgl(2.675f)}, "    +2.67"},
      {"+#####.##", {dbl(2.675)}, "    +2.68"},
      {"###.##", {dbl(12.5)}, " 12.50"},
      {"###.##", {dbl(-12.5)}, "-12.50"},
      {"###.##", {dbl(0.5)}, "  0.50"},
      {"###.##", {dbl(-123.4)}, "%-123.40"},
      {"###.##", {dbl(999.996)}, "%1000.00"},
      {"###.##", {dbl(9.999)}, " 10.00"},
      {"###.##", {dbl(0.006)}, "  0.01"},
      {"###.##", {dbl(0.004)}, "  0.00"},
      {"#.##", {dbl(-0.5)}, "-.50"},
      {"Driftfix was inactive for ###.## hour",
       {sgl(1.5f)},
       "Driftfix was inactive for   1.50 hour"},
      {"+##.##", {dbl(0.25)}, " +0.25"},
      {"+##.##", {dbl(-0.25)}, " -0.25"},
      {"###", {i16(64)}, " 64"},
      {"###", {i16(0)}, "  0"},
      {"###", {i16(-5)}, " -5"},
      {"###", {i16(1000)}, "%1000"},
      {"###", {i16(-32768)}, "%-32768"},
      {"###% warm; ", {i16(45)}, " 45% warm; "},
      {"####/\\\\/\\\\", {i16(1993), txt("01"), txt("05")}, "1993/01/05"},
      {" \\\\:\\\\:\\\\.\\\\", {txt("12"), txt("34"), txt("56"), txt("78")}, " 12:34:56.78"},
      {"\\\\", {txt("5")}, "5 "},
      {"\\\\", {txt("123")}, "12"},
      {"; Driftfix v##.##, SN", {sgl(2.58f)}, "; Driftfix v 2.58, SN"},
      {"CMOS RTC RAM length is ### (", {i16(64)}, "CMOS RTC RAM length is  64 ("},
      {"82360SL(MCA)-type CMOS RAM length is ##### (",
       {i16(128)},
       "82360SL(MCA)-type CMOS RAM length is   128 ("},
  });
}

// The programs' templates, each with values that fit and values that overflow the field.
TEST(TemplateExamples, ProgramTemplatesInAndOutOfRange) {
  // An overflowing field grows and shifts what follows, but the later fields still print normally:
  // 12345 in #### gives %12345, then /1 /12. In "%-32768% warm; " the first % is the overflow mark
  // and the second is the template's literal. For 1e9f in ###.## one position stays reserved for
  // the sign even though the value is positive, hence the blank in "% 10.00E+08".
  checkTable({
      {"Warm= +#####.##,  Cool=+#####.##",
       {sgl(-0.125f), dbl(99999.994)},
       "Warm=     -0.13,  Cool=+99999.99"},
      {"Warm= +#####.##,  Cool=+#####.##",
       {sgl(1234567.0f), dbl(1e10)},
       "Warm= %+1234567.00,  Cool=%+10000.00D+06"},
      {"Corrections: Warm= +#####.##,  Cool=+#####.##",
       {sgl(3.5f), sgl(-17.25f)},
       "Corrections: Warm=     +3.50,  Cool=   -17.25"},
      {"Corrections: Warm= +#####.##,  Cool=+#####.##",
       {sgl(-123456.5f), sgl(1e30f)},
       "Corrections: Warm= %-123456.50,  Cool=%+10000.00E+26"},
      {"Cool adjust=  +###.##", {dbl(1.25)}, "Cool adjust=    +1.25"},
      {"Warm adjust=  +###.##", {dbl(-12345.6)}, "Warm adjust=  %-12345.60"},
      {"Driftfix was inactive for ###.## hour",
       {sgl(123456.0f)},
       "Driftfix was inactive for %123456.00 hour"},
      {"Driftfix was inactive for ###.## hour",
       {sgl(1e9f)},
       "Driftfix was inactive for % 10.00E+08 hour"},
      {"; Error=+#####.##", {sgl(-3.5f)}, "; Error=    -3.50"},
      {"; Error=+#####.##", {sgl(1e6f)}, "; Error=%+1000000.00"},
      {"###% warm; ", {i16(-32768)}, "%-32768% warm; "},
      {"###% warm; ", {i16(100)}, "100% warm; "},
      {" Routine normalizing CMOS adjust= +##.##",
       {dbl(1.5)},
       " Routine normalizing CMOS adjust=  +1.50"},
      {" Routine normalizing CMOS adjust= +##.##",
       {dbl(123.456)},
       " Routine normalizing CMOS adjust= %+123.46"},
      {" Started Driftfix v##.##;           ",
       {sgl(2.58f)},
       " Started Driftfix v 2.58;           "},
      {" Started Driftfix v##.##;           ",
       {sgl(100.0f)},
       " Started Driftfix v%100.00;           "},
      {"; Driftfix v##.##, SN", {sgl(-1.5f)}, "; Driftfix v-1.50, SN"},
      {"; Driftfix v##.##, SN", {sgl(123.0f)}, "; Driftfix v%123.00, SN"},
      {"####/\\\\/\\\\", {i16(12345), txt("1"), txt("123")}, "%12345/1 /12"},
      {"; Was \\\\:\\\\:\\\\.\\\\", {txt("1"), txt(""), txt("123"), txt("")}, "; Was 1 :  :12.  "},
      {"CMOS RTC RAM length is ### (", {i16(1000)}, "CMOS RTC RAM length is %1000 ("},
      {"82360SL(MCA)-type CMOS RAM length is ##### (",
       {i16(-32768)},
       "82360SL(MCA)-type CMOS RAM length is %-32768 ("},
      {"###", {i16(999)}, "999"},
      {"###", {i16(-99)}, "-99"},
      {"###", {i16(-100)}, "%-100"},
  });
}

// The cursor at row 3, column 1 shows that both calls ended their lines; the screen rows alone
// would not prove it for the second one.
TEST(TemplateExamples, LineFormEndsTheLine) {
  testing_support::TestPlatform tp;
  tp.run([](console::Console& con) {
    console::printTemplateLine(con, "Cool adjust=  +###.##", dbl(-0.375));
    console::printTemplateLine(con, "Warm adjust=  +###.##", dbl(2.0));
    console::endProgram(con);
  });
  EXPECT_EQ(tp.row(1), "Cool adjust=    -0.38");
  EXPECT_EQ(tp.row(2), "Warm adjust=    +2.00");
  EXPECT_EQ(tp.con.row, 3);
  EXPECT_EQ(tp.con.column, 1);
}

// Control codes act wherever they stand: in a template's literal (before, behind and between
// fields) or in a text value.
TEST(TemplateExamples, ControlCodesInLiteralsAndTextsAct) {
  // Tab stops lie eight columns apart, at 1, 9, 17. In the first row the tab behind a fills
  // columns 2 to 8, and the three-position field then puts 5 in column 11.
  checkTable({
      {"a\t###", {i16(5)}, "a         5"},
      {"x&", {txt("b\tc")}, "xb      c"},
      {"##\t", {i16(7), i16(8)}, " 7       8      "},
  });
}

// Field kinds no program template uses, and what they leave literal.
TEST(TemplateScanner, OtherNumericFieldKinds) {
  // Each of $$ and ** adds two positions; the dollar sign floats to the first digit, and asterisks
  // replace leading blanks. A trailing sign frees the position a minus would use, but behind a
  // leading + the trailing minus is only literal. A comma behind the decimal point ends the field,
  // so #.##,## prints 1.50 and the comma, then stops for lack of a second value. Negative zero
  // shows no sign, yet -0.0004 rounded to zero keeps it.
  checkTable({
      {"$$###.##", {dbl(12.5)}, "  $12.50"},
      {"$$###.##", {dbl(-12.5)}, " -$12.50"},
      {"**###.##", {dbl(12.5)}, "***12.50"},
      {"**$##.##", {i16(5)}, "***$5.00"},
      {"**.##", {dbl(0.5)}, "*0.50"},
      {"+$$##", {i16(7)}, "  +$7"},
      {"#,###,###", {i32(1234567)}, "1,234,567"},
      {"##,###.##", {dbl(1234.5)}, " 1,234.50"},
      {"#,###", {i32(12345)}, "%12,345"},
      {"####,.##", {dbl(1234.5)}, "1,234.50"},
      {"#.##,##", {dbl(1.5)}, "1.50,"},
      {"###.##-", {dbl(-1.5)}, "  1.50-"},
      {"###.##-", {dbl(1.5)}, "  1.50 "},
      {"###.##+", {dbl(1.5)}, "  1.50+"},
      {"###.##+", {dbl(-1.5)}, "  1.50-"},
      {"+###.##-", {dbl(1.5)}, "  +1.50-"},
      {"###.", {dbl(12.5)}, " 13."},
      {".##", {dbl(0.125)}, ".13"},
      {".##", {dbl(-0.5)}, "%-.50"},
      {"+.##", {dbl(0.5)}, "+.50"},
      {"##", {dbl(-0.0)}, " 0"},
      {"+#####.##", {dbl(-0.0)}, "    +0.00"},
      {"##.##", {dbl(0.0049)}, " 0.00"},
      {"##.##", {dbl(-0.0051)}, "-0.01"},
      {"##.##", {dbl(0.0004)}, " 0.00"},
      {"##.##", {dbl(-0.0004)}, "-0.00"},
      {"#####", {i32(-2147483647 - 1)}, "%-2147E+06"},
  });
}

TEST(TemplateScanner, ExponentFields) {
  // Doubles show D, singles and integers E. Without a sign in the template the first # is kept for
  // one, so ##.## leaves one digit before the point and 1234.5 becomes 1.23D+03. Rounding can
  // carry into the exponent: in ###.##^^^^ the value 9.9999 is 99.999 times a tenth, rounds to
  // 100.00 and is rescaled to 10.00D+00. Five carets give three exponent digits; with four, an
  // exponent of 200 puts the % inside the exponent itself. A lone # still shows -7 without a mark,
  // and three carets stay literal.
  checkTable({
      {"##.##^^^^", {dbl(1234.5)}, " 1.23D+03"},
      {"##.##^^^^", {sgl(1234.5f)}, " 1.23E+03"},
      {"##.##^^^^", {i16(1234)}, " 1.23E+03"},
      {"##.##^^^^", {dbl(-1234.5)}, "-1.23D+03"},
      {"##.##^^^^^", {dbl(1234.5)}, " 1.23D+003"},
      {"+#.#^^^^", {dbl(0.000123)}, "+1.2D-04"},
      {"#.##^^^^-", {i16(-5)}, "5.00E+00-"},
      {"#.##^^^^-", {i16(5)}, "5.00E+00 "},
      {"##.##^^^^", {dbl(0)}, " 0.00D+00"},
      {"###.##^^^^", {dbl(9.9999)}, " 10.00D+00"},
      {"##.##^^^^", {dbl(1e200)}, " 1.00D+%0"},
      {"##.##^^^^^", {dbl(1e200)}, " 1.00D+200"},
      {"##.##^^^^^", {dbl(-4.9406564584124654e-324)}, "-4.94D-324"},
      {"$$#.#^^^^", {dbl(25)}, " $2.5D+01"},
      {"#^^^^", {i16(7)}, "7E+00"},
      {"#^^^^", {i16(-7)}, "-7E+00"},
      {".##^^^^", {dbl(0.5)}, ".50D+00"},
      {"##^^^", {i16(5)}, " 5^^^"},
      {"#", {i32(123456)}, "%1E+05"},
  });
}

// Reals shown again (the usual case) show as the first time: the same bits in another field
// or as the other kind, and many values through one field, twice over.
TEST(TemplateScanner, RealsShownAgainShowTheSame) {
  // 2.5 is exact both as a single and as a double, so the rows differ only in kind, sign and
  // field. Any result kept from an earlier row must still take its exponent letter, rounding place
  // and fill from the current one: the same value shows as 2.50D+00, 2.50E+00 and 3.
  const std::vector<Case> mixed = {
      {"##.##^^^^", {dbl(2.5)}, " 2.50D+00"},
      {"##.##^^^^", {sgl(2.5f)}, " 2.50E+00"},
      {"##.##", {dbl(2.5)}, " 2.50"},
      {"+#.#", {dbl(2.5)}, "+2.5"},
      {"##.#-", {sgl(-2.5f)}, " 2.5-"},
      {"**#.#", {sgl(2.5f)}, "**2.5"},
      {"#", {dbl(2.5)}, "3"},
      {"#", {sgl(-2.5f)}, "%-3"},
      {"##.##", {dbl(4.9406564584124654e-324)}, " 0.00"},
  };
  checkTable(mixed);
  checkTable(mixed);
  // Forty different values, each exact in binary, so no rounding is involved. The field is six
  // wide: 7 gives two blanks and 7.25, 39 gives one blank and 39.25.
  std::vector<Case> many;
  for (int i = 0; i < 40; ++i)
    many.push_back({"###.##", {dbl(i + 0.25)}, (i < 10 ? "  " : " ") + std::to_string(i) + ".25"});
  checkTable(many);
  checkTable(many);
}

TEST(TemplateScanner, TextFields) {
  // The backslashes count as positions themselves, so a pair around three blanks is a
  // five-character field that pads ab and cuts abcdefg to abcde. ! takes one character and & the
  // whole text. A plus before a text field is literal, unlike one before a number.
  checkTable({
      {"!", {txt("Hello")}, "H"},
      {"!", {txt("")}, " "},
      {"&", {txt("Hello")}, "Hello"},
      {"[&]", {txt("")}, "[]"},
      {"\\   \\", {txt("ab")}, "ab   "},
      {"\\   \\", {txt("abcdefg")}, "abcde"},
      {"+\\\\", {txt("ab")}, "+ab"},
      {"<!><&>", {txt("xy"), txt("zw")}, "<x><zw>"},
  });
}

TEST(TemplateScanner, Literals) {
  // An underscore makes the next character literal, so _### prints # and leaves a two-position
  // field; at the template's end it stands for itself. Of two pluses only the one next to the
  // field is its sign. A minus in front is always literal, which is why -# shows -5 for the value
  // 5. Backslashes around anything but blanks form no field.
  checkTable({
      {"_###", {i16(5)}, "# 5"},
      {"__#", {i16(5)}, "_5"},
      {"#_", {i16(5)}, "5_"},
      {"a+b #", {i16(5)}, "a+b 5"},
      {"++#", {i16(5)}, "++5"},
      {"# +", {i16(5)}, "5 +"},
      {"#+", {i16(5)}, "5+"},
      {"#.", {i16(5)}, "5."},
      {"a. #", {i16(5)}, "a. 5"},
      {"$5 #", {i16(5)}, "$5 5"},
      {"*x #", {i16(5)}, "*x 5"},
      {"\\x\\ #", {i16(5)}, "\\x\\ 5"},
      {"#\\", {i16(5)}, "5\\"},
      {"#$", {i16(5)}, "5$"},
      {"#*", {i16(5)}, "5*"},
      {"-#", {i16(5)}, "-5"},
      {"+ #", {i16(5)}, "+ 5"},
      {"+_##", {i16(5)}, "+#5"},
  });
}

TEST(TemplateScanner, ValuesCycleAndStopBehindTheLastValue) {
  // The template restarts while values remain. Behind the last value the literal text is still
  // written, up to the next field or the template's end: one value gives A1 B, three give A1 B2
  // CA3 B. In the last row the comma belongs to the field and widens it to two positions.
  checkTable({
      {"[#]", {i16(1), i16(2), i16(3)}, "[1][2][3]"},
      {"# ", {i16(1), i16(2)}, "1 2 "},
      {"A# B# C", {i16(1)}, "A1 B"},
      {"A# B# C", {i16(1), i16(2)}, "A1 B2 C"},
      {"A# B# C", {i16(1), i16(2), i16(3)}, "A1 B2 CA3 B"},
      {"#x#", {i16(1)}, "1x"},
      {"#,", {i16(1), i16(2)}, " 1 2"},
  });
}

TEST(TemplateScanner, WritesThroughCharacterOutputWithoutTheFitRule) {
  testing_support::TestPlatform tp;
  tp.run([](console::Console& con) {
    // Six columns are left, 75 to 80. They take ab and the first four characters of the
    // nine-position field, three blanks and the minus; 12.50 goes on to row 2 and leaves the
    // cursor in column 6.
    console::locate(con, 1, 75);
    console::printTemplate(con, "ab+#####.##", dbl(-12.5));
    console::endProgram(con);
  });
  // Wrapped character by character, not moved to a new line as a whole.
  EXPECT_EQ(tp.row(1), std::string(74, ' ') + "ab   -");
  EXPECT_EQ(tp.row(2), "12.50");
  EXPECT_EQ(tp.con.row, 2);
  EXPECT_EQ(tp.con.column, 6);
}

TEST(TemplateScanner, ControlCodesInLiteralsAct) {
  testing_support::TestPlatform tp;
  tp.run([](console::Console& con) {
    // The carriage return ends row 1 behind the first value. The literal b then opens row 2, and
    // the template starts over there with a and the second value.
    console::printTemplate(con, "a#\rb", i16(1), i16(2));
    console::endProgram(con);
  });
  EXPECT_EQ(tp.row(1), "a1");
  EXPECT_EQ(tp.row(2), "ba2");
}

TEST(TemplateScanner, NonFiniteRealsShowTheOverflowMarker) {
  const double inf = std::numeric_limits<double>::infinity();
  // The mark is followed by the name without padding to the field's width. The sign keeps the
  // place the template gives it, so negative infinity is %-INF in a plain field but %INF- with a
  // trailing minus.
  checkTable({
      {"###.##", {dbl(inf)}, "%INF"},
      {"+###.##", {dbl(inf)}, "%+INF"},
      {"###.##", {sgl(-std::numeric_limits<float>::infinity())}, "%-INF"},
      {"###.##-", {dbl(-inf)}, "%INF-"},
      {"###.##", {dbl(std::numeric_limits<double>::quiet_NaN())}, "%NAN"},
  });
}

TEST(TemplateErrors, IllegalTemplatesAndMismatchedValues) {
  struct ErrorCase {
    std::string templ;
    std::vector<Value> values;
    ErrorCode error;
    std::string before;  // what was written before the error
  };
  // A template without any field fails before its literals are written, so nothing appears. A
  // field that is too wide or gets the wrong kind of value fails only when it is reached: "ab "
  // and "a " are already out by then. The width cases come to 25 positions, with signs, the point,
  // $$ and **$ counted, for example 1 + 11 + 1 + 12.
  const std::vector<ErrorCase> cases = {
      {"", {i16(1)}, ErrorCode::IllegalFunctionCall, ""},
      {"no field here", {i16(1)}, ErrorCode::IllegalFunctionCall, ""},
      {"_# $ * . + \\ x", {i16(1)}, ErrorCode::IllegalFunctionCall, ""},
      {std::string(25, '#'), {i16(1)}, ErrorCode::IllegalFunctionCall, ""},
      {"+" + std::string(11, '#') + "." + std::string(12, '#'),
       {dbl(1)},
       ErrorCode::IllegalFunctionCall,
       ""},
      {"ab $$" + std::string(23, '#'), {dbl(1)}, ErrorCode::IllegalFunctionCall, "ab "},
      {"**$" + std::string(22, '#') + "^^^^", {dbl(1)}, ErrorCode::IllegalFunctionCall, ""},
      {"x ###", {txt("12")}, ErrorCode::TypeMismatch, "x "},
      {"\\\\", {i16(1)}, ErrorCode::TypeMismatch, ""},
      {"!", {dbl(1)}, ErrorCode::TypeMismatch, ""},
      {"& #", {txt("a"), txt("b")}, ErrorCode::TypeMismatch, "a "},
      {"###", {}, ErrorCode::IllegalFunctionCall, ""},
  };
  for (const ErrorCase& c : cases) {
    Printed p = printedBy([&](console::Console& con) {
      console::printTemplate(con, c.templ, std::span<const Value>(c.values));
    });
    EXPECT_EQ(p.error, c.error) << "template \"" << c.templ << "\"";
    EXPECT_EQ(p.text, c.before) << "template \"" << c.templ << "\"";
  }
}

TEST(TemplateErrors, TwentyFourPositionsAreTheLimit) {
  EXPECT_EQ(printed(std::string(24, '#'), {i32(5)}), std::string(23, ' ') + "5");
  // Sign, eleven digits, point and eleven decimals make exactly 24; +1.50000000000 fills 14 of
  // them behind ten blanks.
  EXPECT_EQ(printed("+" + std::string(11, '#') + "." + std::string(11, '#'), {dbl(1.5)}),
            std::string(10, ' ') + "+1.50000000000");
  // The three characters of **$ count too: 3 + 21 is 24, shown as 22 asterisks, the dollar sign
  // and the digit.
  EXPECT_EQ(printed("**$" + std::string(21, '#'), {i16(5)}), std::string(22, '*') + "$5");
  // An oversized field that receives no value is never reached.
  EXPECT_EQ(printed("# " + std::string(30, '#'), {i16(5)}), "5 ");
}

TEST(TemplateErrors, UntrappedErrorEndsTheProgramWithItsMessage) {
  testing_support::TestPlatform tp;
  int status = tp.run([](console::Console& con) {
    // The template has no field, so its text is never written and the message can start on row 1.
    console::printTemplate(con, "plain", i16(1));
    console::endProgram(con);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(tp.row(1), "Illegal function call");
}

}  // namespace
