/*
 * Routes port accesses to simulated chips by comparing the port with each attached chip's index
 * and data ports; an index write selects the register that the chip's later data accesses use. The
 * constructors build the chips and attach them, which also lists their data ports for the signal
 * guard in out.
 */
#include "platform/hosted/cmos/simulated_bus.h"

#include "platform/hosted/process/signal_stretch.h"

namespace hosted {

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
  if (rtc_) attach(*rtc_);
  if (mca_) attach(*mca_);
}

SimulatedBus::SimulatedBus(std::span<const uint8_t> image, bool mca)
    : rtc_(std::make_unique<SimRtc>(image)) {
  if (mca) mca_ = std::make_unique<SimMca>();
  attach(*rtc_);
  if (mca_) attach(*mca_);
}

void SimulatedBus::attach(IndexedChip& chip) {
  chips_.push_back(&chip);
  dataPorts_.push_back(chip.dataPort());
}

void SimulatedBus::note(PortAccess::Kind kind, uint16_t port, uint8_t value) {
  if (record) record->push_back({kind, port, value, off_ > 0});
}

uint8_t SimulatedBus::in(uint16_t port) {
  uint8_t value = 0xFF;
  for (IndexedChip* chip : chips_) {
    if (port == chip->dataPort()) value = chip->readData();
  }
  note(PortAccess::Kind::In, port, value);
  return value;
}

void SimulatedBus::out(uint16_t port, uint8_t value) {
  if (blockSignals) holdSignalsBeforeWrite(*this, port);
  note(PortAccess::Kind::Out, port, value);
  for (IndexedChip* chip : chips_) {
    if (port == chip->indexPort()) chip->writeIndex(value);
    if (port == chip->dataPort()) chip->writeData(value);
  }
}

void SimulatedBus::interruptsOff() {
  // Counted before the note, so the Off entry itself is marked as inside the stretch; interruptsOn
  // lowers the count first, so as nesting falls 2, 1, 0 just the outermost On is marked outside.
  ++off_;
  note(PortAccess::Kind::Off, 0, 0);
  if (blockSignals) signalsOff();
}

void SimulatedBus::interruptsOn() {
  // An unmatched call leaves the depth at zero, not negative.
  if (off_ > 0) --off_;
  note(PortAccess::Kind::On, 0, 0);
  if (blockSignals) signalsOn();
}

}  // namespace hosted
