#pragma once

// Cycles as the scan hands them to the window, made without a port: two encoders whose
// positions follow functions of time, their words with line faults applied, decoded by the
// program's own decoding. One cycle every 270 ms of virtual time.

#include "Decode.h"
#include "EncValues.h"
#include "GrayTables.h"
#include "ScanCycle.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace synthetic {

using Motion = std::function<int(double seconds)>;

inline constexpr double CycleSeconds = 0.27;

// Turning one way at a signed speed, from a start position, round a turn of `steps`.
inline Motion Turning(int start, double stepsPerSecond, int steps) {
    return [=](double t) {
        const long long p = start + static_cast<long long>(std::floor(stepsPerSecond * t));
        return static_cast<int>(((p % steps) + steps) % steps);
    };
}

// Sweeping up from `low` to `high` and back, at a speed, starting at `start` going up.
inline Motion Sweeping(int low, int high, double stepsPerSecond, int start = -1) {
    const int span = high - low;
    const int phase0 = start < 0 ? 0 : start - low;
    return [=](double t) {
        const long long phase =
            (phase0 + static_cast<long long>(std::floor(stepsPerSecond * t))) % (2 * span);
        return static_cast<int>(low + (phase <= span ? phase : 2 * span - phase));
    };
}

// Any motion taken round a turn of `steps` (a sweep across 0, a motion run backwards).
inline Motion Wrapped(Motion m, int steps) {
    return [=](double t) { return ((m(t) % steps) + steps) % steps; };
}

// One motion until a time, then another (which sees the time since the switch).
inline Motion Then(Motion first, double switchAt, Motion second) {
    return [=](double t) { return t < switchAt ? first(t) : second(t - switchAt); };
}

// Speeding up steadily from standstill: position = start + accel * t^2 / 2.
inline Motion Accelerating(int start, double stepsPerSecondSquared, int steps) {
    return [=](double t) {
        const long long p =
            start + static_cast<long long>(std::floor(stepsPerSecondSquared * t * t / 2));
        return static_cast<int>(((p % steps) + steps) % steps);
    };
}

// A given position in each cycle, in turn (the last one held); for cycles of exactly 270 ms.
inline Motion Positions(std::vector<int> positions) {
    return [=](double t) {
        const auto i = static_cast<std::size_t>(std::lround(t / CycleSeconds));
        return positions[std::min(i, positions.size() - 1)];
    };
}

inline Motion Standing(int position) {
    return [=](double) { return position; };
}

// A healthy encoder resting on the edge between two steps: each reading is one or the other.
inline Motion OnStepEdge(int position, unsigned seed) {
    auto random = std::make_shared<std::mt19937>(seed);
    return [=](double) { return position + static_cast<int>((*random)() & 1u); };
}

enum class Code { Gray, Bcd };

struct Encoder {
    Code code = Code::Gray;
    int excess = 0; // Gray: puts out the code of position + excess
    Motion motion = Standing(0);
};

inline std::uint16_t WordOf(const Encoder& e, int position, int lines) {
    const unsigned mask = (1u << lines) - 1;
    if (e.code == Code::Gray) {
        const unsigned v = static_cast<unsigned>(position + e.excess);
        return static_cast<std::uint16_t>((v ^ (v >> 1)) & mask);
    }
    unsigned word = 0;
    unsigned rest = static_cast<unsigned>(position);
    for (int shift = 0; shift < lines; shift += 4) {
        word |= (rest % 10) << shift;
        rest /= 10;
    }
    return static_cast<std::uint16_t>(word & mask);
}

// A fault on the 25 lines, numbered as the indicators: 0..14 azimuth, 15..24 elevation.
struct Fault {
    enum class Kind { Stuck, Floating, Swap, Unplugged };
    Kind kind = Kind::Stuck;
    int line = 0;
    bool active = false; // Stuck: the level
    int other = 0;       // Swap: the partner
};

inline Fault StuckActive(int line) {
    return {Fault::Kind::Stuck, line, true, 0};
}
inline Fault StuckInactive(int line) {
    return {Fault::Kind::Stuck, line, false, 0};
}
inline Fault FloatingLine(int line) {
    return {Fault::Kind::Floating, line, false, 0};
}
inline Fault Swapped(int line, int other) {
    return {Fault::Kind::Swap, line, false, other};
}
inline Fault Unplugged() {
    return {Fault::Kind::Unplugged, 0, false, 0};
}

// What the window is set to.
struct Window {
    CodeModes modes{true, false, true, false};
    std::uint16_t azPulses = 360, elPulses = 360;
    std::uint16_t azExcess = 0, elExcess = 0;
};

class Rig {
public:
    Rig() { BuildGrayTables(codes_, decode_); }

    Encoder az{Code::Gray, 0, Turning(0, 6.0, 360)};
    Encoder el{Code::Gray, 0, Sweeping(0, 90, 2.0)};
    std::vector<Fault> faults;
    Window window;
    // Real cycles take 270 ms plus up to this much more (scheduling, the port's own time).
    int jitterMs = 0;

    // The next cycle, as handed to the window.
    ShownCycle Next() {
        const double t = static_cast<double>(elapsedMs_) / 1000.0;
        std::uint32_t lines = WordOf(az, az.motion(t), 15) |
                              (static_cast<std::uint32_t>(WordOf(el, el.motion(t), 10)) << 15);
        lines = ApplyFaults(lines);
        TEncValues v;
        Fill(v, lines);
        v.AzPuls = window.azPulses;
        v.ElPuls = window.elPulses;
        v.AzExcess = window.azExcess;
        v.ElExcess = window.elExcess;
        const DecodeSettings used = DecodeAxis(v, window.modes, decode_);
        ShownCycle shown = ShownValuesOf(v, window.modes, used);
        shown.CycleTime =
            std::chrono::steady_clock::time_point(std::chrono::milliseconds(1000000 + elapsedMs_));
        shown.Cycle = ++cycles_;
        elapsedMs_ += 270;
        if (jitterMs > 0) {
            elapsedMs_ += static_cast<long long>(jitter_() % static_cast<unsigned>(jitterMs + 1));
        }
        return shown;
    }

private:
    std::uint32_t ApplyFaults(std::uint32_t lines) {
        const std::uint32_t original = lines;
        for (const Fault& f : faults) {
            const std::uint32_t bit = 1u << f.line;
            switch (f.kind) {
            case Fault::Kind::Stuck:
                lines = f.active ? (lines | bit) : (lines & ~bit);
                break;
            case Fault::Kind::Floating:
                lines = (random_() & 1u) ? (lines | bit) : (lines & ~bit);
                break;
            case Fault::Kind::Swap: {
                const std::uint32_t otherBit = 1u << f.other;
                lines &= ~(bit | otherBit);
                lines |= (original & bit) ? otherBit : 0;
                lines |= (original & otherBit) ? bit : 0;
                break;
            }
            case Fault::Kind::Unplugged:
                lines = 0;
                break;
            }
        }
        return lines;
    }

    static void Fill(TEncValues& v, std::uint32_t lines) {
        for (const ScanGroup& g : LineGroups) {
            std::uint16_t& raw = v.Groups.words[g.index];
            std::uint16_t& bcd = v.*g.bcd;
            raw = bcd = 0;
            for (int bit : g.wiring.axisBits) {
                const int index = g.wiring.elevation ? AzimuthLineCount + bit : bit;
                if ((lines >> index) & 1u) {
                    const auto b = static_cast<std::size_t>(bit);
                    raw = static_cast<std::uint16_t>(raw + RawWeights[b]);
                    bcd = static_cast<std::uint16_t>(bcd + BcdWeights[b]);
                }
            }
        }
    }

    GrayTable codes_{};
    GrayTable decode_{};
    long long elapsedMs_ = 0;
    std::uint64_t cycles_ = 0;
    std::mt19937 jitter_{11};
    std::mt19937 random_{7}; // the floating lines' levels
};

} // namespace synthetic
