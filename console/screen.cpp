#include "console/screen.h"

#include "console/runtime.h"

namespace console {

namespace {

constexpr int pendingWrap = screenColumns + 1;

// Notes that columns from..to of a row were written, for the next showScreen.
[[gnu::always_inline]] inline void noteWritten(Console& con, int row, int from, int to) {
  uint8_t& first = con.changedFrom[static_cast<size_t>(row - 1)];
  uint8_t& last = con.changedTo[static_cast<size_t>(row - 1)];
  if (from < first) first = static_cast<uint8_t>(from);
  if (to > last) last = static_cast<uint8_t>(to);
}

[[gnu::always_inline]] inline Byte attributeOf(const Console& con) {
  const int blink = (con.foreground & 16) != 0 ? 0x80 : 0;
  return static_cast<Byte>(blink | ((con.background & 7) << 4) | (con.foreground & 15));
}

Cell blankCell(const Console& con) {
  return Cell{' ', static_cast<Byte>(((con.background & 7) << 4) | 7)};
}

// Blanks rows first..last, which lie one after the other in the cells.
void blankRows(Console& con, int first, int last) {
  const Cell blank = blankCell(con);
  // Two blank cells a store.
  const Cell pair[2] = {blank, blank};
  uint32_t twoBlanks;
  __builtin_memcpy(&twoBlanks, pair, sizeof twoBlanks);
  auto* cells =
      reinterpret_cast<unsigned char*>(&con.cells[static_cast<size_t>(cellIndex(first, 1))]);
  const int count = (last - first + 1) * screenColumns;
#if defined(__i386__)
  // One string instruction on the DOS build's 386.
  auto pairs = static_cast<uint32_t>(count / 2);
  asm volatile("rep stosl" : "+D"(cells), "+c"(pairs) : "a"(twoBlanks) : "memory");
#else
  for (int c = 0; c < count; c += 2)
    __builtin_memcpy(cells + c * sizeof(Cell), &twoBlanks, sizeof twoBlanks);
#endif
  for (int r = first; r <= last; ++r)
    noteWritten(con, r, 1, screenColumns);
}

void blankRow(Console& con, int row) {
  blankRows(con, row, row);
}

// The window's rows move up by one; its bottom row becomes blank.
void scrollWindow(Console& con) {
  Cell* cells = &con.cells[static_cast<size_t>(cellIndex(con.top, 1))];
  const int count = (con.bottom - con.top) * screenColumns;
  for (int i = 0; i < count; ++i)
    cells[i] = cells[i + screenColumns];
  for (int r = con.top; r < con.bottom; ++r)
    noteWritten(con, r, 1, screenColumns);
  blankRow(con, con.bottom);
}

// What a newline does to the cursor's row: from row 25 it first goes to the window's bottom
// row; on the window's bottom row the window scrolls and the cursor stays; from any other row,
// above the window too, it steps down one row.
struct NewlineStep {
  int row;
  bool scrolls;
};
NewlineStep newlineStep(const Console& con) {
  const int row = con.row == screenRows ? con.bottom : con.row;
  return row == con.bottom ? NewlineStep{row, true} : NewlineStep{row + 1, false};
}

// The column where the cursor is shown: a pending wrap shows in column 80.
int shownColumn(const Console& con) {
  return con.column > screenColumns ? screenColumns : con.column;
}

// The codes that character output acts on instead of drawing: 7, 9-13 and 28-31.
constexpr uint32_t controlCodes = (1u << 7) | (0x1Fu << 9) | (0xFu << 28);
// Out of line: the glyph loops ask only for codes below 32, and keep their registers.
[[gnu::noinline]] bool isControl(Byte code) {
  return code < 32 && ((controlCodes >> code) & 1u) != 0;
}

// Stores up to `count` codes as cells of this attribute, stopping at a control code; gives how
// many. Apart from its caller so that its loop keeps everything in registers. `plain`: the codes
// are known to hold no control code, so none is looked at.
template <bool plain>
[[gnu::noinline]] int storeGlyphs(Cell* cells, const Byte* codes, int count, Byte attribute) {
#if defined(__i386__)
  if constexpr (plain) {
    // Each code into AL beside the attribute in AH and out as one word, unchecked; four a turn.
    const Byte* from = codes;
    Cell* to = cells;
    auto fours = static_cast<uint32_t>(count) / 4;
    uint32_t cell = static_cast<uint32_t>(attribute) << 8;
    asm volatile(
        "jecxz 2f\n1:\n\tlodsb\n\tstosw\n\tlodsb\n\tstosw\n\tlodsb\n\tstosw\n"
        "\tlodsb\n\tstosw\n\tloop 1b\n"
        "2:\n\tmovl %%edx, %%ecx\n\tjecxz 4f\n3:\n\tlodsb\n\tstosw\n\tloop 3b\n4:"
        : "+S"(from), "+D"(to), "+c"(fours), "+a"(cell)
        : "d"(static_cast<uint32_t>(count) % 4)
        : "memory", "cc");
    return count;
  }
  // On the DOS build's 386 each code goes into AL beside the attribute in AH and out as one
  // word, up to the end or a code below 32; four cells a loop turn, so that `loop` is paid once
  // for four.
  const Byte* from = codes;
  Cell* to = cells;
  const Byte* const end = codes + count;
  uint32_t cell = static_cast<uint32_t>(attribute) << 8;
  while (from != end) {
    auto fours = static_cast<uint32_t>(end - from) / 4;
    auto ones = static_cast<uint32_t>(end - from) % 4;
    asm volatile(
        "jecxz 4f\n"
        "1:\n\tlodsb\n\tcmpb $32, %%al\n\tjb 2f\n\tstosw\n"
        "\tlodsb\n\tcmpb $32, %%al\n\tjb 2f\n\tstosw\n"
        "\tlodsb\n\tcmpb $32, %%al\n\tjb 2f\n\tstosw\n"
        "\tlodsb\n\tcmpb $32, %%al\n\tjb 2f\n\tstosw\n\tloop 1b\n"
        "4:\n\tmovl %%edx, %%ecx\n\tjecxz 3f\n"
        "5:\n\tlodsb\n\tcmpb $32, %%al\n\tjb 2f\n\tstosw\n\tloop 5b\n\tjmp 3f\n"
        "2:\n\tdecl %%esi\n3:"
        : "+S"(from), "+D"(to), "+c"(fours), "+a"(cell)
        : "d"(ones)
        : "memory", "cc");
    if (from == end || isControl(*from)) break;
    // A code below 32 that is not a control code is a glyph all the same.
    *to++ = Cell{*from++, attribute};
  }
  return static_cast<int>(to - cells);
#else
  auto* to = reinterpret_cast<unsigned char*>(cells);
  int written = 0;
  // Sixteen codes at a time (or eight, the block's upper half then glyphs that are not
  // stored), while none is below 32, interleaved with the attribute by vector shuffles.
  using Bytes = unsigned char __attribute__((vector_size(16)));
  const Bytes attributes = Bytes{} + attribute;
  while (count - written >= 8) {
    const bool whole = count - written >= 16;
    Bytes block = Bytes{} + Byte{0xFF};
    if (whole) {
      __builtin_memcpy(&block, codes + written, 16);
    } else {
      __builtin_memcpy(&block, codes + written, 8);
    }
    if constexpr (!plain) {
      const auto low = reinterpret_cast<Bytes>(block < 32);
      uint64_t halves[2];
      __builtin_memcpy(halves, &low, sizeof halves);
      if ((halves[0] | halves[1]) != 0) break;
    }
    const Bytes first = __builtin_shuffle(
        block, attributes, Bytes{0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23});
    __builtin_memcpy(to + written * sizeof(Cell), &first, sizeof first);
    if (whole) {
      const Bytes second = __builtin_shuffle(
          block, attributes, Bytes{8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31});
      __builtin_memcpy(to + written * sizeof(Cell) + sizeof first, &second, sizeof second);
    }
    written += whole ? 16 : 8;
  }
  // The cell as a word, code then attribute: each code replaces its low byte.
  auto cell = static_cast<uint16_t>(attribute << 8);
  for (; written < count; ++written) {
    cell = static_cast<uint16_t>((cell & 0xFF00) | codes[written]);
    if (!plain && (cell & 0xFF) < 32 && isControl(static_cast<Byte>(cell))) break;
    __builtin_memcpy(to + written * sizeof(Cell), &cell, sizeof cell);
  }
  return written;
#endif
}

void drawGlyph(Console& con, Byte code) {
  if (con.column == pendingWrap) newline(con);
  const int index = cellIndex(con.row, con.column);
  con.cells[static_cast<size_t>(index)] = Cell{code, attributeOf(con)};
  noteWritten(con, con.row, con.column, con.column);
  ++con.column;
}

void home(Console& con) {
  con.row = con.top;
  con.column = 1;
}

}  // namespace

Cell cellAt(const Console& con, int row, int column) {
  return con.cells[static_cast<size_t>(cellIndex(row, column))];
}

void setCell(Console& con, int row, int column, Cell cell) {
  const int index = cellIndex(row, column);
  con.cells[static_cast<size_t>(index)] = cell;
  noteWritten(con, row, column, column);
}

Byte currentAttribute(const Console& con) {
  return attributeOf(con);
}

void newline(Console& con) {
  const NewlineStep step = newlineStep(con);
  if (step.scrolls) scrollWindow(con);
  con.row = step.row;
  con.column = 1;
}

void putChar(Console& con, Byte code) {
  switch (code) {
    case 7:
      beep(con);
      return;
    case 9:
      // Blanks up to the next tab stop (9, 17, 25, ...), at least one.
      do {
        drawGlyph(con, ' ');
      } while (con.column <= screenColumns && (con.column - 1) % 8 != 0);
      return;
    case 10:
    case 13:
      newline(con);
      return;
    case 11:
      home(con);
      return;
    case 12:
      for (int r = con.top; r <= con.bottom && r < screenRows; ++r)
        blankRow(con, r);
      home(con);
      return;
    case 28:  // right, stopping at column 80
      if (con.column < screenColumns) ++con.column;
      return;
    // Cursor moves take a pending wrap for the column where the cursor is shown (80).
    case 29:  // left, stopping at column 1
      con.column = shownColumn(con) > 1 ? shownColumn(con) - 1 : 1;
      return;
    case 30:  // up, never past the window's top row; never scrolls
      con.column = shownColumn(con);
      if (con.row > con.top) --con.row;
      return;
    case 31:  // down, never past the window's bottom row; never scrolls
      con.column = shownColumn(con);
      if (con.row < con.bottom) ++con.row;
      return;
    default:
      drawGlyph(con, code);
      return;
  }
}

namespace {

// Stores a run of glyphs from the cursor, within its row, and moves the cursor behind them;
// gives how many were stored (up to a control code, unless the run is `plain`).
template <bool plain>
int putRun(Console& con, const char* codes, int count, Byte attribute) {
  Cell* cells = &con.cells[static_cast<size_t>(cellIndex(con.row, con.column))];
  const int written =
      storeGlyphs<plain>(cells, reinterpret_cast<const Byte*>(codes), count, attribute);
  noteWritten(con, con.row, con.column, con.column + written - 1);
  con.column += written;
  return written;
}

// The fit rule: a text that does not fit the rest of the row starts on the next, unless the
// cursor is at the row's start already.
void fitText(Console& con, TextView text) {
  const int room = pendingWrap - con.column;
  if (static_cast<long>(text.size()) > room && con.column != 1) newline(con);
}

}  // namespace

void putText(Console& con, TextView text) {
  const size_t n = text.size();
  size_t i = 0;
  // A control code may beep, never change the colour: one attribute for the whole text.
  const Byte attribute = attributeOf(con);
  while (i < n) {
    const auto code = static_cast<Byte>(text[i]);
    if (code < 32 && isControl(code)) {
      putChar(con, code);
      ++i;
      continue;
    }
    // A run of glyphs, as far as the row goes: stored as drawGlyph would store them one by one.
    if (con.column == pendingWrap) newline(con);
    const size_t room = static_cast<size_t>(pendingWrap - con.column);
    i += static_cast<size_t>(putRun<false>(
        con, text.data() + i, static_cast<int>(n - i < room ? n - i : room), attribute));
  }
}

void startFrom(Console& con, std::span<const Cell, screenRows * screenColumns> cells, int row,
               int column) {
  // The display shows these cells already: they are taken over, not drawn again.
  for (size_t i = 0; i < con.cells.size(); ++i)
    con.cells[i] = cells[i];
  con.row = row < 1 ? 1 : row > screenRows ? screenRows : row;
  con.column = column < 1 ? 1 : column > screenColumns ? screenColumns : column;
  if (con.row == screenRows) {
    scrollWindow(con);
    con.row = con.bottom;
  }
}

void printText(Console& con, TextView text) {
  fitText(con, text);
  putText(con, text);
}

void putPlainText(Console& con, TextView text) {
  const int room = pendingWrap - con.column;
  // Most texts fit the row: one run of glyphs, no code looked at.
  if (static_cast<long>(text.size()) > room || con.column == pendingWrap || text.empty()) {
    putText(con, text);
    return;
  }
  putRun<true>(con, text.data(), static_cast<int>(text.size()), attributeOf(con));
}

void printPlainText(Console& con, TextView text) {
  fitText(con, text);
  putPlainText(con, text);
}

namespace {

// The print window and a row's change marks, put aside while a row is printed on its own.
struct RowState {
  int top, bottom;
  uint8_t from, to;
};
RowState isolateRow(Console& con, int row, int bottom) {
  const auto r = static_cast<size_t>(row - 1);
  const RowState saved{con.top, con.bottom, con.changedFrom[r], con.changedTo[r]};
  con.top = row;
  con.bottom = bottom;
  con.changedFrom[r] = screenColumns + 1;
  con.changedTo[r] = 0;
  return saved;
}
void restoreRow(Console& con, int row, const RowState& saved) {
  con.top = saved.top;
  con.bottom = saved.bottom;
  noteWritten(con, row, saved.from, saved.to);
}

}  // namespace

void printRow(Console& con, int widest, Byte mark, RowPrint print, const void* context) {
  const int row = con.row;
  const auto r = static_cast<size_t>(row - 1);
  const Cell lastCell = cellAt(con, row, screenColumns);
  // On a window of this row alone a wrap only blanks the row, so a text that does not fit
  // leaves the other rows as they were and shows by a mark in the last column.
  RowState saved = isolateRow(con, row, row);
  print(con, context);
  if (con.changedTo[r] < screenColumns) {
    restoreRow(con, row, saved);
    return;
  }
  restoreRow(con, row, saved);

  // Cut: printed again over this row and the next (kept aside), so that a wrap no longer
  // blanks this row before its first characters are read.
  Cell* next = &con.cells[static_cast<size_t>(cellIndex(row + 1, 1))];
  Cell below[screenColumns];
  for (int c = 0; c < screenColumns; ++c)
    below[c] = next[c];
  saved = isolateRow(con, row, row + 1);
  con.row = row;
  con.column = 1;
  print(con, context);
  const int lastWritten = con.changedTo[r];
  restoreRow(con, row, saved);
  char text[screenColumns];
  const Cell* cells = &con.cells[static_cast<size_t>(cellIndex(row, 1))];
  for (int i = 0; i < widest - 1; ++i)
    text[i] = static_cast<char>(i < lastWritten ? cells[i].code : Byte(' '));
  text[widest - 1] = static_cast<char>(mark);
  for (int c = 0; c < screenColumns; ++c)
    next[c] = below[c];
  noteWritten(con, row + 1, 1, screenColumns);
  con.cells[static_cast<size_t>(cellIndex(row, screenColumns))] = lastCell;
  con.row = row;
  con.column = 1;
  printText(con, TextView(text, static_cast<size_t>(widest)));
}

void printLine(Console& con, TextView text) {
  printText(con, text);
  newline(con);
}

void locate(Console& con, int row, int column) {
  const bool rowOk = (row >= con.top && row <= con.bottom) || row == screenRows;
  if (!rowOk || column < 1 || column > screenColumns) {
    raiseError(con, ErrorCode::IllegalFunctionCall);
  }
  con.row = row;
  con.column = column;
}

void setPrintWindow(Console& con, int top, int bottom) {
  if (top < 1 || top > bottom || bottom > screenRows) {
    raiseError(con, ErrorCode::IllegalFunctionCall);
  }
  con.top = top;
  con.bottom = bottom;
  home(con);
}

void resetPrintWindow(Console& con) {
  con.top = 1;
  con.bottom = screenRows;
  home(con);
}

void clearWindow(Console& con) {
  blankRows(con, con.top, con.bottom);
  if (con.bottom < screenRows) blankRow(con, screenRows);
  home(con);
}

void setColor(Console& con, int foreground) {
  if (foreground < 0 || foreground > 31) raiseError(con, ErrorCode::IllegalFunctionCall);
  con.foreground = foreground;
}

int cursorRow(const Console& con) {
  return con.column == pendingWrap ? newlineStep(con).row : con.row;
}

int cursorColumn(const Console& con) {
  return con.column == pendingWrap ? 1 : con.column;
}

void beep(Console& con) {
  showScreen(con);
  con.platform.display.bell();
}

void showScreen(Console& con) {
  for (int r = 1; r <= screenRows; ++r) {
    uint8_t& from = con.changedFrom[static_cast<size_t>(r - 1)];
    uint8_t& to = con.changedTo[static_cast<size_t>(r - 1)];
    if (from <= to) {
      con.platform.display.showCells(r, from, &con.cells[static_cast<size_t>(cellIndex(r, from))],
                                     to - from + 1);
    }
    from = static_cast<uint8_t>(screenColumns + 1);
    to = 0;
  }
  con.platform.display.showCursor(con.row, shownColumn(con));
}

Text readKey(Console& con) {
  showScreen(con);
  Byte reading[2] = {0, 0};
  const int count = con.platform.keyboard.pollKey(reading);
  Text key;
  for (int i = 0; i < count && i < 2; ++i)
    key.push(reading[i]);
  return key;
}

}  // namespace console
