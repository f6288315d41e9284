#pragma once

#include "LinuxSystem.h"

#include <mutex>
#include <ostream>
#include <vector>

// What the parallel-port driver saw and answered.
struct DriverEvent {
    unsigned long request; // PPWDATA, PPWCONTROL, PPRSTATUS, PPRELEASE, ...
    unsigned value = 0;    // the byte written, or the status byte the driver returned
    unsigned control = 0;  // after a register write: the driver's control register
    unsigned data = 0;     // after a register write: the data register read back
    bool operator==(const DriverEvent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const DriverEvent& e);

// The real system calls, observed at the driver: after every register write through ppdev it
// asks the driver, on the same device, for the data register (PPRDATA reads the port) and the
// control register (PPRCONTROL gives the driver's copy), so that what reached the driver is
// recorded rather than what the caller meant. Called from the UI thread and the scan worker at
// once; ppdev serialises the ioctls on one device.
class DriverObservingSystem : public LinuxSystem {
public:
    int Ioctl(int fd, unsigned long request, void* argument) override;

    std::vector<DriverEvent> Events() const;
    // The register writes only, in their order.
    std::vector<DriverEvent> Writes() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<DriverEvent> events_;
};
