/*
 * Turns the screen's cells into text along two paths. rowText builds a single row, styled or not,
 * for screenRow and the transcript, while screenDump writes all rows into one string sized
 * beforehand. Both cut trailing cells by their code alone, so a coloured but empty right edge
 * leaves nothing.
 */
#include "platform/hosted/text/screen_text.h"

#include "platform/hosted/text/cp437.h"

namespace hosted {

namespace {

// Codes 0 and 32 both show as a blank; 255 (no-break space) is kept as a character.
bool blank(console::Byte code) {
  return code == ' ' || code == 0;
}

// Gathers cells of one style in `codes` and writes them when the style changes: A and B in one
// style and C in another give style, AB, reset, style, C, reset. Rows count from 1, so row 1
// starts at cell 0.
std::string rowText(const ScreenCells& cells, int row, bool utf8, const Styler& style = {},
                    const std::string& reset = {}) {
  const console::Cell* first = &cells[static_cast<size_t>((row - 1) * console::screenColumns)];
  int end = console::screenColumns;
  while (end > 0 && blank(first[end - 1].code))
    --end;
  std::string out;
  std::string current;  // the style in force
  std::string codes;    // the cells not yet written, all in that style
  const auto putCodes = [&] {
    if (utf8) {
      out += utf8Of(codes);
    } else {
      for (char code : codes)
        out += cp437Ascii(static_cast<unsigned char>(code));
    }
    codes.clear();
  };
  for (int c = 0; c < end; ++c) {
    if (style) {
      std::string wanted = style(first[c].attribute);
      if (wanted != current) {
        putCodes();
        // An empty style means the terminal's own colours, which need no reset.
        if (!current.empty()) out += reset;
        out += wanted;
        current = std::move(wanted);
      }
    }
    codes += static_cast<char>(first[c].code);
  }
  putCodes();
  if (!current.empty()) out += reset;
  return out;
}

}  // namespace

std::string screenRow(const ScreenCells& cells, int row) {
  return rowText(cells, row, true);
}

std::string screenDump(const ScreenCells& cells) {
  // Each row's glyphs straight into the text, its trailing blanks left out.
  std::string out(utf8Room(console::screenColumns) * console::screenRows + console::screenRows,
                  '\0');
  char* p = out.data();
  for (int r = 0; r < console::screenRows; ++r) {
    const console::Cell* first = &cells[static_cast<size_t>(r * console::screenColumns)];
    int end = console::screenColumns;
    while (end > 0 && blank(first[end - 1].code))
      --end;
    char codes[console::screenColumns];
    for (int c = 0; c < end; ++c)
      codes[c] = static_cast<char>(first[c].code);
    p = putUtf8(p, std::string_view(codes, static_cast<size_t>(end)));
    *p++ = '\n';
  }
  // The size was the worst case of three bytes a glyph, so the unused rest is cut off.
  out.resize(static_cast<size_t>(p - out.data()));
  return out;
}

int transcriptRows(const ScreenCells& cells, int cursorRow) {
  // With the cursor on row 10, text on row 12 gives 12, and nothing below row 9 gives 9. A blank
  // screen with the cursor on row 1 gives 0, hence an empty transcript.
  int last = cursorRow - 1;
  for (int r = console::screenRows; r > last; --r) {
    // Only emptiness counts here, so the plain ASCII form without styles will do.
    if (!rowText(cells, r, false).empty()) return r;
  }
  return last;
}

std::string screenTranscript(const ScreenCells& cells, int cursorRow, bool utf8,
                             const Styler& style, const std::string& reset) {
  std::string out;
  const int last = transcriptRows(cells, cursorRow);
  for (int r = 1; r <= last; ++r)
    out += rowText(cells, r, utf8, style, reset) + "\n";
  return out;
}

}  // namespace hosted
