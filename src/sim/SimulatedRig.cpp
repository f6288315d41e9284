#include "SimulatedRig.h"

#include <algorithm>

namespace {

constexpr double AzimuthStepsPerSecond = 6.0; // a turn a minute
constexpr double ElevationStepsPerSecond = 2.0;
constexpr int ElevationTop = 90;

int Wrap(long long value, int modulus) {
    const long long r = value % modulus;
    return static_cast<int>(r < 0 ? r + modulus : r);
}

} // namespace

SimulatedRig::SimulatedRig() = default;

double SimulatedRig::SecondsMoving() const {
    const auto start = Clock::time_point(Clock::duration(motionStart_.load()));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int SimulatedRig::Azimuth() const {
    if (!moving_.load()) {
        return az_.load();
    }
    const auto steps = static_cast<long long>(SecondsMoving() * AzimuthStepsPerSecond);
    return Wrap(az_.load() + steps, StepsPerTurn);
}

// Elevation runs a triangle wave between 0 and the top: phases 0..top go up, the rest down.
int SimulatedRig::ElevationPhase() const {
    const auto steps = static_cast<long long>(SecondsMoving() * ElevationStepsPerSecond);
    return Wrap(elPhase_.load() + steps, 2 * ElevationTop);
}

int SimulatedRig::Elevation() const {
    if (!moving_.load()) {
        return el_.load();
    }
    const int phase = ElevationPhase();
    return phase <= ElevationTop ? phase : 2 * ElevationTop - phase;
}

// Takes both axes' current motion as the new starting point, so that setting one axis while
// moving leaves the other where it is.
void SimulatedRig::Rebase() {
    const int az = Azimuth();
    const int phase = ElevationPhase();
    az_.store(az);
    elPhase_.store(phase);
    motionStart_.store(Clock::now().time_since_epoch().count());
}

void SimulatedRig::SetAzimuth(int position) {
    if (moving_.load()) {
        Rebase();
    }
    az_.store(position);
}

void SimulatedRig::SetElevation(int position) {
    if (moving_.load()) {
        Rebase();
        elPhase_.store(std::clamp(position, 0, ElevationTop)); // from there, going up
    }
    el_.store(position);
}

void SimulatedRig::StartMotion() {
    if (moving_.load()) {
        return;
    }
    elPhase_.store(std::clamp(el_.load(), 0, ElevationTop));
    motionStart_.store(Clock::now().time_since_epoch().count());
    moving_.store(true);
}

void SimulatedRig::StopMotion() {
    if (!moving_.load()) {
        return;
    }
    const int az = Azimuth();
    const int el = Elevation();
    moving_.store(false);
    az_.store(az);
    el_.store(el);
}

std::uint16_t SimulatedRig::SelectedLines() const {
    const bool latched = latched_.load();
    const auto azWord = [&] {
        return latched ? latchedAzWord_.load()
                       : EncoderOutput(azCode_.load(), Azimuth(), AzimuthLines);
    };
    const auto elWord = [&] {
        return latched ? latchedElWord_.load()
                       : EncoderOutput(elCode_.load(), Elevation(), ElevationLines);
    };
    switch (control_.load()) {
    case 2:
        return azWord() & 0x1F;
    case 1:
        return (azWord() >> 5) & 0x1F;
    case 0:
        return (azWord() >> 10) & 0x1F;
    case 7:
        return elWord() & 0x1F;
    case 6:
        return (elWord() >> 5) & 0x1F;
    default:
        return 0;
    }
}

std::uint8_t SimulatedRig::StatusByte() const {
    // Group bit k (k = 0..4) is on the status line of bit 3 + k: pin 15, 13, 12, 10, 11.
    // A line is low where its output bit is 1; the status bit follows the line level, except
    // Busy (pin 11, bit 7), which the port hardware inverts. Bits 0..2 are not connected and
    // read 1.
    const unsigned lines = SelectedLines();
    const unsigned levels = ~lines & 0x1F;
    const unsigned status = 0x07 | ((levels & 0x0F) << 3) | ((~levels & 0x10) << 3);
    return static_cast<std::uint8_t>(status);
}

std::uint8_t SimulatedRig::ReadRegister(std::uint16_t address) const {
    switch (address) {
    case Base:
        return data_.load();
    case Base + 1:
        return StatusByte();
    case Base + 2:
        return control_.load();
    default:
        return 0xFF; // nothing answers: the bus floats high
    }
}

void SimulatedRig::WriteRegister(std::uint16_t address, std::uint8_t value) {
    if (address == Base) {
        data_.store(value);
        return;
    }
    if (address != Base + 2) {
        return; // the status register is read-only; base + 3 is not decoded
    }
    if (value == 3) {
        const int az = Azimuth();
        const int el = Elevation();
        latchedAz_.store(az);
        latchedEl_.store(el);
        latchedAzWord_.store(EncoderOutput(azCode_.load(), az, AzimuthLines));
        latchedElWord_.store(EncoderOutput(elCode_.load(), el, ElevationLines));
        latched_.store(true);
    } else if (value == 5) {
        latched_.store(false);
    }
    control_.store(value);
}

std::uint16_t SimulatedRig::InWord(std::uint16_t address) {
    const auto high = static_cast<std::uint16_t>(address + 1);
    return static_cast<std::uint16_t>(ReadRegister(address) | (ReadRegister(high) << 8));
}

void SimulatedRig::OutWord(std::uint16_t address, std::uint16_t word) {
    WriteRegister(address, static_cast<std::uint8_t>(word & 0xFF));
    WriteRegister(static_cast<std::uint16_t>(address + 1), static_cast<std::uint8_t>(word >> 8));
}
