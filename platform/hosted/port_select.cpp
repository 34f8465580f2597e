/*
 * Turns a RAMSCOPE_CMOS value into a choice, builds the simulated chips for it, routes port
 * accesses to them and holds signals back while registers are being written. In a stretch,
 * interruptsOff() leads to signalsOff(), which counts the depth; the first data-port write leads
 * to signalsHold(), which blocks signals; the outermost signalsOn() restores the mask. The depth,
 * the blocked flag and the saved mask are shared by the whole process, not kept per bus.
 */
#include "platform/hosted/port_select.h"

#include <signal.h>

#include <cstring>

#include "platform/hosted/hosted.h"
#include "platform/hosted/signals.h"

namespace hosted {

namespace {

struct ChoiceName {
  CmosChoice choice;
  std::string_view name;
};
constexpr ChoiceName choiceNames[] = {
    {CmosChoice::At128Mca, "at128+mca"}, {CmosChoice::At128, "at128"}, {CmosChoice::At64, "at64"},
    {CmosChoice::At64Mca, "at64+mca"},   {CmosChoice::Mca, "mca"},     {CmosChoice::None, "none"},
    {CmosChoice::Hardware, "hw"},
};

int stretchDepth = 0;
bool blocked = false;
sigset_t maskBefore;

bool isDataPort(uint16_t port) {
  return port == 0x71 || port == 0x76;
}

}  // namespace

std::optional<CmosChoice> parseCmosChoice(const char* value) {
  if (value == nullptr || *value == '\0') return CmosChoice::At128Mca;
  for (const ChoiceName& c : choiceNames) {
    if (c.name == value) return c.choice;
  }
  return std::nullopt;
}

std::string_view cmosChoiceName(CmosChoice choice) {
  for (const ChoiceName& c : choiceNames) {
    if (c.choice == choice) return c.name;
  }
  return "?";
}

void signalsOff() {
  if (stretchDepth++ == 0) signals::setInsideStretch(true);
}

void signalsHold() {
  // Does nothing outside a stretch, where no signalsOn() would follow to undo the block. Once
  // blocked it must not run again, or maskBefore would be overwritten with the full mask.
  if (stretchDepth == 0 || blocked) return;
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &maskBefore);
  blocked = true;
}

void signalsOn() {
  // Off, off, on, on takes the depth through 1, 2, 1, 0, and only the last call goes on to restore
  // the mask.
  if (stretchDepth == 0 || --stretchDepth > 0) return;
  if (blocked) {
    blocked = false;
    sigprocmask(SIG_SETMASK, &maskBefore, nullptr);
  }
  signals::setInsideStretch(false);
  // A signal that arrived inside the stretch has run its handler by now; end here, outside.
  endIfRequested();
}

bool insideSignalStretch() {
  return stretchDepth > 0;
}

void holdSignalsBeforeWrite(uint16_t port) {
  if (isDataPort(port)) signalsHold();
}

SimulatedBus::SimulatedBus(CmosChoice choice, TimeSource time) {
  switch (choice) {
    case CmosChoice::At128Mca:
    case CmosChoice::At128:
      rtc_ = std::make_unique<SimRtc>(128, time);
      break;
    case CmosChoice::At64Mca:
    case CmosChoice::At64:
      rtc_ = std::make_unique<SimRtc>(64, time);
      break;
    default:
      break;
  }
  if (choice == CmosChoice::At128Mca || choice == CmosChoice::At64Mca ||
      choice == CmosChoice::Mca) {
    mca_ = std::make_unique<SimMca>();
  }
}

void SimulatedBus::note(PortAccess::Kind kind, uint16_t port, uint8_t value) {
  if (record) record->push_back({kind, port, value, off_ > 0});
}

uint8_t SimulatedBus::in(uint16_t port) {
  uint8_t value = 0xFF;
  if (rtc_ && port == 0x71) value = rtc_->readData();
  if (mca_ && port == 0x76) value = mca_->readData();
  note(PortAccess::Kind::In, port, value);
  return value;
}

void SimulatedBus::out(uint16_t port, uint8_t value) {
  // Has to come before writeData() below, so that no handler can run between the register's change
  // and the block.
  if (blockSignals && isDataPort(port)) signalsHold();
  note(PortAccess::Kind::Out, port, value);
  if (rtc_ && port == 0x70) rtc_->writeIndex(value);
  if (rtc_ && port == 0x71) rtc_->writeData(value);
  if (mca_ && port == 0x74) mca_->writeIndex(value);
  if (mca_ && port == 0x76) mca_->writeData(value);
}

void SimulatedBus::interruptsOff() {
  // Counted before the note, so the record of an outermost Off already has interruptsOff true;
  // interruptsOn() counts down first, so the matching On has it false.
  ++off_;
  note(PortAccess::Kind::Off, 0, 0);
  if (blockSignals) signalsOff();
}

void SimulatedBus::interruptsOn() {
  if (off_ > 0) --off_;
  note(PortAccess::Kind::On, 0, 0);
  if (blockSignals) signalsOn();
}

}  // namespace hosted
