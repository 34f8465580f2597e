// driftlog --text.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "driftlog/driftlog.h"
#include "driftlog/entry.h"
#include "driftlog/log_record.h"
#include "platform/hosted/batch/batch.h"
#include "platform/hosted/batch/log_records.h"
#include "platform/hosted/text/cp437.h"
#include "platform/hosted/text/output.h"

namespace hosted {

namespace {

// Each row as UTF-8 and a line end: printable ASCII codes sixteen at a time as they are, the
// rest through the glyph table.
void putLine(void* out, console::TextView row) {
  OutputBuffer& buffer = *static_cast<OutputBuffer*>(out);
  char* end = buffer.reserve(utf8Room(row.size()) + 1);
  const char* codes = row.data();
  const size_t n = row.size();
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + i));
    // As signed bytes the printable codes are 32 to 126; codes from 80h on are negative.
    const __m128i odd = _mm_or_si128(_mm_cmplt_epi8(chunk, _mm_set1_epi8(32)),
                                     _mm_cmpeq_epi8(chunk, _mm_set1_epi8(127)));
    if (_mm_movemask_epi8(odd) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(end), chunk);
    end += 16;
  }
#endif
  end = putUtf8(end, row.substr(i));
  *end++ = '\n';
  buffer.commit(end);
}

// The widest row a screen can hold, as UTF-8 with its line end.
constexpr size_t widestLine = utf8Room(console::screenRows * console::screenColumns) + 1;

}  // namespace

int writeLogText(std::FILE* out) {
  LogRecords log;
  if (!log.open()) return 1;
  // For the rare row that outgrows the codes the entry gathers: the console cuts it.
  EntryConsole scratch;
  OutputBuffer buffer(out, widestLine);
  const bool read = log.forEach([&](int64_t, driftlog::RecordBytes bytes) {
    driftlog::entryText(scratch.console(), driftlog::decodeRecord(bytes), putLine, &buffer);
    return !buffer.failed();
  });
  return buffer.finish(read, "text");
}

}  // namespace hosted
