// driftlog --csv.
#include <array>
#include <charconv>
#include <cstring>

#include "console/digits.h"
#include "console/field_writer.h"
#include "console/format.h"
#include "driftlog/entry.h"
#include "driftlog/log_record.h"
#include "platform/hosted/batch/batch.h"
#include "platform/hosted/batch/drift.h"
#include "platform/hosted/batch/log_records.h"
#include "platform/hosted/text/cp437.h"
#include "platform/hosted/text/output.h"

namespace hosted {

namespace {

using console::Value;
using driftlog::LogRecord;

constexpr std::string_view header =
    "record,time,kind,program,clock_was,error_s,set_code,warm_percent,warm_correction,"
    "cool_correction,adjust,inactive_hours,version,serial,raw\r\n";

// The columns behind the kind, in their order.
enum Column {
  Program = 3,
  ClockWas,
  Error,
  SetCode,
  WarmPercent,
  WarmCorrection,
  CoolCorrection,
  Adjust,
  InactiveHours,
  Version,
  Serial,
  Raw,
};

// The field that the CSV's numbers are formatted in (as the drift analysis formats its own):
// wider than any number of a record, so none overflows it; its fill blanks are left out.
constexpr console::Template numberField{"####################.##"};
static_assert(numberField.parts.fits && numberField.parts.field[0].numeric);
// The same for the exact values of the entries, which never take more than 8 integer digits and
// a sign: without the fill that is left out, their text is the one of the wide field.
constexpr console::Template exactField{"#########.##"};
static_assert(exactField.parts.fits && exactField.parts.field[0].numeric);

// Two hexadecimal digits for each byte value.
constexpr auto hexPairs = [] {
  std::array<char, 512> pairs{};
  constexpr char hex[] = "0123456789abcdef";
  for (int b = 0; b < 256; ++b) {
    pairs[static_cast<size_t>(2 * b)] = hex[b >> 4];
    pairs[static_cast<size_t>(2 * b + 1)] = hex[b & 15];
  }
  return pairs;
}();

// Writes a row's fields left to right; a column that is skipped stays empty.
class RowWriter {
 public:
  explicit RowWriter(char* out) : out_(out) {}

  // Starts the field of `column`, after the empty ones before it.
  RowWriter& at(Column column) {
    while (column_ < column) {
      *out_++ = ',';
      ++column_;
    }
    return *this;
  }
  void text(std::string_view t) {
    for (char c : t)
      *out_++ = c;
  }
  void number(Value v) { out_ = putNumber(out_, v); }
  // A number in the CSV's field, straight from its digits (the exact values of the entries
  // and reals alike), its fill left out.
  void field(Value v) {
    char text[console::templates::numberTextLongest];
    const bool exact =
        v.kind == Value::Kind::SingleHundredths || v.kind == Value::Kind::DoubleHundredths;
    const int n = console::templates::numberText(
        text, (exact ? exactField : numberField).parts.field[0].number, v);
    for (int i = 0; i < n; ++i) {
      if (text[i] != ' ') *out_++ = text[i];
    }
  }
  void single(int16_t v) { field(driftlog::correctionValue(v)); }
  void inactivity(int16_t c) { field(driftlog::inactivityValue(c)); }
  void real(int32_t v) { field(driftlog::amountValue(v)); }
  // The last two characters of the text of part + 100, as the entry's "Was" shows them.
  void twoDigits(int32_t part) {
    console::lastTwoOfSum(out_, part);
    out_ += 2;
  }
  // The last five characters of the text of v + 100000, as the entry's serial number shows
  // them: for a 16-bit v the sum has five or six digits, so they are its last five.
  void fiveDigits(int16_t v) {
    int32_t rest = (static_cast<int32_t>(v) + 100000) % 100000;
    for (int32_t place = 10000; place > 0; place /= 10) {
      *out_++ = static_cast<char>('0' + rest / place);
      rest %= place;
    }
  }
  // 0..99 from the table.
  void pair(int value) {
    std::memcpy(out_, console::digitPairs + 2 * value, 2);
    out_ += 2;
  }
  void count(int64_t n) { out_ = std::to_chars(out_, out_ + 24, n).ptr; }

  // The name as RFC 4180 writes it: quoted, its quotes doubled, when it holds a comma or a
  // quote (CR and LF, being control bytes, are "_" by then).
  void program(const LogRecord& r) {
    char codes[8];
    const std::string_view name(codes, static_cast<size_t>(driftlog::putNameCodes(codes, r)));
    if (name.find_first_of(",\"") == std::string_view::npos) {
      out_ = putUtf8(out_, name);
      return;
    }
    *out_++ = '"';
    for (char c : name) {
      if (c == '"') *out_++ = '"';
      out_ = putUtf8(out_, std::string_view(&c, 1));
    }
    *out_++ = '"';
  }

  void raw(driftlog::RecordBytes bytes) {
    for (console::Byte b : bytes) {
      std::memcpy(out_, hexPairs.data() + 2 * b, 2);
      out_ += 2;
    }
    *out_++ = '\r';
    *out_++ = '\n';
  }

  char* end() const { return out_; }

 private:
  char* out_;
  int column_ = 2;
};

// "1993-05-17T14:03:22.45" from the record's own parts, or nothing when they are no real time.
void putTime(RowWriter& w, const LogRecord& r) {
  if (!timeOf(r)) return;
  // Every part is in its range here: the year 1..9999, the others below 100.
  w.pair(r.year / 100);
  w.pair(r.year % 100);
  w.text("-");
  w.pair(r.month);
  w.text("-");
  w.pair(r.day);
  w.text("T");
  w.pair(r.hour);
  w.text(":");
  w.pair(r.minute);
  w.text(":");
  w.pair(r.second);
  w.text(".");
  w.pair(r.hundredths);
}

void putFields(RowWriter& w, const LogRecord& r, driftlog::EntryKind kind) {
  switch (kind) {
    case driftlog::EntryKind::InitCorrections:
      w.at(WarmCorrection).single(r.valueA);
      w.at(CoolCorrection).real(r.longValue);
      break;
    case driftlog::EntryKind::StartCool:
    case driftlog::EntryKind::StartWarm:
    case driftlog::EntryKind::CmosNormalize:
      w.at(Adjust).real(r.longValue);
      break;
    case driftlog::EntryKind::TimeSet: {
      w.at(Program).program(r);
      const driftlog::ClockParts was = driftlog::clockWasParts(r);
      w.at(ClockWas).twoDigits(was.hh);
      w.text(":");
      w.twoDigits(was.mm);
      w.text(":");
      w.twoDigits(was.ss);
      w.text(".");
      w.twoDigits(was.cc);
      w.at(Error).field(driftlog::timeSetErrorValue(r));
      // A coded set carries the corrections too; they stayed as they were.
      if (const char* code = driftlog::setCodeName(r.valueC)) {
        w.at(SetCode).text(code);
      } else {
        w.at(WarmPercent).number(Value::int16(r.valueC));
      }
      w.at(WarmCorrection).single(r.valueB);
      w.at(CoolCorrection).single(r.valueA);
      break;
    }
    case driftlog::EntryKind::DateSet:
      w.at(Program).program(r);
      break;
    default:
      break;
  }
  if (driftlog::hasInactivity(kind)) w.at(InactiveHours).inactivity(r.valueC);
  if (driftlog::isStarted(kind) && driftlog::showsVersion(r)) w.at(Version).single(r.valueA);
  if (kind == driftlog::EntryKind::DateSet && driftlog::showsSerial(r)) {
    w.at(Version).single(r.valueA);
    w.at(Serial).number(Value::int16(r.valueB));
    w.fiveDigits(r.valueC);
  }
}

}  // namespace

char* putCsvRow(int64_t number, driftlog::RecordBytes bytes, char* out) {
  const LogRecord r = driftlog::decodeRecord(bytes);
  const driftlog::EntryKind kind = driftlog::entryKindOf(r);
  RowWriter w(out);
  w.count(number);
  w.text(",");
  putTime(w, r);
  w.text(",");
  w.text(driftlog::entryKindName(kind));
  putFields(w, r, kind);
  w.at(Raw).raw(bytes);
  return w.end();
}

int writeLogCsv(std::FILE* out) {
  LogRecords log;
  if (!log.open()) return 1;
  OutputBuffer buffer(out, csvRowRoom);
  buffer.append(header);
  const bool read = log.forEach([&](int64_t number, driftlog::RecordBytes bytes) {
    buffer.commit(putCsvRow(number, bytes, buffer.reserve(csvRowRoom)));
    return !buffer.failed();
  });
  return buffer.finish(read, "CSV");
}

}  // namespace hosted
