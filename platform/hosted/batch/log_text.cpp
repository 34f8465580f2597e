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
#include "platform/hosted/batch/output.h"
#include "platform/hosted/terminal/cp437.h"

namespace hosted {

namespace {

static_assert(sizeof(console::Cell) == 2 && offsetof(console::Cell, code) == 0);

// Four cells' codes, their bytes 0, 2, 4 and 6 on a little-endian machine, as four bytes in
// order; false when one of them is not printable ASCII (20h to 7Eh, its own UTF-8).
bool printableCodes(const console::Cell* cells, uint32_t& codes) {
  uint64_t w;
  std::memcpy(&w, cells, 8);
  const uint64_t lanes = w & 0x00FF00FF00FF00FFu;
  constexpr uint64_t tops = 0x8000800080008000u;
  // Each 16-bit lane plus these has its top bit set when the code is 20h or more, and when it
  // is 7Fh or more; no lane carries into the next.
  const uint64_t atLeastBlank = lanes + 0x7FE07FE07FE07FE0u;
  const uint64_t pastTilde = lanes + 0x7F817F817F817F81u;
  if (((~atLeastBlank | pastTilde) & tops) != 0) return false;
  const uint64_t pairs = (lanes | lanes >> 8) & 0x0000FFFF0000FFFFu;
  codes = static_cast<uint32_t>(pairs | pairs >> 16);
  return true;
}

// At most four cells' glyphs as UTF-8.
char* putCells(char* out, const console::Cell* cells, size_t count) {
  char codes[4];
  for (size_t k = 0; k < count; ++k)
    codes[k] = static_cast<char>(cells[k].code);
  return putUtf8(out, std::string_view(codes, count));
}

// Each row as UTF-8 and a line end: printable codes sixteen or four at a time as they are, the
// rest through the glyph table.
void putLine(void* out, std::span<const console::Cell> row) {
  OutputBuffer& buffer = *static_cast<OutputBuffer*>(out);
  char* end = buffer.reserve(utf8Room(row.size()) + 1);
  const console::Cell* cells = row.data();
  const size_t n = row.size();
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen at a time: the codes are the low bytes of the cells' 16-bit lanes.
  const __m128i low = _mm_set1_epi16(0x00FF);
  for (; i + 16 <= n; i += 16) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + i));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + i + 8));
    const __m128i codes = _mm_packus_epi16(_mm_and_si128(first, low), _mm_and_si128(second, low));
    // As signed bytes the printable codes are 32 to 126; codes from 80h on are negative.
    const __m128i odd = _mm_or_si128(_mm_cmplt_epi8(codes, _mm_set1_epi8(32)),
                                     _mm_cmpeq_epi8(codes, _mm_set1_epi8(127)));
    if (_mm_movemask_epi8(odd) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(end), codes);
    end += 16;
  }
#endif
  for (; i + 4 <= n; i += 4) {
    uint32_t codes;
    if (std::endian::native == std::endian::little && printableCodes(cells + i, codes)) {
      std::memcpy(end, &codes, 4);
      end += 4;
    } else {
      end = putCells(end, cells + i, 4);
    }
  }
  end = putCells(end, cells + i, n - i);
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
