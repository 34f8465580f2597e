// The chart's marks, thinned to a bounded number as they come.
#include <algorithm>

#include "console/calendar.h"
#include "platform/hosted/batch/drift.h"

namespace hosted {

namespace {

using console::calendar::floorDivide;

int64_t timeOfMark(const SetMark& m) {
  return m.time;
}
int64_t timeOfMark(const ValueMark& m) {
  return m.time;
}
// A span is placed by its start alone, so it falls in one bucket however long it is.
int64_t timeOfMark(const Span& m) {
  return m.from;
}

}  // namespace

template <class Mark>
void Thinned<Mark>::add(const Mark& mark, double value) {
  const Slot slot{mark, value};
  if (bucketed_) {
    addToBucket(slot);
    return;
  }
  all_.push_back(slot);
  if (all_.size() <= limit_) return;
  int64_t low = timeOfMark(all_.front().mark), high = low;
  for (const Slot& s : all_) {
    low = std::min(low, timeOfMark(s.mark));
    high = std::max(high, timeOfMark(s.mark));
  }
  origin_ = low;
  // With limit_ 400 and times 0 to 999 the width is 999 / 100 + 1 = 10, so the keys run from 0 to
  // 99, well under the limit_ / 2 buckets that make addToBucket widen. limit_ must be at least 4,
  // since limit_ / 4 is a divisor.
  width_ = std::max<int64_t>(1, (high - low) / static_cast<int64_t>(limit_ / 4) + 1);
  bucketed_ = true;
  for (const Slot& s : all_)
    addToBucket(s);
  all_.clear();
  all_.shrink_to_fit();
}

template <class Mark>
void Thinned<Mark>::addToBucket(const Slot& slot) {
  // origin_ stays fixed, so a later mark can lie before it. At width 10, one unit before gives key
  // -1, where truncating division would give 0.
  const int64_t key = floorDivide(timeOfMark(slot.mark) - origin_, width_);
  Bucket fresh;
  fresh.low = fresh.high = slot;
  const auto [at, isNew] = buckets_.try_emplace(key, fresh);
  Bucket& b = at->second;
  if (!isNew) {
    if (slot.value < b.low.value) b.low = slot;
    if (slot.value > b.high.value) b.high = slot;
  }
  // An even sample of the bucket's marks (reservoir sampling with a fixed sequence).
  if (b.pooled < poolSize) {
    b.pool[b.pooled++] = slot;
  } else {
    // seen still counts only the earlier marks, so pick lies in 0..seen and a mark enters the full
    // pool less often as the bucket fills.
    const uint32_t pick =
        static_cast<uint32_t>((uint64_t{b.seen} * 2654435761u) >> 7) % (b.seen + 1);
    if (pick < poolSize) b.pool[pick] = slot;
  }
  ++b.seen;
  // One doubling may merge nothing (keys 0, 2, 4 become 0, 1, 2), hence the loop. widen replaces
  // the map, so b is invalid afterwards.
  while (buckets_.size() > limit_ / 2)
    widen();
}

template <class Mark>
void Thinned<Mark>::widen() {
  width_ *= 2;
  std::map<int64_t, Bucket> wider;
  for (const auto& [key, b] : buckets_) {
    // With the origin unchanged, halving the key matches doubling the width: offset 70 has key 7
    // at width 10 and 3 at width 20.
    const auto [at, isNew] = wider.try_emplace(floorDivide(key, 2), b);
    if (isNew) continue;
    Bucket& w = at->second;
    if (b.low.value < w.low.value) w.low = b.low;
    if (b.high.value > w.high.value) w.high = b.high;
    // The two samples taken in turns, each in proportion to the marks behind it.
    std::array<Slot, poolSize> pool;
    size_t n = 0, i = 0, j = 0;
    // Taken before w.seen grows. For 30 marks against 10 the share is 0.75 and the first four
    // picks are w, b, w, w; once one pool runs out, the other fills the rest.
    const double share = static_cast<double>(w.seen) / (w.seen + b.seen);
    while (n < poolSize && (i < w.pooled || j < b.pooled)) {
      const bool fromW = j >= b.pooled ||
                         (i < w.pooled && static_cast<double>(i) <= share * static_cast<double>(n));
      pool[n++] = fromW ? w.pool[i++] : b.pool[j++];
    }
    w.pool = pool;
    w.pooled = static_cast<uint8_t>(n);
    w.seen += b.seen;
  }
  buckets_.swap(wider);
}

// Until the marks are bucketed all come back and `inside` is not asked. After that a bucket gives
// its median sample and up to two extremes, and `inside` can drop only the extremes.
template <class Mark>
std::vector<Mark> Thinned<Mark>::marks(const std::function<bool(double)>& inside) const {
  std::vector<Mark> out;
  if (!bucketed_) {
    for (const Slot& s : all_)
      out.push_back(s.mark);
  } else {
    for (const auto& [key, b] : buckets_) {
      std::array<const Slot*, poolSize> sorted;
      for (size_t i = 0; i < b.pooled; ++i)
        sorted[i] = &b.pool[i];
      std::sort(sorted.begin(), sorted.begin() + b.pooled,
                [](const Slot* x, const Slot* y) { return x->value < y->value; });
      const Slot& typical = *sorted[b.pooled / 2];
      out.push_back(typical.mark);
      for (const Slot* extreme : {&b.low, &b.high}) {
        if (extreme->mark.record == typical.mark.record) continue;
        if (extreme == &b.high && b.high.mark.record == b.low.mark.record) continue;
        if (!inside || inside(extreme->value)) out.push_back(extreme->mark);
      }
    }
  }
  // A bucket's marks were added as typical, low, high, which need not be their order in time.
  std::stable_sort(out.begin(), out.end(),
                   [](const Mark& a, const Mark& b) { return timeOfMark(a) < timeOfMark(b); });
  return out;
}

// The members are defined in this file, so another mark type needs a line here and a timeOfMark
// overload.
template class Thinned<SetMark>;
template class Thinned<ValueMark>;
template class Thinned<Span>;

}  // namespace hosted
