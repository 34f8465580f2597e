// driftlog --text.
#include "driftlog/driftlog.h"
#include "driftlog/entry.h"
#include "driftlog/log_record.h"
#include "platform/hosted/batch/batch.h"
#include "platform/hosted/batch/log_records.h"
#include "platform/hosted/batch/output.h"
#include "platform/hosted/terminal/cp437.h"

namespace hosted {

namespace {

// Each row as UTF-8 and a line end.
void putLine(void* out, console::TextView codes) {
  OutputBuffer& buffer = *static_cast<OutputBuffer*>(out);
  char* end = putUtf8(buffer.reserve(utf8Room(codes.size()) + 1), codes);
  *end++ = '\n';
  buffer.commit(end);
}

// The widest row a screen can hold, as UTF-8 with its line end.
constexpr size_t widestLine = utf8Room(console::screenRows * console::screenColumns) + 1;

}  // namespace

int writeLogText(std::FILE* out) {
  LogRecords log;
  if (!log.open()) return 1;
  OutputBuffer buffer(out, widestLine);
  const bool read = log.forEach([&](int64_t, driftlog::RecordBytes bytes) {
    driftlog::entryText(log.console(), driftlog::decodeRecord(bytes), putLine, &buffer);
    return !buffer.failed();
  });
  return buffer.finish(read, "text");
}

}  // namespace hosted
