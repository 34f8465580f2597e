/*
 * Checks how a grid of 25 rows of 80 character cells turns into text. Tests fill a zeroed grid,
 * mostly through put, and compare the returned string byte for byte. The dump gives all 25 rows,
 * while the transcript stops early and can swap glyphs for ASCII. The last test checks the code
 * page conversions on their own.
 */
#include "platform/hosted/text/screen_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/hosted/text/cp437.h"

namespace {

using console::Cell;
using hosted::ScreenCells;

// Row and column count from 1, so row 25, column 80 is index 1999, the last cell. Nothing clips
// the text: codes past column 80 run on into the next row.
void put(ScreenCells& cells, int row, int column, const std::string& codes, int attribute = 7) {
  for (size_t i = 0; i < codes.size(); ++i) {
    cells[static_cast<size_t>((row - 1) * 80 + column - 1) + i] =
        Cell{static_cast<console::Byte>(codes[i]), static_cast<console::Byte>(attribute)};
  }
}

TEST(ScreenDump, IsTwentyFiveLinesOfGlyphsWithoutTrailingBlanks) {
  ScreenCells cells{};
  put(cells, 1, 1, "Driftlog: \x18\x19\x1a \xf8", 15);
  put(cells, 3, 5, "x   ");
  put(cells, 25, 80, "\x1b");  // ESC stored in a cell shows as its glyph, never raw
  // The explicit length keeps both NULs, which a plain literal would lose. Row 10 is still
  // expected empty, as code 0 counts as a trailing blank.
  put(cells, 10, 1, std::string("\0\0", 2));
  std::string expected = "Driftlog: ↑↓→ °\n\n    x\n";
  for (int r = 4; r <= 24; ++r)
    expected += "\n";
  expected += std::string(79, ' ') + "←\n";
  EXPECT_EQ(hosted::screenDump(cells), expected);
}

TEST(ScreenDump, EveryCodeIsOneGlyphAndNoControlByteLeaks) {
  ScreenCells cells{};
  for (int code = 0; code < 256; ++code) {
    cells[static_cast<size_t>((code / 80) * 80 + code % 80)] =
        Cell{static_cast<console::Byte>(code), 7};
  }
  std::string dump = hosted::screenDump(cells);
  int lines = 0;
  // Unsigned, because UTF-8 bytes above 7Fh could be negative as plain char and fail the lower
  // bound.
  for (unsigned char c : dump) {
    if (c == '\n') {
      ++lines;
    } else {
      EXPECT_GE(c, 0x20) << "control byte " << int(c) << " in the dump";
      EXPECT_NE(c, 0x7f);
    }
  }
  EXPECT_EQ(lines, 25);
  // Code 0 leads row 1 as a blank; 255 (no-break space) ends row 4 and is kept.
  EXPECT_EQ(dump.substr(0, 7), " ☺☻");
  EXPECT_NE(dump.find("■\xc2\xa0\n"), std::string::npos);
}

TEST(ScreenTranscript, EndsAtTheLastTextOrAboveTheCursor) {
  ScreenCells cells{};
  put(cells, 1, 1, "Driftlog: Version 2.58");
  put(cells, 3, 1, "** DRIFTFIX.LOG not found **");
  // Rows shown are the larger of the last text row and the cursor row less one: here 3 and 3,
  // below 3 and 5, then 3 and 0.
  EXPECT_EQ(hosted::screenTranscript(cells, 4, true),
            "Driftlog: Version 2.58\n\n** DRIFTFIX.LOG not found **\n");
  // The cursor further down: blank rows follow so the prompt comes where the cursor was.
  EXPECT_EQ(hosted::screenTranscript(cells, 6, true),
            "Driftlog: Version 2.58\n\n** DRIFTFIX.LOG not found **\n\n\n");
  // The cursor above the text: all the text still shows.
  EXPECT_EQ(hosted::screenTranscript(cells, 1, true),
            "Driftlog: Version 2.58\n\n** DRIFTFIX.LOG not found **\n");
  EXPECT_EQ(hosted::screenTranscript(ScreenCells{}, 1, true), "");
}

TEST(ScreenTranscript, UsesAsciiStandInsOutsideUtf8) {
  ScreenCells cells{};
  put(cells, 2, 1, "\x18\x19\x1a\xf8\x82\xc9\xcd\xbb");
  EXPECT_EQ(hosted::screenTranscript(cells, 1, false), "\n^v>oe+-+\n");
  EXPECT_EQ(hosted::screenTranscript(cells, 1, true), "\n↑↓→°é╔═╗\n");
}

TEST(Cp437, CodePointsRoundTrip) {
  // Starts at 32 because lower codes do not come back: 0 maps to a space, which returns as 32.
  for (int code = 32; code < 256; ++code) {
    EXPECT_EQ(hosted::cp437FromCodePoint(hosted::cp437CodePoint(static_cast<unsigned char>(code))),
              code);
  }
  EXPECT_EQ(hosted::cp437CodePoint(24), U'↑');
  EXPECT_EQ(hosted::cp437CodePoint(0), U' ');
  EXPECT_EQ(hosted::cp437FromCodePoint(U'€'), -1);
  EXPECT_EQ(hosted::cp437FromCodePoint(U'☺'), -1);  // the glyphs of control codes are not keys
  for (int code = 0; code < 256; ++code) {
    char a = hosted::cp437Ascii(static_cast<unsigned char>(code));
    EXPECT_TRUE(a >= 0x20 && a < 0x7f) << code;
  }
}

}  // namespace
