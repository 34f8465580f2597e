// The DOS build's floating point in software against this machine's SSE2, bit for bit: ten
// million random operand pairs an operation, drawn so that zeros, subnormals, ties, overflow,
// infinities and NaNs come up often, and every value the viewer's entries compute from a 16-bit
// field.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

#include "platform/dos/soft_float.h"

#if defined(__x86_64__)

namespace {

namespace soft = dos::soft;
using soft::Double;
using soft::Single;

// Each random test runs this many rounds. The conversion test can add up to 10 mismatches a round,
// so its count stays within 100 million and fits an int.
constexpr int pairs = 10'000'000;

// The hardware's answers, from the instructions themselves (the compiler may swap the operands
// of a + b, and so which NaN comes out).
#define HARDWARE_OPERATION(name, instruction, Real) \
  Real name(Real a, Real b) {                       \
    asm(instruction " %1, %0" : "+x"(a) : "x"(b));  \
    return a;                                       \
  }
// The first operand is both source and destination, and when both operands are NaNs the
// instruction keeps that one. The operand order is therefore part of the expected answer. The
// float and double versions share their names as overloads.
HARDWARE_OPERATION(hardwareAdd, "addss", float)
HARDWARE_OPERATION(hardwareSubtract, "subss", float)
HARDWARE_OPERATION(hardwareMultiply, "mulss", float)
HARDWARE_OPERATION(hardwareDivide, "divss", float)
HARDWARE_OPERATION(hardwareAdd, "addsd", double)
HARDWARE_OPERATION(hardwareSubtract, "subsd", double)
HARDWARE_OPERATION(hardwareMultiply, "mulsd", double)
HARDWARE_OPERATION(hardwareDivide, "divsd", double)
#undef HARDWARE_OPERATION

template <typename Real>
int64_t hardwareTruncate(Real x, int bits) {
  // The operand's size picks the instruction, and `bits` picks the width of the register that
  // receives the result.
  constexpr bool single = sizeof(Real) == 4;
  if (bits == 64) {
    // A 64-bit destination makes the assembler choose the 64-bit form. NaNs and values out of
    // range give INT64_MIN.
    int64_t r;
    if constexpr (single)
      asm("cvttss2si %1, %0" : "=r"(r) : "x"(x));
    else
      asm("cvttsd2si %1, %0" : "=r"(r) : "x"(x));
    return r;
  }
  // Here NaNs and values out of range give INT32_MIN, which the return sign-extends to 64 bits.
  int32_t r;
  if constexpr (single)
    asm("cvttss2si %1, %0" : "=r"(r) : "x"(x));
  else
    asm("cvttsd2si %1, %0" : "=r"(r) : "x"(x));
  return r;
}
double hardwareWiden(float x) {
  double r;
  asm("cvtss2sd %1, %0" : "=x"(r) : "x"(x));
  return r;
}
float hardwareNarrow(double x) {
  float r;
  asm("cvtsd2ss %1, %0" : "=x"(r) : "x"(x));
  return r;
}

template <typename F>
using Real = std::conditional_t<std::is_same_v<F, Single>, float, double>;

// Operands by class: the exponent often at its ends (zero, subnormal, near overflow, infinity
// and NaN) or close to the other operand's, the fraction often short (so sums and products
// land on ties) or a run of ones (so rounding carries).
template <typename F>
class Operands {
 public:
  using L = soft::Layout<F>;
  using Bits = typename F::Bits;

  // A fixed seed gives the same operands on every run, so a reported failure can be repeated.
  explicit Operands(uint64_t seed) : random_(seed) {}

  // One draw supplies the choices of exponent, fraction shape and sign from different bit
  // positions, and a second supplies the raw fraction. `exponentNear` is the other operand's
  // exponent field as stored, or -1 for no neighbour.
  Bits next(int exponentNear = -1) {
    const uint64_t choice = random_();
    int e;
    switch (choice % 16) {
      case 0:
        e = 0;
        break;
      case 1:
        // With this exponent a zero fraction makes an infinity and any other fraction a NaN.
        e = L::maxExponent;
        break;
      case 2:
        // The top three finite exponents, where sums and products overflow easily.
        e = L::maxExponent - 1 - static_cast<int>((choice >> 8) % 3);
        break;
      case 3:
        e = 1 + static_cast<int>((choice >> 8) % 3);
        break;
      case 4:
      case 5:
      case 6:
      case 7:
      case 8:
        if (exponentNear >= 0) {
          // The offset runs evenly from -(fractionBits + 4) to fractionBits + 4. With 23 fraction
          // bits, the remainder 0 to 54 becomes -27 to 27, so the smaller operand ranges from full
          // overlap to lying wholly below the larger one's last bit.
          e = exponentNear + static_cast<int>((choice >> 8) % (2 * F::fractionBits + 9)) -
              F::fractionBits - 4;
          // Clamping keeps the field valid: offsets that run off the low end give zeros and
          // subnormals, those off the high end infinities and NaNs.
          e = e < 0 ? 0 : (e > L::maxExponent ? L::maxExponent : e);
          break;
        }
        [[fallthrough]];
      default:
        // The remainder stays below maxExponent, so this branch gives finite values only.
        e = static_cast<int>((choice >> 8) % L::maxExponent);
        break;
    }
    Bits f = static_cast<Bits>(random_()) & L::fractionMask;
    const int keep = static_cast<int>((choice >> 24) % (F::fractionBits + 1));
    switch ((choice >> 32) % 8) {
      case 0:
      case 1:
      case 2:
        break;
      case 3:
      case 4:
        // Keeps the top `keep` bits. For a 23-bit mask 7FFFFFh and keep 3, the shifted mask is
        // 0FFFFFh and its complement leaves 700000h.
        f &= ~(L::fractionMask >> keep);
        break;  // a short fraction
      case 5:
        // The ones fill the low end, so a round up carries through all of them.
        f = L::fractionMask >> keep;
        break;  // a run of ones
      case 6:
        // `keep` can equal fractionBits, and the remainder keeps the single bit from landing in
        // the exponent field.
        f = Bits{1} << (keep % F::fractionBits);
        break;
      default:
        // All zeros or all ones. The zeros matter at the exponent's ends, where they make true
        // zeros and infinities that a random fraction would hardly ever give.
        f = (choice >> 40) % 2 != 0 ? 0 : L::fractionMask;
        break;
    }
    return L::pack((choice >> 63) != 0, e, f);
  }

  // Shares the generator itself, so draws made through it also move the operands that follow.
  std::mt19937_64& random() { return random_; }

 private:
  std::mt19937_64 random_;
};

// F must be named at each call, since it cannot be deduced through the alias Real<F>.
template <typename F>
typename F::Bits bitsOf(Real<F> x) {
  return std::bit_cast<typename F::Bits>(x);
}

template <typename F, typename Soft, typename Hardware>
void checkPairs(Soft softOperation, Hardware hardwareOperation, uint64_t seed) {
  Operands<F> operands(seed);
  int wrong = 0;
  for (int i = 0; i < pairs; ++i) {
    const auto a = operands.next();
    // Every other pair has exponents drawn with a's in view; the rest are independent.
    const auto b = operands.next(i % 2 == 0 ? soft::Layout<F>::exponent(a) : -1);
    const auto expected =
        bitsOf<F>(hardwareOperation(std::bit_cast<Real<F>>(a), std::bit_cast<Real<F>>(b)));
    const auto got = softOperation(a, b);
    // Bits are compared, not values, so a zero's sign and a NaN's payload count. Only the first
    // five mismatches are printed, while all are counted.
    if (got != expected && ++wrong <= 5) {
      ADD_FAILURE() << std::hex << "a " << a << " b " << b << ": " << got << ", hardware "
                    << expected;
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << pairs << " pairs";
}

TEST(SoftFloat, SingleAddAsTheHardware) {
  // The lambda picks the float overload, as an overloaded name alone could not be deduced as a
  // template argument.
  checkPairs<Single>(
      soft::add<Single>, [](float a, float b) { return hardwareAdd(a, b); }, 1);
}
TEST(SoftFloat, SingleSubtractAsTheHardware) {
  checkPairs<Single>(
      soft::subtract<Single>, [](float a, float b) { return hardwareSubtract(a, b); }, 2);
}
TEST(SoftFloat, SingleMultiplyAsTheHardware) {
  checkPairs<Single>(
      soft::multiply<Single>, [](float a, float b) { return hardwareMultiply(a, b); }, 3);
}
TEST(SoftFloat, SingleDivideAsTheHardware) {
  checkPairs<Single>(
      soft::divide<Single>, [](float a, float b) { return hardwareDivide(a, b); }, 4);
}
TEST(SoftFloat, DoubleAddAsTheHardware) {
  checkPairs<Double>(
      soft::add<Double>, [](double a, double b) { return hardwareAdd(a, b); }, 5);
}
TEST(SoftFloat, DoubleSubtractAsTheHardware) {
  checkPairs<Double>(
      soft::subtract<Double>, [](double a, double b) { return hardwareSubtract(a, b); }, 6);
}
TEST(SoftFloat, DoubleMultiplyAsTheHardware) {
  checkPairs<Double>(
      soft::multiply<Double>, [](double a, double b) { return hardwareMultiply(a, b); }, 7);
}
TEST(SoftFloat, DoubleDivideAsTheHardware) {
  checkPairs<Double>(
      soft::divide<Double>, [](double a, double b) { return hardwareDivide(a, b); }, 8);
}

// The comparison helpers' answer: -1, 0, 1, or `unordered`.
template <typename F>
void checkComparisons(uint64_t seed) {
  Operands<F> operands(seed);
  int wrong = 0;
  for (int i = 0; i < pairs; ++i) {
    const auto a = operands.next();
    // Of every eight rounds, round 0 compares a with its own negation, round 4 a with itself. This
    // brings up +0 against -0, which are equal, and a NaN against itself, which is unordered.
    const auto b = i % 4 == 0 ? (a ^ (i % 8 == 0 ? soft::Layout<F>::signBit : 0))
                              : operands.next(soft::Layout<F>::exponent(a));
    const Real<F> x = std::bit_cast<Real<F>>(a), y = std::bit_cast<Real<F>>(b);
    // Only a NaN differs from itself. The 7 is the `unordered` answer passed below, distinct from
    // -1, 0 and 1.
    const int expected = x != x || y != y ? 7 : (x < y ? -1 : (x == y ? 0 : 1));
    if (soft::compare<F>(a, b, 7) != expected) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << "of " << pairs << " pairs";
}

TEST(SoftFloat, SingleComparisonsAsTheHardware) {
  checkComparisons<Single>(9);
}
TEST(SoftFloat, DoubleComparisonsAsTheHardware) {
  checkComparisons<Double>(10);
}

TEST(SoftFloat, ConversionsAsTheHardware) {
  Operands<Single> singles(11);
  Operands<Double> doubles(12);
  std::mt19937_64& random = singles.random();
  int wrong = 0;
  for (int i = 0; i < pairs; ++i) {
    const uint32_t s = singles.next();
    const uint64_t d = doubles.next();
    const float x = std::bit_cast<float>(s);
    const double y = std::bit_cast<double>(d);
    wrong += soft::widen(s) != std::bit_cast<uint64_t>(hardwareWiden(x));
    wrong += soft::narrow(d) != std::bit_cast<uint32_t>(hardwareNarrow(y));
    // Doubles near single precision's own ends and ties.
    const uint64_t nearSingle = std::bit_cast<uint64_t>(hardwareWiden(x)) ^ (random() & 0x3FFFFFFF);
    // Narrowing a normal value drops 29 fraction bits, so the 30 low bits disturbed here reach the
    // last kept bit as well.
    wrong += soft::narrow(nearSingle) !=
             std::bit_cast<uint32_t>(hardwareNarrow(std::bit_cast<double>(nearSingle)));
    for (int bits : {32, 64}) {
      wrong += soft::toInteger<Single>(s, bits) != hardwareTruncate(x, bits);
      wrong += soft::toInteger<Double>(d, bits) != hardwareTruncate(y, bits);
    }
    // Integers of every width, so that the rounding of the wide ones shows.
    const int64_t n = static_cast<int64_t>(random()) >> (random() % 64);
    // Negating as unsigned is defined even for INT64_MIN, whose magnitude is 2^63.
    const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    wrong += soft::fromInteger<Single>(n < 0, magnitude) !=
             std::bit_cast<uint32_t>(static_cast<float>(n));
    wrong += soft::fromInteger<Double>(n < 0, magnitude) !=
             std::bit_cast<uint64_t>(static_cast<double>(n));
    // The same bits read as unsigned: a negative n becomes a value of 2^63 or more.
    wrong += soft::fromInteger<Double>(false, static_cast<uint64_t>(n)) !=
             std::bit_cast<uint64_t>(static_cast<double>(static_cast<uint64_t>(n)));
  }
  EXPECT_EQ(wrong, 0) << "of " << pairs << " values";
}

// The cases a reader checks first, by value.
TEST(SoftFloat, KnownResults) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const auto d = [](double x) { return std::bit_cast<uint64_t>(x); };
  EXPECT_EQ(soft::add<Double>(d(0.1), d(0.2)), d(0.30000000000000004));
  EXPECT_EQ(soft::add<Double>(d(1.0), d(-1.0)), d(0.0));  // +0, not -0
  EXPECT_EQ(soft::add<Double>(d(-0.0), d(-0.0)), d(-0.0));
  EXPECT_EQ(soft::add<Double>(d(1.0), d(0x1p-53)), d(1.0));  // a tie, to even
  // A tie again, but the lower neighbour is odd here, so it rounds up.
  EXPECT_EQ(soft::add<Double>(d(1.0 + 0x1p-52), d(0x1p-53)), d(1.0 + 0x1p-51));
  EXPECT_EQ(soft::multiply<Double>(d(0x1p1000), d(0x1p100)), d(inf));
  EXPECT_EQ(soft::multiply<Double>(d(0x1p-1000), d(0x1p-74)), d(0x1p-1074));  // the least
  EXPECT_EQ(soft::divide<Double>(d(1.0), d(3.0)), d(1.0 / 3.0));
  EXPECT_EQ(soft::divide<Double>(d(1.0), d(0.0)), d(inf));
  EXPECT_EQ(soft::divide<Double>(d(0.0), d(0.0)), soft::Layout<Double>::defaultNan);
  EXPECT_EQ(soft::subtract<Double>(d(inf), d(inf)), soft::Layout<Double>::defaultNan);
  EXPECT_EQ(soft::narrow(d(2.675)), std::bit_cast<uint32_t>(2.675f));
  EXPECT_EQ(soft::toInteger<Double>(d(-2.9), 32), -2);
  // 3e9 is above INT32_MAX, so the answer is the out-of-range one.
  EXPECT_EQ(soft::toInteger<Double>(d(3e9), 32), INT32_MIN);
}

// What the viewer's entries compute from a 16-bit field: the field / 100 and the field times
// single(1/180), for every value the field can hold.
TEST(SoftFloat, EveryEntryQuotientAsTheHardware) {
  constexpr float hundred = 100.0f;
  constexpr float perHour = 1.0f / 180.0f;
  int wrong = 0;
  // An int counter can pass INT16_MAX and end the loop, and -v is still in range for -32768.
  for (int v = INT16_MIN; v <= INT16_MAX; ++v) {
    const uint32_t value = soft::fromInteger<Single>(v < 0, static_cast<uint32_t>(v < 0 ? -v : v));
    wrong += value != std::bit_cast<uint32_t>(static_cast<float>(v));
    wrong += soft::divide<Single>(value, bitsOf<Single>(hundred)) !=
             bitsOf<Single>(static_cast<float>(v) / hundred);
    wrong += soft::multiply<Single>(value, bitsOf<Single>(perHour)) !=
             bitsOf<Single>(static_cast<float>(v) * perHour);
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace

#endif
