#pragma once

#include "EncoderOutput.h"
#include "IoPort.h"

#include <atomic>
#include <chrono>
#include <cstdint>

// A rotator's two absolute encoders (azimuth 15 lines, elevation 10) behind the line
// multiplexer, answering the parallel port's registers at port 1 (0x378..0x37A).
//
// The multiplexer follows the control register: 2, 1, 0 put the azimuth groups "Az-LB",
// "Az-MB", "Az-HB" on the status lines, 7 and 6 the elevation groups "El-LB" and "El-HB".
// 3 latches both encoders' outputs so that all groups of a cycle come from one instant, 5
// releases the latch; these and any other value select no lines (all lines high).
// An encoder line is electrically low where its output bit is 1.
//
// Like the real port it is driven from two threads at once (the scan worker writes the
// control register, the UI thread reads the status register), so its state is atomic.
// Positions, codes and motion may be set from any thread.
class SimulatedRig : public IoPort {
public:
    static constexpr std::uint16_t Base = 0x378;
    static constexpr int AzimuthLines = 15;
    static constexpr int ElevationLines = 10;
    // With 360 steps per turn the program's default settings show plausible angles.
    static constexpr int StepsPerTurn = 360;

    SimulatedRig();

    std::uint16_t InWord(std::uint16_t address) override;
    void OutWord(std::uint16_t address, std::uint16_t word) override;

    void SetAzimuth(int position);
    void SetElevation(int position);
    int Azimuth() const; // where the encoder stands now (follows the motion)
    int Elevation() const;

    void SetAzimuthCode(EncoderCode code) { azCode_.store(code); }
    void SetElevationCode(EncoderCode code) { elCode_.store(code); }
    EncoderCode AzimuthCode() const { return azCode_.load(); }
    EncoderCode ElevationCode() const { return elCode_.load(); }

    // Azimuth turns steadily, elevation sweeps up and down between 0 and 90 steps; both start
    // from where they stand. Stopping holds the positions reached.
    void StartMotion();
    void StopMotion();

    // The positions taken by the last latch (control value 3).
    int LatchedAzimuth() const { return latchedAz_.load(); }
    int LatchedElevation() const { return latchedEl_.load(); }

    // The byte the status register shows now.
    std::uint8_t StatusByte() const;
    std::uint8_t ControlRegister() const { return control_.load(); }
    std::uint8_t DataRegister() const { return data_.load(); }

private:
    using Clock = std::chrono::steady_clock;

    std::uint8_t ReadRegister(std::uint16_t address) const;
    void WriteRegister(std::uint16_t address, std::uint8_t value);
    double SecondsMoving() const;
    int ElevationPhase() const;
    void Rebase();
    std::uint16_t SelectedLines() const; // the five lines of the selected group, bit 4 = pin 11

    std::atomic<std::uint8_t> data_{0};
    std::atomic<std::uint8_t> control_{0};
    std::atomic<int> az_{0};
    std::atomic<int> el_{0};
    std::atomic<int> elPhase_{0}; // where the elevation's up-and-down motion started
    std::atomic<EncoderCode> azCode_{EncoderCode::Gray};
    std::atomic<EncoderCode> elCode_{EncoderCode::Gray};
    std::atomic<bool> moving_{false};
    std::atomic<Clock::rep> motionStart_{0};
    std::atomic<bool> latched_{false};
    std::atomic<int> latchedAz_{0};
    std::atomic<int> latchedEl_{0};
    std::atomic<std::uint16_t> latchedAzWord_{0};
    std::atomic<std::uint16_t> latchedElWord_{0};
};
