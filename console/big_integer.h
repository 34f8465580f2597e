// A non-negative integer of up to 160 32-bit limbs, for the exact number conversions: a double
// times or over a power of ten, and a decimal text against a double, need no more.
#pragma once

#include <array>
#include <cstdint>

namespace console {

// 5^13, the largest power of five in 32 bits: powers of five are applied in steps of it.
inline constexpr uint32_t fiveToThe13 = 1220703125u;

class BigInteger {
 public:
  static constexpr int limbs = 160;

  explicit BigInteger(uint64_t value) {
    limb_[0] = static_cast<uint32_t>(value);
    limb_[1] = static_cast<uint32_t>(value >> 32);
    size_ = limb_[1] != 0 ? 2 : (limb_[0] != 0 ? 1 : 0);
  }

  // this = this x factor + addend.
  void multiplyAdd(uint32_t factor, uint32_t addend) {
    uint64_t carry = addend;
    for (int i = 0; i < size_; ++i) {
      const uint64_t product = static_cast<uint64_t>(limb_[i]) * factor + carry;
      limb_[i] = static_cast<uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0 && size_ < limbs) limb_[size_++] = static_cast<uint32_t>(carry);
  }

  void multiplyByPowerOfFive(long n) {
    for (; n >= 13; n -= 13)
      multiplyAdd(fiveToThe13, 0);
    multiplyAdd(fivePower(n), 0);
  }

  // Divides by 5^n, rounding down.
  void divideByPowerOfFive(long n) {
    for (; n >= 13; n -= 13)
      divideBy(Fixed<fiveToThe13>{});
    if (n > 0) divideBy(fivePower(n));
  }

  void shiftLeft(long bits) {
    if (size_ == 0 || bits <= 0) return;
    const int whole = static_cast<int>(bits / 32);
    const int part = static_cast<int>(bits % 32);
    int newSize = size_ + whole + 1;
    if (newSize > limbs) newSize = limbs;
    for (int i = newSize - 1; i >= 0; --i) {
      const int from = i - whole;
      uint32_t value = from >= 0 && from < size_ ? limb_[from] << part : 0;
      if (part != 0 && from - 1 >= 0 && from - 1 < size_) value |= limb_[from - 1] >> (32 - part);
      limb_[i] = value;
    }
    size_ = newSize;
    trim();
  }

  // The number over 2^bits, rounded down; the caller knows that it fits 64 bits.
  uint64_t shiftedRight(int bits) const {
    const int words = bits / 32;
    const int rest = bits % 32;
    const uint64_t low = at(words) | (static_cast<uint64_t>(at(words + 1)) << 32);
    if (rest == 0) return low;
    return (low >> rest) | (static_cast<uint64_t>(at(words + 2)) << (64 - rest));
  }

  friend int compare(const BigInteger& a, const BigInteger& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
      if (a.limb_[i] != b.limb_[i]) return a.limb_[i] < b.limb_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  static constexpr uint32_t fivePower(long n) {
    uint32_t power = 1;
    for (; n > 0; --n)
      power *= 5;
    return power;
  }

  uint32_t at(int i) const { return i < size_ ? limb_[i] : 0; }

  void trim() {
    while (size_ > 0 && limb_[size_ - 1] == 0)
      --size_;
  }

  // A divisor known when compiling: the compiler divides by it by multiplying.
  template <uint32_t n>
  struct Fixed {
    constexpr operator uint32_t() const { return n; }
  };

  template <typename Divisor>
  void divideBy(Divisor divisor) {
    uint64_t rest = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const uint64_t current = (rest << 32) | limb_[i];
      limb_[i] = static_cast<uint32_t>(current / divisor);
      rest = current % divisor;
    }
    trim();
  }

  std::array<uint32_t, limbs> limb_;
  int size_ = 0;
};

}  // namespace console
