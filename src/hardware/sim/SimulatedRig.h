#pragma once

#include "AxisTrack.h"
#include "EncoderOutput.h"
#include "IoPort.h"
#include "MonotonicClock.h"
#include "RigFaults.h"
#include "RigLines.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

// A rotator's two absolute encoders (azimuth 15 lines, elevation 10) behind the line
// multiplexer, answering the parallel port's registers at port 1 (0x378..0x37A), with the
// wiring faults a real rig can have.
//
// The multiplexer follows the control register: 2, 1, 0 put the azimuth groups "Az-LB",
// "Az-MB", "Az-HB" on the status lines, 7 and 6 the elevation groups "El-LB" and "El-HB".
// 3 latches both encoders' outputs so that all groups of a cycle come from one instant, 5
// releases the latch; these and any other value select no lines (all lines high).
// An encoder line is electrically low where its output bit is 1.
//
// This is the one interface through which the rig panel, the tests and any script steer the
// rig. Everything may be set and read from any thread while the port is in use: the scan
// worker writes the control register, the UI thread reads the status register about once a
// millisecond. The settings, the faults and what the latch holds change together under one
// mutex, so no reader ever sees half of a setting made of several values (a position with the
// instant its motion starts from, a sweep, a swapped pair, the whole fault table), and a latch
// is never lost to a control write that overlaps it. Writers come at human speed and the
// worker's few control writes a cycle, each holding the lock for a few arithmetic steps, so the
// poll's read about once a millisecond practically never waits. Motion runs on the clock given
// at construction.
class SimulatedRig : public IoPort {
public:
    static constexpr std::uint16_t Base = 0x378;
    static constexpr int AzimuthLines = 15;
    static constexpr int ElevationLines = 10;
    // With 360 steps per turn the program's default settings show plausible angles.
    static constexpr int DefaultStepsPerTurn = 360;

    // Stopped at 0 on both axes, 360 steps per turn, Gray code without excess, no faults.
    explicit SimulatedRig(MonotonicClock clock = RealMonotonicClock);
    ~SimulatedRig() override;

    PortRead InWord(std::uint16_t address) override;
    int OutWord(std::uint16_t address, std::uint16_t word) override;
    std::string Device() const override { return "the " + DeviceName(); }
    std::string DeviceName() const override { return "simulated rig"; }

    // Each axis. Values out of range are held within it: steps per turn 1..32768 (azimuth) or
    // 1..1024 (elevation), in BCD at most 8000 or 400; excess up to the lines' range; positions
    // wrap around a turn. Changing the steps per turn keeps the position modulo the new value;
    // switching to BCD cuts the steps per turn to what BCD can carry.
    void SetStepsPerTurn(RigAxis axis, int steps);
    void SetCode(RigAxis axis, EncoderCode code);
    void SetExcess(RigAxis axis, int excess);
    void SetPosition(RigAxis axis, int position);
    // The new motion continues from where the axis stands.
    void SetMotion(RigAxis axis, const AxisMotion& motion);
    // Changes the axis's motion as it is at the call, in one step: what change leaves alone
    // stays as it was set last, from whichever thread. change must only edit the motion given.
    void ChangeMotion(RigAxis axis, const std::function<void(AxisMotion&)>& change);
    RigAxisSettings Settings(RigAxis axis) const;
    int Position(RigAxis axis) const; // where the encoder stands now (follows the motion)

    // The default motion, from where the axes stand: azimuth turning at 6 steps per second
    // (a turn a minute at 360 steps), elevation sweeping between 0 and 90 at 2 steps per second.
    void StartMotion();
    // Both axes stop where they stand; their speeds and sweeps are kept for the next start.
    void StopMotion();

    // Shorthands for the two axes.
    void SetAzimuth(int position) { SetPosition(RigAxis::Azimuth, position); }
    void SetElevation(int position) { SetPosition(RigAxis::Elevation, position); }
    int Azimuth() const { return Position(RigAxis::Azimuth); }
    int Elevation() const { return Position(RigAxis::Elevation); }
    void SetAzimuthCode(EncoderCode code) { SetCode(RigAxis::Azimuth, code); }
    void SetElevationCode(EncoderCode code) { SetCode(RigAxis::Elevation, code); }
    EncoderCode AzimuthCode() const { return Settings(RigAxis::Azimuth).code; }
    EncoderCode ElevationCode() const { return Settings(RigAxis::Elevation).code; }

    // Faults. Lines are named by their indicator number (0..14, 50..59); see SetLineFaultIn
    // for how swaps pair up. Returns false and changes nothing for an invalid line or partner.
    bool SetLineFault(int indicator, LineFault fault);
    void SetMultiplexerFaults(const MultiplexerFaults& faults);
    // While set, every read of the port fails (see RigFaults::portReadsFail).
    void SetPortReadsFail(bool fail);
    // Line, multiplexer and port faults all at once.
    void ClearFaults();
    RigFaults Faults() const;
    // Starts the random source of floating lines over from a seed (one draw per status read
    // of a group with a floating line).
    void SeedFloating(std::uint64_t seed);

    // How long the multiplexer takes to route a group after a select: until then the status
    // lines show the group selected before for the first half of it, then a mix of the two
    // (lines 0, 2 and 4 of the group the new select routes, 1 and 3 of the old one). 0, the
    // default, routes at once. A real multiplexer takes microseconds; a test makes it long so
    // that a read taken too early shows.
    void SetSelectSettle(std::chrono::microseconds settle);

    // The positions taken by the last latch.
    int LatchedAzimuth() const;
    int LatchedElevation() const;

    // The byte the status register shows now.
    std::uint8_t StatusByte() const;
    std::uint8_t ControlRegister() const;
    std::uint8_t DataRegister() const { return data_.load(); }

private:
    struct State {
        std::array<AxisTrack, 2> axes{AxisTrack(RigAxis::Azimuth, {}, {}),
                                      AxisTrack(RigAxis::Elevation, {}, {})};
        RigFaults faults;
    };
    // The control register and what the latch holds.
    struct Latch {
        std::uint8_t control = 0;
        std::uint8_t previousControl = 0; // before the last write, shown while it settles
        AxisTrack::TimePoint written{};   // when the control register was last written
        bool latched = false;
        std::uint16_t azimuthWord = 0, elevationWord = 0;
        std::uint16_t azimuth = 0, elevation = 0;
    };

    static State InitialState(AxisTrack::TimePoint now);
    template <typename Change> void Update(Change change);
    std::uint8_t ReadRegister(std::uint16_t address) const;
    void WriteRegister(std::uint16_t address, std::uint8_t value);
    void WriteControl(std::uint8_t value);
    std::uint64_t NextNoise() const;
    // The status byte with the control register at `control`; under mutex_.
    std::uint8_t StatusFor(std::uint8_t control, AxisTrack::TimePoint now) const;

    MonotonicClock clock_;
    mutable std::mutex mutex_;
    State state_;                               // under mutex_
    Latch latch_;                               // under mutex_
    std::chrono::microseconds selectSettle_{0}; // under mutex_
    std::atomic<std::uint8_t> data_{0};
    mutable std::atomic<std::uint64_t> noise_{0};
};
