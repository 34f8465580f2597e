// driftlog --csv.
#include <charconv>
#include <string>

#include "console/format.h"
#include "driftlog/entry.h"
#include "driftlog/log_record.h"
#include "platform/hosted/batch/batch.h"
#include "platform/hosted/batch/drift.h"
#include "platform/hosted/batch/log_records.h"
#include "platform/hosted/batch/output.h"

namespace hosted {

namespace {

using console::Value;
using driftlog::LogRecord;

constexpr std::string_view header =
    "record,time,kind,program,clock_was,error_s,set_code,warm_percent,warm_correction,"
    "cool_correction,adjust,inactive_hours,version,serial,raw\r\n";

// The columns of one row, each empty unless the record's kind gives it.
struct Row {
  std::string program, clockWas, error, setCode, warmPercent, warmCorrection, coolCorrection,
      adjust, inactiveHours, version, serial;
};

void putDigits(std::string& out, int value, int width) {
  char digits[8];
  for (int i = width - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(digits, static_cast<size_t>(width));
}

// "1993-05-17T14:03:22.45" from the record's own parts, or nothing when they are no real time.
void putTime(std::string& out, const LogRecord& r) {
  if (!timeOf(r)) return;
  putDigits(out, r.year, 4);
  out.push_back('-');
  putDigits(out, r.month, 2);
  out.push_back('-');
  putDigits(out, r.day, 2);
  out.push_back('T');
  putDigits(out, r.hour, 2);
  out.push_back(':');
  putDigits(out, r.minute, 2);
  out.push_back(':');
  putDigits(out, r.second, 2);
  out.push_back('.');
  putDigits(out, r.hundredths, 2);
}

// A field as RFC 4180 writes it: quoted, its quotes doubled, when it holds a comma, a quote, CR
// or LF.
void putField(std::string& out, const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    out += field;
    return;
  }
  out.push_back('"');
  for (char c : field) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void fillRow(console::Console& con, const LogRecord& r, Kind kind, Row& row) {
  const auto single = [&](int16_t v) {
    return numberText(con, Value::singleValue(driftlog::quotient100(v)));
  };
  const auto real = [&](int32_t v) {
    return numberText(con, Value::doubleValue(driftlog::quotient100(v)));
  };
  switch (kind) {
    case Kind::InitCorrections:
      row.warmCorrection = single(r.valueA);
      row.coolCorrection = real(r.longValue);
      break;
    case Kind::StartCool:
    case Kind::StartWarm:
      row.adjust = real(r.longValue);
      row.inactiveHours = numberText(con, Value::singleValue(driftlog::inactivityHours(r.valueC)));
      // The entry names the version only for these values.
      if (r.valueA > 200 || r.valueA < -200) row.version = single(r.valueA);
      break;
    case Kind::Enabled:
      row.inactiveHours = numberText(con, Value::singleValue(driftlog::inactivityHours(r.valueC)));
      break;
    case Kind::CmosNormalize:
      row.adjust = real(r.longValue);
      break;
    case Kind::TimeSet: {
      row.program = programText(r);
      const driftlog::ClockWas was = driftlog::clockWas(r);
      for (float part : {was.hh, was.mm, was.ss, was.cc}) {
        if (!row.clockWas.empty()) row.clockWas.push_back(row.clockWas.size() == 8 ? '.' : ':');
        row.clockWas += console::twoDigits(con, static_cast<int32_t>(part)).view();
      }
      row.error = numberText(con, Value::singleValue(driftlog::timeSetError(r)));
      if (const char* code = setCodeName(r.valueC)) {
        row.setCode = code;
      } else {
        row.warmPercent = numberText(con, Value::int16(r.valueC));
        row.warmCorrection = single(r.valueB);
        row.coolCorrection = single(r.valueA);
      }
      break;
    }
    case Kind::DateSet:
      row.program = programText(r);
      if (r.valueA != 0 && r.valueC != 0) {
        row.version = single(r.valueA);
        row.serial = numberText(con, Value::int16(r.valueB));
        row.serial += console::padDigits(con, r.valueC, 5).view();
      }
      break;
    default:
      break;
  }
}

}  // namespace

void csvRow(console::Console& con, int64_t number, driftlog::RecordBytes bytes, std::string& out) {
  const LogRecord r = driftlog::decodeRecord(bytes);
  const Kind kind = kindOf(r);
  Row row;
  fillRow(con, r, kind, row);
  char digits[24];
  out.append(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr -
                                         digits));
  out.push_back(',');
  putTime(out, r);
  out.push_back(',');
  out += kindName(kind);
  for (const std::string* field : {&row.program, &row.clockWas, &row.error, &row.setCode,
                                   &row.warmPercent, &row.warmCorrection, &row.coolCorrection,
                                   &row.adjust, &row.inactiveHours, &row.version, &row.serial}) {
    out.push_back(',');
    putField(out, *field);
  }
  out.push_back(',');
  static constexpr char hex[] = "0123456789abcdef";
  for (console::Byte b : bytes) {
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 15]);
  }
  out += "\r\n";
}

int writeLogCsv(std::FILE* out) {
  LogRecords log;
  if (!log.open()) return 1;
  OutputBuffer buffer(out, 0);
  buffer.append(header);
  std::string row;
  const bool read = log.forEach([&](int64_t number, driftlog::RecordBytes bytes) {
    row.clear();
    csvRow(log.console(), number, bytes, row);
    buffer.append(row);
    return !buffer.failed();
  });
  return buffer.finish(read, "CSV");
}

}  // namespace hosted
