#include "platform/hosted/keys/key_decoder.h"

#include "console/keys.h"
#include "platform/hosted/text/cp437.h"

namespace hosted {

namespace {

using namespace console::keys;

constexpr unsigned char esc = 0x1b;
// No key sequence is longer; a longer one is read to its end and dropped.
constexpr size_t longestSequence = 32;

enum Modifier { Shift = 1, Alt = 2, Ctrl = 4 };

// Alt outranks Ctrl, Ctrl outranks Shift, as the BIOS reports a key held with several.
KeyReading withModifiers(ScanCodes key, int modifiers) {
  if (modifiers & Alt) return KeyReading::extended(key.alt);
  if (modifiers & Ctrl) return KeyReading::extended(key.ctrl);
  if (modifiers & Shift) return KeyReading::extended(key.shift);
  return KeyReading::extended(key.plain);
}

// The sequences that no rule below reads, each folded into its BIOS reading. Everything else
// that terminals send (xterm, tmux, screen, rxvt, the Linux console: CSI A..D/H/F, SS3 A..D/H/F
// and P..S, CSI n ~ for the editing and function keys, the ;m modifiers, rxvt's ^ $ @) is read
// by decodeByRule.
struct TableRow {
  std::string_view bytes;
  KeyReading reading;
};
const TableRow builtInTable[] = {
    // rxvt: Shift+arrows (CSI a..d) and Ctrl+arrows (SS3 a..d).
    {"\x1b[a", KeyReading::extended(upKey.shift)},
    {"\x1b[b", KeyReading::extended(downKey.shift)},
    {"\x1b[c", KeyReading::extended(rightKey.shift)},
    {"\x1b[d", KeyReading::extended(leftKey.shift)},
    {"\x1bOa", KeyReading::extended(upKey.ctrl)},
    {"\x1bOb", KeyReading::extended(downKey.ctrl)},
    {"\x1bOc", KeyReading::extended(rightKey.ctrl)},
    {"\x1bOd", KeyReading::extended(leftKey.ctrl)},
    // The Linux console's F1-F5 (CSI [ A..E).
    {"\x1b[[A", KeyReading::extended(functionKey(1).plain)},
    {"\x1b[[B", KeyReading::extended(functionKey(2).plain)},
    {"\x1b[[C", KeyReading::extended(functionKey(3).plain)},
    {"\x1b[[D", KeyReading::extended(functionKey(4).plain)},
    {"\x1b[[E", KeyReading::extended(functionKey(5).plain)},
    // Shift+Tab: xterm, tmux, screen, rxvt.
    {"\x1b[Z", KeyReading::extended(backTab)},
};

// The key of a VT220 numbered sequence (CSI n ~).
std::optional<ScanCodes> tildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return homeKey;
    case 2:
      return insertKey;
    case 3:
      return deleteKey;
    case 4:
    case 8:
      return endKey;
    case 5:
      return pageUpKey;
    case 6:
      return pageDownKey;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return functionKey(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return functionKey(n - 11);
    case 23:
    case 24:
      return functionKey(n - 12);
    default:
      return std::nullopt;
  }
}

// The key of a final letter (CSI 1;m X or SS3 X).
std::optional<ScanCodes> letterKey(char c) {
  switch (c) {
    case 'A':
      return upKey;
    case 'B':
      return downKey;
    case 'C':
      return rightKey;
    case 'D':
      return leftKey;
    case 'H':
      return homeKey;
    case 'F':
      return endKey;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return functionKey(c - 'P' + 1);
    default:
      return std::nullopt;
  }
}

// The BIOS reading of Alt with a character key (ESC then the key's byte, as terminals send it).
std::optional<KeyReading> altKey(unsigned char c) {
  static constexpr std::string_view letters = "qwertyuiop";  // scan codes 16..25
  static constexpr std::string_view middle = "asdfghjkl";    // 30..38
  static constexpr std::string_view bottom = "zxcvbnm";      // 44..50
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  auto in = [&](std::string_view row, int first) -> std::optional<KeyReading> {
    auto at = row.find(static_cast<char>(c));
    if (at == std::string_view::npos) return std::nullopt;
    return KeyReading::extended(static_cast<unsigned char>(first + static_cast<int>(at)));
  };
  if (auto r = in(letters, 16)) return r;
  if (auto r = in(middle, 30)) return r;
  if (auto r = in(bottom, 44)) return r;
  if (c >= '1' && c <= '9') return KeyReading::extended(static_cast<unsigned char>(120 + c - '1'));
  switch (c) {
    case '0':
      return KeyReading::extended(129);
    case '-':
      return KeyReading::extended(130);
    case '=':
      return KeyReading::extended(131);
    case '[':
      return KeyReading::extended(26);
    case ']':
      return KeyReading::extended(27);
    case ';':
      return KeyReading::extended(39);
    case '\'':
      return KeyReading::extended(40);
    case '`':
      return KeyReading::extended(41);
    case '\\':
      return KeyReading::extended(43);
    case ',':
      return KeyReading::extended(51);
    case '.':
      return KeyReading::extended(52);
    case '/':
      return KeyReading::extended(53);
    case 0x7f:
    case 0x08:
      return KeyReading::extended(14);
    case '\r':
    case '\n':
      return KeyReading::extended(28);
    case '\t':
      return KeyReading::extended(165);
    default:
      return std::nullopt;
  }
}

// Parameters "a" or "a;b" of a CSI sequence; missing numbers are 1 (the xterm default).
bool parseParameters(std::string_view p, int& first, int& second) {
  first = 1;
  second = 1;
  int* target = &first;
  bool any = false;
  for (char c : p) {
    if (c == ';') {
      if (target == &second) return false;
      target = &second;
      any = false;
    } else if (c >= '0' && c <= '9') {
      if (!any) *target = 0;
      any = true;
      *target = *target * 10 + (c - '0');
      if (*target > 9999) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool isParameter(unsigned char c) {
  return c >= 0x30 && c <= 0x3f;
}
// rxvt ends modified keys with $ (Shift) and @ (Ctrl+Shift), so $ counts as final here.
bool isFinal(unsigned char c) {
  return (c >= 0x40 && c <= 0x7e) || c == '$';
}
bool isIntermediate(unsigned char c) {
  return c >= 0x20 && c <= 0x2f && c != '$';
}

// The reading of a complete sequence that is not in the table, by xterm's and rxvt's rules.
std::optional<KeyReading> decodeByRule(const std::string& s) {
  if (s.size() == 2) return altKey(static_cast<unsigned char>(s[1]));
  char final = s.back();
  std::string_view body(s.data() + 2, s.size() - 3);
  int first = 1, modifier = 1;
  if (s[1] == 'O') {
    // SS3 with a modifier digit (old xterm: ESC O 5 P).
    if (!parseParameters(body, first, modifier) || body.find(';') != std::string_view::npos)
      return std::nullopt;
    if (!body.empty()) modifier = first;
    auto key = letterKey(final);
    if (!key) return std::nullopt;
    return withModifiers(*key, modifier - 1);
  }
  if (body.size() == 1 && body[0] == '[') return std::nullopt;  // Linux console: only the table
  if (!parseParameters(body, first, modifier)) return std::nullopt;
  if (modifier < 1) return std::nullopt;
  int mods = modifier - 1;
  switch (final) {
    case '~':
      if (auto key = tildeKey(first)) return withModifiers(*key, mods);
      return std::nullopt;
    case '^':  // rxvt: Ctrl
      if (auto key = tildeKey(first)) return withModifiers(*key, Ctrl);
      return std::nullopt;
    case '$':  // rxvt: Shift
      if (auto key = tildeKey(first)) return withModifiers(*key, Shift);
      return std::nullopt;
    case '@':  // rxvt: Ctrl+Shift
      if (auto key = tildeKey(first)) return withModifiers(*key, Ctrl | Shift);
      return std::nullopt;
    default:
      if (first != 1) return std::nullopt;
      if (auto key = letterKey(final)) return withModifiers(*key, mods);
      return std::nullopt;
  }
}

}  // namespace

int escapeDelayFrom(const char* escdelay) {
  constexpr int longest = 10000;
  if (escdelay == nullptr || *escdelay == '\0') return KeyDecoder::escapeDelayMs;
  int ms = 0;
  for (const char* p = escdelay; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return KeyDecoder::escapeDelayMs;
    ms = ms * 10 + (*p - '0');
    if (ms > longest) return KeyDecoder::escapeDelayMs;
  }
  return ms;
}

KeyDecoder::KeyDecoder(int escapeDelay) : escapeDelay_(escapeDelay) {
  for (const TableRow& row : builtInTable)
    table_.emplace(std::string(row.bytes), row.reading);
}

void KeyDecoder::addSequence(std::string_view bytes, KeyReading reading) {
  if (bytes.size() < 2 || bytes.size() > longestSequence ||
      static_cast<unsigned char>(bytes[0]) != esc)
    return;
  table_.insert_or_assign(std::string(bytes), reading);
}

void KeyDecoder::add(unsigned char byte) {
  if (ended_) return;
  if (!sequence_.empty()) {
    addToSequence(byte);
  } else {
    addFresh(byte);
  }
}

void KeyDecoder::addFresh(unsigned char byte) {
  if (utf8Needed_ > 0 || byte >= 0x80) {
    addUtf8(byte);
    return;
  }
  switch (byte) {
    case esc:
      sequence_.assign(1, static_cast<char>(esc));
      overflow_ = false;
      return;
    case 0x7f:  // the Backspace key of most terminals
    case 0x08:
      emit(KeyReading::character(8));
      return;
    case '\r':  // Enter; a newline from a pipe or file is Enter too
    case '\n':
      emit(KeyReading::character(13));
      return;
    case 0:  // Ctrl+@ (Ctrl+2): the BIOS gives it as an extended key
      emit(KeyReading::extended(3));
      return;
    default:
      emit(KeyReading::character(byte));
  }
}

// Bytes from 80h on are read as UTF-8; a character that code page 437 has becomes its code,
// any other character and any malformed byte is dropped.
void KeyDecoder::addUtf8(unsigned char byte) {
  if (utf8Needed_ > 0) {
    if ((byte & 0xc0) != 0x80) {
      utf8Needed_ = 0;
      addFresh(byte);
      return;
    }
    utf8Value_ = (utf8Value_ << 6) | (byte & 0x3f);
    if (--utf8Needed_ > 0) return;
    int code = cp437FromCodePoint(utf8Value_);
    if (code >= 0x80) emit(KeyReading::character(static_cast<unsigned char>(code)));
    return;
  }
  if (byte >= 0xc2 && byte <= 0xdf) {
    utf8Value_ = byte & 0x1f;
    utf8Needed_ = 1;
  } else if (byte >= 0xe0 && byte <= 0xef) {
    utf8Value_ = byte & 0x0f;
    utf8Needed_ = 2;
  } else if (byte >= 0xf0 && byte <= 0xf4) {
    utf8Value_ = byte & 0x07;
    utf8Needed_ = 3;
  }
  // Anything else (a stray continuation byte, C0, C1, F5..FF) is dropped.
}

KeyDecoder::Syntax KeyDecoder::syntaxOf(const std::string& s) const {
  if (s.size() < 2) return Syntax::Incomplete;
  auto at = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s[1] == '[') {
    if (s.size() == 2) return Syntax::Incomplete;
    if (s[2] == '[') {  // Linux console F1-F5: one final byte follows
      if (s.size() == 3) return Syntax::Incomplete;
      return s.size() == 4 && isFinal(at(3)) ? Syntax::Complete : Syntax::Broken;
    }
    for (size_t i = 2; i < s.size(); ++i) {
      unsigned char c = at(i);
      if (isFinal(c)) return i + 1 == s.size() ? Syntax::Complete : Syntax::Broken;
      if (!isParameter(c) && !isIntermediate(c)) return Syntax::Broken;
    }
    return Syntax::Incomplete;
  }
  if (s[1] == 'O') {
    for (size_t i = 2; i < s.size(); ++i) {
      unsigned char c = at(i);
      if (isFinal(c)) return i + 1 == s.size() ? Syntax::Complete : Syntax::Broken;
      if (!(c >= '0' && c <= '9') && c != ';') return Syntax::Broken;
    }
    return Syntax::Incomplete;
  }
  return s.size() == 2 ? Syntax::Complete : Syntax::Broken;
}

bool KeyDecoder::prefixOfKnown(const std::string& s) const {
  auto it = table_.lower_bound(s);
  return it != table_.end() && it->first.size() > s.size() &&
         it->first.compare(0, s.size(), s) == 0;
}

void KeyDecoder::addToSequence(unsigned char byte) {
  if (byte == esc && sequence_.size() == 1) {
    // Two ESCs: the first was the Esc key; the second may start a sequence.
    emit(KeyReading::character(esc));
    return;
  }
  if (overflow_) {
    // Only the kind of byte matters now: the sequence is dropped when it ends.
    std::string probe = sequence_.substr(0, 2);
    probe += static_cast<char>(byte == '[' ? '0' : byte);
    Syntax syntax = syntaxOf(probe);
    if (syntax == Syntax::Incomplete) return;
    sequence_.clear();
    overflow_ = false;
    if (syntax == Syntax::Broken) addFresh(byte);
    return;
  }
  sequence_ += static_cast<char>(byte);
  if (auto it = table_.find(sequence_); it != table_.end()) {
    emit(it->second);
    sequence_.clear();
    return;
  }
  switch (syntaxOf(sequence_)) {
    case Syntax::Complete:
      // An added sequence may go on past what the usual syntax calls complete.
      if (!prefixOfKnown(sequence_)) finishSequence();
      return;
    case Syntax::Incomplete:
      if (sequence_.size() >= longestSequence) overflow_ = true;
      return;
    case Syntax::Broken:
      if (prefixOfKnown(sequence_)) return;
      // The byte cannot continue the sequence: what came before is resolved on its own and the
      // byte starts afresh (ESC [ then Enter is Alt+[, then Enter).
      sequence_.pop_back();
      resolvePending();
      addFresh(byte);
      return;
  }
}

void KeyDecoder::finishSequence() {
  if (auto reading = decodeByRule(sequence_)) emit(*reading);
  sequence_.clear();
}

void KeyDecoder::resolvePending() {
  if (!sequence_.empty() && !overflow_ && syntaxOf(sequence_) == Syntax::Complete) {
    finishSequence();
  } else if (sequence_ == "\x1b") {
    emit(KeyReading::character(esc));
  } else if (sequence_ == "\x1b[" || sequence_ == "\x1bO") {
    // Alt+[ and Alt+Shift+O send these and nothing more.
    if (auto reading = altKey(static_cast<unsigned char>(sequence_[1]))) emit(*reading);
  }
  // A longer unfinished sequence is dropped whole.
  sequence_.clear();
  overflow_ = false;
  utf8Needed_ = 0;
}

void KeyDecoder::timeout(int elapsedMs) {
  if (elapsedMs < escapeDelay_) return;
  if (pending()) resolvePending();
}

void KeyDecoder::endOfInput() {
  if (ended_) return;
  resolvePending();
  ended_ = true;
}

std::optional<KeyReading> KeyDecoder::next() {
  if (taken_ < out_.size()) {
    const KeyReading r = out_[taken_++];
    if (taken_ == out_.size()) {
      out_.clear();
      taken_ = 0;
    }
    return r;
  }
  if (ended_) return KeyReading::character(esc);
  return std::nullopt;
}

}  // namespace hosted
