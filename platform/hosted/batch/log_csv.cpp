// driftlog --csv.
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "console/format.h"
#include "driftlog/entry.h"
#include "driftlog/log_record.h"
#include "platform/hosted/batch/batch.h"
#include "platform/hosted/batch/drift.h"
#include "platform/hosted/batch/log_records.h"
#include "platform/hosted/batch/output.h"
#include "platform/hosted/terminal/cp437.h"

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

// The texts of the numbers that one 16-bit field gives, each formatted on its first use: a log
// repeats few of them, and formatting a real costs more than all the rest of a row.
class FieldTexts {
 public:
  using Make = Value (*)(int16_t);
  explicit FieldTexts(Make make) : make_(make), entries_(65536) {}

  char* put(char* out, console::Console& con, int16_t v) {
    Entry& e = entries_[static_cast<uint16_t>(v)];
    if (e.length == 0) {
      char text[32];
      const char* end = putNumber(text, con, make_(v));
      e.length = static_cast<uint8_t>(end - text);
      std::memcpy(e.text, text, e.length);
    }
    std::memcpy(out, e.text, e.length);
    return out + e.length;
  }

 private:
  // Every text holds at least "0.00", so a length of 0 marks one not made yet.
  struct Entry {
    uint8_t length = 0;
    char text[15];
  };
  Make make_;
  std::vector<Entry> entries_;
};

Value hundredths(int16_t v) {
  return Value::singleValue(driftlog::quotient100(v));
}
Value hours(int16_t c) {
  return Value::singleValue(driftlog::inactivityHours(c));
}

// Writes a row's fields left to right; a column that is skipped stays empty.
class RowWriter {
 public:
  RowWriter(char* out, console::Console& con) : out_(out), con_(con) {}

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
  void number(Value v) { out_ = putNumber(out_, con_, v); }
  void single(int16_t v) {
    static FieldTexts texts(hundredths);
    out_ = texts.put(out_, con_, v);
  }
  void inactivity(int16_t c) {
    static FieldTexts texts(hours);
    out_ = texts.put(out_, con_, c);
  }
  void real(int32_t v) { number(Value::doubleValue(driftlog::quotient100(v))); }
  void twoDigits(float part) { text(console::twoDigits(con_, static_cast<int32_t>(part))); }
  void digits(int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
      out_[i] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    out_ += width;
  }
  void count(int64_t n) { out_ = std::to_chars(out_, out_ + 24, n).ptr; }

  // The name as RFC 4180 writes it: quoted, its quotes doubled, when it holds a comma or a
  // quote (CR and LF, being control bytes, are "_" by then).
  void program(const LogRecord& r) {
    char codes[8];
    int n = 0;
    for (console::Byte c : r.programName) {
      if (c == 0) break;
      codes[n++] = static_cast<char>(c < 32 ? '_' : c);
    }
    const std::string_view name(codes, static_cast<size_t>(n));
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
    static constexpr char hex[] = "0123456789abcdef";
    for (console::Byte b : bytes) {
      *out_++ = hex[b >> 4];
      *out_++ = hex[b & 15];
    }
    *out_++ = '\r';
    *out_++ = '\n';
  }

  char* end() const { return out_; }
  console::Console& console() { return con_; }

 private:
  char* out_;
  console::Console& con_;
  int column_ = 2;
};

// "1993-05-17T14:03:22.45" from the record's own parts, or nothing when they are no real time.
void putTime(RowWriter& w, const LogRecord& r) {
  if (!timeOf(r)) return;
  w.digits(r.year, 4);
  w.text("-");
  w.digits(r.month, 2);
  w.text("-");
  w.digits(r.day, 2);
  w.text("T");
  w.digits(r.hour, 2);
  w.text(":");
  w.digits(r.minute, 2);
  w.text(":");
  w.digits(r.second, 2);
  w.text(".");
  w.digits(r.hundredths, 2);
}

void putFields(RowWriter& w, const LogRecord& r, Kind kind) {
  switch (kind) {
    case Kind::InitCorrections:
      w.at(WarmCorrection).single(r.valueA);
      w.at(CoolCorrection).real(r.longValue);
      break;
    case Kind::StartCool:
    case Kind::StartWarm:
      w.at(Adjust).real(r.longValue);
      w.at(InactiveHours).inactivity(r.valueC);
      // The entry names the version only for these values.
      if (r.valueA > 200 || r.valueA < -200) w.at(Version).single(r.valueA);
      break;
    case Kind::Enabled:
      w.at(InactiveHours).inactivity(r.valueC);
      break;
    case Kind::CmosNormalize:
      w.at(Adjust).real(r.longValue);
      break;
    case Kind::TimeSet: {
      w.at(Program).program(r);
      const driftlog::ClockWas was = driftlog::clockWas(r);
      w.at(ClockWas).twoDigits(was.hh);
      w.text(":");
      w.twoDigits(was.mm);
      w.text(":");
      w.twoDigits(was.ss);
      w.text(".");
      w.twoDigits(was.cc);
      w.at(Error).number(Value::singleValue(driftlog::timeSetError(r)));
      // A coded set carries the corrections too; they stayed as they were.
      if (const char* code = setCodeName(r.valueC)) {
        w.at(SetCode).text(code);
      } else {
        w.at(WarmPercent).number(Value::int16(r.valueC));
      }
      w.at(WarmCorrection).single(r.valueB);
      w.at(CoolCorrection).single(r.valueA);
      break;
    }
    case Kind::DateSet:
      w.at(Program).program(r);
      if (r.valueA != 0 && r.valueC != 0) {
        w.at(Version).single(r.valueA);
        w.at(Serial).number(Value::int16(r.valueB));
        w.text(console::padDigits(w.console(), r.valueC, 5));
      }
      break;
    default:
      break;
  }
}

}  // namespace

char* putCsvRow(console::Console& con, int64_t number, driftlog::RecordBytes bytes, char* out) {
  const LogRecord r = driftlog::decodeRecord(bytes);
  const Kind kind = kindOf(r);
  RowWriter w(out, con);
  w.count(number);
  w.text(",");
  putTime(w, r);
  w.text(",");
  w.text(kindName(kind));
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
    buffer.commit(putCsvRow(log.console(), number, bytes, buffer.reserve(csvRowRoom)));
    return !buffer.failed();
  });
  return buffer.finish(read, "CSV");
}

}  // namespace hosted
