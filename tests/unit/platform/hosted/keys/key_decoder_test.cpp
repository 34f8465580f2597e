#include "platform/hosted/keys/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosted::KeyDecoder;
using hosted::KeyReading;

KeyReading ext(int scan) {
  return KeyReading::extended(static_cast<unsigned char>(scan));
}
KeyReading chr(int c) {
  return KeyReading::character(static_cast<unsigned char>(c));
}

std::vector<KeyReading> drain(KeyDecoder& d) {
  std::vector<KeyReading> out;
  while (auto r = d.next())
    out.push_back(*r);
  return out;
}

// Decodes `bytes`, letting the escape delay pass at the end.
std::vector<KeyReading> decode(const std::string& bytes) {
  KeyDecoder d;
  d.add(bytes);
  d.timeout(KeyDecoder::escapeDelayMs);
  return drain(d);
}

std::string show(const std::vector<KeyReading>& rs) {
  std::string s;
  for (const KeyReading& r : rs) {
    s += "(";
    for (int i = 0; i < r.length; ++i)
      s += (i ? "," : "") + std::to_string(r.bytes[i]);
    s += ")";
  }
  return s;
}

struct Case {
  const char* bytes;
  std::vector<KeyReading> readings;
};

TEST(KeyDecoder, SequencesOfEveryTerminalFoldIntoBiosReadings) {
  const Case cases[] = {
      // Cursor keys, normal and application mode.
      {"\x1b[A", {ext(72)}},
      {"\x1bOA", {ext(72)}},
      {"\x1b[B", {ext(80)}},
      {"\x1bOB", {ext(80)}},
      {"\x1b[C", {ext(77)}},
      {"\x1bOD", {ext(75)}},
      // Home and End in all their forms.
      {"\x1b[H", {ext(71)}},
      {"\x1bOH", {ext(71)}},
      {"\x1b[1~", {ext(71)}},
      {"\x1b[7~", {ext(71)}},
      {"\x1b[F", {ext(79)}},
      {"\x1bOF", {ext(79)}},
      {"\x1b[4~", {ext(79)}},
      {"\x1b[8~", {ext(79)}},
      {"\x1b[5~", {ext(73)}},
      {"\x1b[6~", {ext(81)}},
      {"\x1b[2~", {ext(82)}},
      {"\x1b[3~", {ext(83)}},
      // Ctrl+Home, Ctrl+End, Ctrl+PgUp, Ctrl+PgDn: xterm and rxvt.
      {"\x1b[1;5H", {ext(119)}},
      {"\x1b[7^", {ext(119)}},
      {"\x1b[1;5F", {ext(117)}},
      {"\x1b[8^", {ext(117)}},
      {"\x1b[5;5~", {ext(132)}},
      {"\x1b[5^", {ext(132)}},
      {"\x1b[6;5~", {ext(118)}},
      {"\x1b[6^", {ext(118)}},
      // By xterm's modifier rule: Shift+Up is Up, Ctrl+Left, Alt+Home, Shift+F5.
      {"\x1b[1;2A", {ext(72)}},
      {"\x1b[1;5D", {ext(115)}},
      {"\x1b[1;3H", {ext(151)}},
      {"\x1b[15;2~", {ext(88)}},
      {"\x1b[1;5P", {ext(94)}},
      // Function keys: xterm, rxvt, Linux console; F11 and F12.
      {"\x1bOP", {ext(59)}},
      {"\x1b[11~", {ext(59)}},
      {"\x1b[[A", {ext(59)}},
      {"\x1b[[E", {ext(63)}},
      {"\x1bOS", {ext(62)}},
      {"\x1b[21~", {ext(68)}},
      {"\x1b[23~", {ext(133)}},
      {"\x1b[24~", {ext(134)}},
      {"\x1b[Z", {ext(15)}},
      // Ordinary keys.
      {"a", {chr('a')}},
      {"\r", {chr(13)}},
      {"\n", {chr(13)}},
      {"\x7f", {chr(8)}},
      {"\b", {chr(8)}},
      {"\t", {chr(9)}},
      {"\x01", {chr(1)}},
      // UTF-8: a character of code page 437 becomes its code, any other is dropped.
      {"\xc3\xa9", {chr(130)}},
      {"\xe2\x96\x91", {chr(176)}},
      {"\xe2\x82\xac", {}},
      {"\xa9x", {chr('x')}},
      // Alt with a key: its BIOS reading.
      {"\x1bx", {ext(45)}},
      {"\x1bQ", {ext(16)}},
      {"\x1b"
       "1",
       {ext(120)}},
      {"\x1b\r", {ext(28)}},
      {"\x1b!", {}},
      // Two sequences back to back, and keys around them.
      {"a\x1b[Ab", {chr('a'), ext(72), chr('b')}},
      {"\x1b[5~\x1b[6~", {ext(73), ext(81)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(decode(c.bytes)), show(c.readings))
        << "bytes: " << ::testing::PrintToString(std::string(c.bytes));
  }
}

TEST(KeyDecoder, NulByteIsCtrlTwo) {
  KeyDecoder d;
  d.add(static_cast<unsigned char>(0));
  EXPECT_EQ(show(drain(d)), show({ext(3)}));
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  const Case cases[] = {
      {"\x1b[99~x", {chr('x')}},
      {"\x1b[1;5Xy", {chr('y')}},
      {"\x1b[?1;2cz", {chr('z')}},  // a terminal's answer to a query
      {"\x1bOzq", {chr('q')}},
      {"\x1b[200~a", {chr('a')}},
      {"\x1b[12;34;56;78Mk", {chr('k')}},
      {"\x1b[ q", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(decode(c.bytes)), show(c.readings))
        << ::testing::PrintToString(std::string(c.bytes));
  }
}

TEST(KeyDecoder, OverlongSequenceIsReadToItsEndAndDropped) {
  std::string bytes = "\x1b[" + std::string(200, '1') + "~a";
  EXPECT_EQ(show(decode(bytes)), show({chr('a')}));
}

TEST(KeyDecoder, BrokenSequenceGivesWayToTheByteThatBrokeIt) {
  // ESC [ then Enter: Alt+[ then Enter; ESC [ 1 then ESC [ A: the first is dropped.
  EXPECT_EQ(show(decode("\x1b[\r")), show({ext(26), chr(13)}));
  EXPECT_EQ(show(decode("\x1b[1\x1b[A")), show({ext(72)}));
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder d;
  d.add("\x1b[");
  EXPECT_FALSE(d.next());
  d.timeout(10);
  EXPECT_FALSE(d.next());
  d.add("1;5");
  EXPECT_FALSE(d.next());
  d.add("H");
  EXPECT_EQ(show(drain(d)), show({ext(119)}));
  EXPECT_FALSE(d.pending());

  d.add("\xc3");
  EXPECT_FALSE(d.next());
  d.add("\xa9");
  EXPECT_EQ(show(drain(d)), show({chr(130)}));
}

TEST(KeyDecoder, ALongerEscapeDelayKeepsASlowSequenceWhole) {
  // Over a slow link the bytes of PgUp arrive 100 ms apart; ESCDELAY=300 waits for them.
  KeyDecoder d(hosted::escapeDelayFrom("300"));
  d.add(0x1b);
  d.timeout(100);
  d.add('[');
  d.timeout(100);
  d.add("5~");
  EXPECT_EQ(show(drain(d)), show({ext(73)}));
  d.add(0x1b);
  d.timeout(299);
  EXPECT_FALSE(d.next());
  d.timeout(300);
  EXPECT_EQ(show(drain(d)), show({chr(27)}));
}

TEST(KeyDecoder, EscapeDelayFromTheEnvironment) {
  const struct {
    const char* value;
    int ms;
  } cases[] = {
      {nullptr, KeyDecoder::escapeDelayMs},
      {"", KeyDecoder::escapeDelayMs},
      {"100", 100},
      {"0", 0},
      {"10000", 10000},
      {"10001", KeyDecoder::escapeDelayMs},
      {"-5", KeyDecoder::escapeDelayMs},
      {"25ms", KeyDecoder::escapeDelayMs},
      {" 50", KeyDecoder::escapeDelayMs},
      {"99999999999999999999", KeyDecoder::escapeDelayMs},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hosted::escapeDelayFrom(c.value), c.ms) << (c.value ? c.value : "unset");
}

TEST(KeyDecoder, LoneEscapeWaitsForTheDelay) {
  KeyDecoder d;
  d.add(0x1b);
  EXPECT_FALSE(d.next());
  d.timeout(KeyDecoder::escapeDelayMs - 1);
  EXPECT_FALSE(d.next());
  EXPECT_TRUE(d.pending());
  d.timeout(KeyDecoder::escapeDelayMs);
  EXPECT_EQ(show(drain(d)), show({chr(27)}));
  EXPECT_FALSE(d.pending());

  // Two presses of Esc, and Esc followed by a key after the delay.
  d.add("\x1b\x1b");
  d.timeout(KeyDecoder::escapeDelayMs);
  EXPECT_EQ(show(drain(d)), show({chr(27), chr(27)}));
  d.add(0x1b);
  d.timeout(30);
  d.add('q');
  EXPECT_EQ(show(drain(d)), show({chr(27), chr('q')}));
}

TEST(KeyDecoder, UnfinishedSequenceAtTheTimeoutIsDropped) {
  KeyDecoder d;
  d.add("\x1b[1;");
  d.timeout(100);
  EXPECT_FALSE(d.next());
  EXPECT_FALSE(d.pending());
  d.add("5H");
  EXPECT_EQ(show(drain(d)), show({chr('5'), chr('H')}));
}

TEST(KeyDecoder, LoneEscapeNeedsNoTimeWhenTheNextByteCannotContinueIt) {
  KeyDecoder d;
  d.add(0x1b);
  EXPECT_FALSE(d.next());
  d.add(0x1b);  // cannot continue a sequence: the first was Esc
  EXPECT_EQ(show(drain(d)), show({chr(27)}));
  d.add("[B");
  EXPECT_EQ(show(drain(d)), show({ext(80)}));
  d.add(0x1b);
  d.add(0x7);
  EXPECT_EQ(show(drain(d)), show({}));  // ESC then Ctrl+G: no Alt reading, dropped
}

TEST(KeyDecoder, EndOfInputResolvesAndThenGivesEscForever) {
  KeyDecoder d;
  d.add("a\x1b");
  d.endOfInput();
  EXPECT_TRUE(d.ended());
  EXPECT_EQ(show({*d.next(), *d.next(), *d.next(), *d.next()}),
            show({chr('a'), chr(27), chr(27), chr(27)}));
  d.add('b');  // nothing comes after the end
  EXPECT_EQ(show({*d.next()}), show({chr(27)}));

  KeyDecoder partial;
  partial.add("\x1b[1;5");
  partial.endOfInput();
  EXPECT_EQ(show({*partial.next()}), show({chr(27)}));
}

TEST(KeyDecoder, AddedSequencesTakePrecedence) {
  KeyDecoder d;
  d.addSequence("\x1b[1;5H", ext(71));  // a terminal that says otherwise
  d.addSequence("\x1b[Q~", ext(64));    // not in the built-in table nor by rule
  d.addSequence("x", ext(1));           // not a sequence: ignored
  d.add("\x1b[1;5H\x1b[Q~x");
  EXPECT_EQ(show(drain(d)), show({ext(71), ext(64), chr('x')}));
}

}  // namespace
