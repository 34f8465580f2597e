#include "driftlog/entry.h"

#include "console/digits.h"
#include "console/field_writer.h"
#include "console/format.h"
#include "console/screen.h"
#include "console/text.h"

namespace driftlog {

using console::Byte;
using console::Console;
using console::Text;
using console::TextView;
using console::Value;

namespace {

constexpr TextView markerLead = "  ";
constexpr TextView startMarker = " Start of file ";
constexpr TextView endMarker = " End of file ";
constexpr TextView initCorrections = " Initialize corrections: ";
constexpr console::Template initTemplate{"Warm= +#####.##,  Cool=+#####.##"};
constexpr console::Template startedVersionTemplate{" Started Driftfix v##.##;           "};
constexpr TextView startedText = " Started;                           ";
constexpr console::Template coolAdjustTemplate{"Cool adjust=  +###.##"};
constexpr console::Template warmAdjustTemplate{"Warm adjust=  +###.##"};
constexpr console::Template inactivityTemplate{"Driftfix was inactive for ###.## hour"};
constexpr TextView continuationIndent = "                       ";
constexpr TextView timeSetLead = "=";
constexpr TextView timeSetText = "Time set by ";
constexpr console::Template errorTemplate{"; Error=+#####.##"};
constexpr console::Template percentageTemplate{"###% warm; "};
constexpr console::Template correctionsTemplate{"Corrections: Warm= +#####.##,  Cool=+#####.##"};
constexpr TextView dateSetText = " Date set by ";
constexpr console::Template dateSetTemplate{"; Driftfix v##.##, SN"};
constexpr console::Template normalizeTemplate{" Routine normalizing CMOS adjust= +##.##"};
constexpr TextView killedText = " Killed.";
constexpr TextView disabledText = " All Driftfix functions disabled.";
constexpr TextView enabledText = " All Driftfix functions enabled.";

// The "Corrections unchanged." message of each time-set code, by setCodeIndex.
constexpr TextView unchangedMessages[] = {
    "Learning is disabled. Corrections unchanged.",
    "First time set. Corrections unchanged.",
    "Driftfix /TD in effect. Corrections unchanged.",
    "Adjustment too large. Corrections unchanged.",
    "Windows\xF8 in 386 Enhanced mode. Corrections unchanged.",
    "First set after Windows\xF8 set. Corrections unchanged.",
};
static_assert(sizeof unchangedMessages / sizeof unchangedMessages[0] == setCodeCount);
static_assert(setCodeIndex(static_cast<int16_t>(TimeSetCode::LearningDisabled)) == 0 &&
              setCodeIndex(static_cast<int16_t>(TimeSetCode::FirstSetAfterWindows)) == 5);

static_assert(continuationIndent.size() == 23 && startedText.size() == 36 &&
              startedVersionTemplate.text.size() == 36);
// Every template of the entries is taken apart when the program is compiled.
static_assert(initTemplate.parts.fits && startedVersionTemplate.parts.fits &&
              coolAdjustTemplate.parts.fits && warmAdjustTemplate.parts.fits &&
              inactivityTemplate.parts.fits && errorTemplate.parts.fits &&
              percentageTemplate.parts.fits && correctionsTemplate.parts.fits &&
              dateSetTemplate.parts.fits && normalizeTemplate.parts.fits);

void printCode(Console& con, int code) {
  console::printText(con, console::charText(con, code));
}

// A row's pieces on the console: the screen's rows, and rows that need the console's own
// rules (one that runs past column 79).
struct ScreenRow {
  Console& con;
  void text(TextView t) { console::printPlainText(con, t); }
  void stamp(const LogRecord& r) { printTimestamp(con, r); }
  template <typename... V>
  void fields(const console::Template& t, V... values) {
    console::printTemplate(con, t, values...);
  }
  Text padded(int32_t n, int count) { return console::padDigits(con, n, count); }
};

// A row's pieces gathered as the codes that the console would store for them in its cells from
// the row's first one, without it: a text that the fit rule moves to the next row leaves the
// rest of its row blank, and a template's characters run on into the next row as they wrap.
// `fits` turns false, and nothing more is gathered, when a row outgrows the gathered codes or a
// template takes a text: the console must then make it.
struct CodeRow {
  static constexpr int capacity = 4 * console::screenColumns;
  explicit CodeRow(Console& scratch) : con(scratch) {}
  Console& con;  // for padDigits' errors, which no row meets
  char codes[capacity];
  int length = 0;
  bool fits = true;

  bool room(size_t count) {
    fits = fits && length + static_cast<int>(count) <= capacity;
    return fits;
  }
  void put(const char* from, size_t count) {
    if (!room(count)) return;
    __builtin_memcpy(codes + length, from, count);
    length += static_cast<int>(count);
  }
  // printPlainText: the fit rule, then the codes.
  void text(TextView t) {
    const int column = length % console::screenColumns + 1;
    if (column != 1 && static_cast<int>(t.size()) > console::screenColumns + 1 - column) {
      const int blanks = console::screenColumns + 1 - column;
      if (!room(static_cast<size_t>(blanks))) return;
      __builtin_memset(codes + length, ' ', static_cast<size_t>(blanks));
      length += blanks;
    }
    put(t.data(), t.size());
  }
  // printTimestamp: the codes, with no fit rule.
  void stamp(const LogRecord& r) {
    char text[timestampLongest];
    put(text, static_cast<size_t>(timestampText(text, r)));
  }
  // printTemplate: the codes, with no fit rule.
  template <typename... V>
  void fields(const console::Template& t, V... values) {
    const console::templates::TemplateParts& parts = t.parts;
    int k = 0;
    for (const Value& v : {values...}) {
      if (!parts.fits || !parts.field[k].numeric || v.kind == Value::Kind::Text) {
        fits = false;
        return;
      }
      if (k == 0) put(parts.literal(0).data(), parts.literal(0).size());
      char number[console::templates::numberTextLongest];
      put(number,
          static_cast<size_t>(console::templates::numberText(number, parts.field[k].number, v)));
      ++k;
      put(parts.literal(k).data(), parts.literal(k).size());
      if (k == parts.fields) k = 0;
    }
  }
  Text padded(int32_t n, int count) { return console::padDigits(con, n, count); }
};

// The start of a record entry's first row, its time stamp and the plain text behind it, put
// together and printed at once: at most 65 columns from column 1, so the fit rule would move
// none of its pieces.
class RowStart {
 public:
  explicit RowStart(const LogRecord& r) : length_(timestampText(text_, r)) {}
  RowStart& add(TextView piece) {
    __builtin_memcpy(text_ + length_, piece.data(), piece.size());
    length_ += static_cast<int>(piece.size());
    return *this;
  }
  // The program name between double quotes, as putCleanName gives it.
  RowStart& addQuotedName(const LogRecord& r) {
    text_[length_++] = '"';
    putCleanName(text_ + length_, r);
    length_ += 8;
    text_[length_++] = '"';
    return *this;
  }
  template <class Out>
  void print(Out& out) const {
    out.text(TextView(text_, static_cast<size_t>(length_)));
  }

 private:
  char text_[80];
  int length_;
};

// The rows of the record entries.
enum class Row : uint8_t {
  InitCorrections,
  StartCool,
  StartWarm,
  Inactivity,
  TimeSetFirst,
  TimeSetSecond,
  DateSet,
  Normalize,
  Killed,
  Disabled,
  Enabled,
  Timestamp,
};

template <class Out>
void startedHead(Out& out, const LogRecord& r) {
  if (showsVersion(r)) {
    out.stamp(r);
    out.fields(startedVersionTemplate, correctionValue(r.valueA));
  } else {
    RowStart(r).add(startedText).print(out);
  }
}

template <class Out>
void inactivityRow(Out& out, int16_t c) {
  out.text(continuationIndent);
  out.fields(inactivityTemplate, inactivityValue(c));
  if (c == 0 || c > 180) out.text("s");
  out.text(".");
}

template <class Out>
void timeSetFirstRow(Out& out, const LogRecord& r) {
  const ClockParts was = clockWasParts(r);
  // What the old-time template writes with the two digits of each part, put together at once:
  // every part is a whole number well inside 16 bits (hh at most 5966 from zero, the others
  // within a few units of their ranges).
  char wasText[] = "; Was hh:mm:ss.cc";
  const int32_t parts[] = {was.hh, was.mm, was.ss, was.cc};
  for (int k = 0; k < 4; ++k)
    console::putTwoDigits(wasText + 6 + 3 * k, static_cast<int16_t>(parts[k]));
  RowStart(r)
      .add(timeSetLead)
      .add(timeSetText)
      .addQuotedName(r)
      .add(TextView(wasText, sizeof wasText - 1))
      .print(out);
  out.fields(errorTemplate, timeSetErrorValue(r));
}

template <class Out>
void timeSetSecondRow(Out& out, const LogRecord& r) {
  out.text(continuationIndent);
  if (isSetCode(r.valueC)) {
    out.text(unchangedMessages[setCodeIndex(r.valueC)]);
    return;
  }
  out.fields(percentageTemplate, Value::int16(r.valueC));
  out.fields(correctionsTemplate, correctionValue(r.valueB), correctionValue(r.valueA));
}

template <class Out>
void dateSetRow(Out& out, const LogRecord& r) {
  RowStart(r).add(dateSetText).addQuotedName(r).print(out);
  if (showsSerial(r)) {
    out.fields(dateSetTemplate, correctionValue(r.valueA));
    out.text(console::decimalText(r.valueB));
    out.text(out.padded(r.valueC, 5));
  }
  out.text(".");
}

// Prints a row of a record entry from column 1, without a line end.
template <class Out>
void printRowOf(Out& out, Row row, const LogRecord& r) {
  switch (row) {
    case Row::InitCorrections:
      RowStart(r).add(initCorrections).print(out);
      out.fields(initTemplate, correctionValue(r.valueA), amountValue(r.longValue));
      return;
    case Row::StartCool:
      startedHead(out, r);
      out.fields(coolAdjustTemplate, amountValue(r.longValue));
      return;
    case Row::StartWarm:
      startedHead(out, r);
      out.fields(warmAdjustTemplate, amountValue(r.longValue));
      return;
    case Row::Inactivity:
      inactivityRow(out, r.valueC);
      return;
    case Row::TimeSetFirst:
      timeSetFirstRow(out, r);
      return;
    case Row::TimeSetSecond:
      timeSetSecondRow(out, r);
      return;
    case Row::DateSet:
      dateSetRow(out, r);
      return;
    case Row::Normalize:
      out.stamp(r);
      out.fields(normalizeTemplate, amountValue(r.longValue));
      return;
    case Row::Killed:
      RowStart(r).add(killedText).print(out);
      return;
    case Row::Disabled:
      RowStart(r).add(disabledText).print(out);
      return;
    case Row::Enabled:
      RowStart(r).add(enabledText).print(out);
      return;
    case Row::Timestamp:
      out.stamp(r);
      return;
  }
}

// Formats a row on `scratch` from its first cell and gives its length: the row is every cell
// from there to the cursor (a row wider than the screen has wrapped onto the rows below it, and
// stands whole in the cells).
int formatRow(Console& scratch, const LogRecord& record, Row row) {
  // A text that the fit rule moves to the next row skips cells, which must not show what an
  // earlier row left in them.
  const int previous = console::cellIndex(scratch.row, scratch.column);
  console::Cell* cells = scratch.cells.data();
  // Four cells a store.
  constexpr console::Cell blanks[4] = {};
  int i = 0;
  for (; i + 4 <= previous; i += 4)
    __builtin_memcpy(cells + i, blanks, sizeof blanks);
  for (; i < previous; ++i)
    cells[i] = console::Cell{};
  console::resetPrintWindow(scratch);
  ScreenRow out{scratch};
  printRowOf(out, row, record);
  return console::cellIndex(scratch.row, scratch.column);
}

// One row of a record entry and its record, for console::printRow.
struct RowJob {
  Row row;
  const LogRecord& record;
};

// Prints one row of a record entry from column 1, without a line end, straight into the
// console's cells; one that would run past column 79 is shown cut, so it cannot wrap into the
// next row or scroll the page.
void showRow(Console& con, const LogRecord& record, Row row) {
  const RowJob job{row, record};
  console::printRow(
      con, widestRow, clipMark,
      [](Console& c, const void* context) {
        const auto& j = *static_cast<const RowJob*>(context);
        ScreenRow out{c};
        printRowOf(out, j.row, j.record);
      },
      &job);
}

// How each record kind (and start-up variant) shows: its height and its rows. Between two rows
// stands a line end. (A time set's first row always fills 79 columns, so its second row, which
// begins with the 23-blank indent, reaches the next row by the fit rule alone: the same place.)
struct EntryLayout {
  int16_t height;
  Row rows[2];
};

// By EntryKind.
constexpr EntryLayout entryLayouts[] = {
    {1, {Row::InitCorrections}},                   // InitCorrections
    {2, {Row::StartCool, Row::Inactivity}},        // StartCool
    {2, {Row::StartWarm, Row::Inactivity}},        // StartWarm
    {0, {}},                                       // Startup: invisible
    {2, {Row::TimeSetFirst, Row::TimeSetSecond}},  // TimeSet
    {1, {Row::DateSet}},                           // DateSet
    {1, {Row::Normalize}},                         // CmosNormalize
    {1, {Row::Killed}},                            // Killed
    {1, {Row::Disabled}},                          // Disabled
    {2, {Row::Enabled, Row::Inactivity}},          // Enabled
    {1, {Row::Timestamp}},                         // Unknown: its time stamp only
};
static_assert(sizeof entryLayouts / sizeof entryLayouts[0] == entryKindCount);
// The kinds with inactivity show it in their second row.
static_assert([] {
  for (int k = 0; k < entryKindCount; ++k) {
    const EntryLayout& layout = entryLayouts[k];
    if (hasInactivity(static_cast<EntryKind>(k)) !=
        (layout.height == 2 && layout.rows[1] == Row::Inactivity))
      return false;
  }
  return true;
}());

const EntryLayout& layoutOf(const LogRecord& r) {
  return entryLayouts[static_cast<int>(entryKindOf(r))];
}

void drawStartMarker(Console& con, EntryWindow& w) {
  placeEntry(con, w, 2);
  console::printPlainText(con, markerLead);
  printCode(con, 25);
  printCode(con, 25);
  console::printPlainText(con, startMarker);
  printCode(con, 25);
  console::printLine(con, console::charText(con, 25));
}

void drawEndMarker(Console& con, EntryWindow& w) {
  placeEntry(con, w, 2);
  console::printLine(con, "");
  console::printPlainText(con, markerLead);
  printCode(con, 24);
  printCode(con, 24);
  console::printPlainText(con, endMarker);
  printCode(con, 24);
  printCode(con, 24);
}

}  // namespace

void printTimestamp(Console& con, const LogRecord& r) {
  char text[timestampLongest];
  console::putPlainText(con, TextView(text, static_cast<size_t>(timestampText(text, r))));
}

namespace {

// The two digits of 0..99 from the table.
[[gnu::always_inline]] inline void putPair(char* at, int v) {
  __builtin_memcpy(at, console::digitPairs + 2 * v, 2);
}

}  // namespace

int timestampText(char* text, const LogRecord& r) {
  // A real time stamp (every part in 0..99, the year of four digits): each part's two digits
  // from the table. One branch for all of them, so random parts cost no more than real ones.
  const auto twoDigit = [](int16_t v) { return static_cast<uint16_t>(v) < 100; };
  if (static_cast<uint16_t>(r.year - 1000) < 9000 &&
      twoDigit(r.month) & twoDigit(r.day) & twoDigit(r.hour) & twoDigit(r.minute) &
          twoDigit(r.second) & twoDigit(r.hundredths)) {
    const auto pair = [text](int at, int16_t v) { putPair(text + at, v); };
    pair(0, static_cast<int16_t>(r.year / 100));
    pair(2, static_cast<int16_t>(r.year % 100));
    text[4] = '/';
    pair(5, r.month);
    text[7] = '/';
    pair(8, r.day);
    text[10] = ' ';
    pair(11, r.hour);
    text[13] = ':';
    pair(14, r.minute);
    text[16] = ':';
    pair(17, r.second);
    text[19] = '.';
    pair(20, r.hundredths);
    return 22;
  }
  // What the two templates write, put together at once: the year as the date template's
  // "####" writes a 16-bit integer, and each part's two digits in its two-character field.
  const bool negative = r.year < 0;
  unsigned year = negative ? 0u - static_cast<unsigned>(r.year) : static_cast<unsigned>(r.year);
  char digits[6];
  char* const end = digits + sizeof digits;
  char* first = end;
  while (year >= 100) {
    first -= 2;
    putPair(first, static_cast<int>(year % 100));
    year /= 100;
  }
  first -= 2;
  putPair(first, static_cast<int>(year));
  if (year < 10) ++first;
  const int count = static_cast<int>(end - first);
  const int width = count + (negative ? 1 : 0);
  int length = 0;
  if (width > 4) text[length++] = '%';
  for (int i = width; i < 4; ++i)
    text[length++] = ' ';
  if (negative) text[length++] = '-';
  for (int i = 0; i < count; ++i)
    text[length++] = first[i];
  const int16_t parts[] = {r.month, r.day, r.hour, r.minute, r.second, r.hundredths};
  constexpr char before[] = "// ::.";
  for (int k = 0; k < 6; ++k) {
    text[length++] = before[k];
    console::putTwoDigits(text + length, parts[k]);
    length += 2;
  }
  return length;
}

void putCleanName(char* at, const LogRecord& r) {
  for (int i = putNameCodes(at, r); i < 8; ++i)
    at[i] = '_';
}

void drawEntry(Console& con, LogViewer& viewer, int64_t n) {
  EntryWindow& w = viewer.window;
  if (n == w.firstIndex) {
    drawStartMarker(con, w);
    return;
  }
  if (n == w.lastIndex) {
    drawEndMarker(con, w);
    return;
  }
  readPageRecord(con, viewer.block, n, w.direction, w.recordCount, viewer.record);
  const EntryLayout& layout = layoutOf(viewer.record);
  if (layout.height == 0) return;
  placeEntry(con, w, layout.height);
  showRow(con, viewer.record, layout.rows[0]);
  if (layout.height == 2) {
    console::printLine(con, "");
    showRow(con, viewer.record, layout.rows[1]);
  }
}

void entryText(Console& scratch, const LogRecord& record, RowSink sink, void* context) {
  const EntryLayout& layout = layoutOf(record);
  for (int i = 0; i < layout.height; ++i) {
    // Gathered as codes, or on the console where a row outgrows them.
    CodeRow row(scratch);
    printRowOf(row, layout.rows[i], record);
    if (row.fits) {
      int length = row.length;
      while (length > 0 && row.codes[length - 1] == ' ')
        --length;
      sink(context, TextView(row.codes, static_cast<size_t>(length)));
      continue;
    }
    const int end = formatRow(scratch, record, layout.rows[i]);
    const console::Cell* cells = scratch.cells.data();
    int length = end;
    while (length > 0 && cells[length - 1].code == ' ')
      --length;
    char codes[console::screenRows * console::screenColumns];
    for (int k = 0; k < length; ++k)
      codes[k] = static_cast<char>(cells[k].code);
    sink(context, TextView(codes, static_cast<size_t>(length)));
  }
}

}  // namespace driftlog
