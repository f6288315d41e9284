#include "DriverObservingSystem.h"

#include <iomanip>
#include <linux/ppdev.h>
#include <sstream>
#include <sys/ioctl.h>

namespace {

const char* RequestName(unsigned long request) {
    switch (request) {
    case PPWDATA:
        return "PPWDATA";
    case PPWCONTROL:
        return "PPWCONTROL";
    case PPRSTATUS:
        return "PPRSTATUS";
    case PPCLAIM:
        return "PPCLAIM";
    case PPEXCL:
        return "PPEXCL";
    case PPRELEASE:
        return "PPRELEASE";
    default:
        return "ioctl";
    }
}

bool IsWrite(unsigned long request) {
    return request == PPWDATA || request == PPWCONTROL;
}

} // namespace

std::ostream& operator<<(std::ostream& os, const DriverEvent& e) {
    const auto hex = [](unsigned v) {
        std::ostringstream s;
        s << "0x" << std::hex << std::uppercase << std::setw(2) << std::setfill('0') << v;
        return s.str();
    };
    os << RequestName(e.request);
    if (IsWrite(e.request)) {
        os << ' ' << hex(e.value) << " -> control " << hex(e.control) << " data " << hex(e.data);
    } else if (e.request == PPRSTATUS) {
        os << ' ' << hex(e.value);
    }
    return os;
}

int DriverObservingSystem::Ioctl(int fd, unsigned long request, void* argument) {
    const int result = LinuxSystem::Ioctl(fd, request, argument);
    DriverEvent event{request};
    if (argument && result == 0 && (IsWrite(request) || request == PPRSTATUS)) {
        event.value = *static_cast<unsigned char*>(argument);
    }
    if (IsWrite(request)) {
        unsigned char control = 0;
        unsigned char data = 0;
        LinuxSystem::Ioctl(fd, PPRCONTROL, &control);
        LinuxSystem::Ioctl(fd, PPRDATA, &data);
        event.control = control;
        event.data = data;
    }
    std::lock_guard lock(mutex_);
    events_.push_back(event);
    return result;
}

std::vector<DriverEvent> DriverObservingSystem::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<DriverEvent> DriverObservingSystem::Writes() const {
    std::vector<DriverEvent> writes;
    for (const DriverEvent& e : Events()) {
        if (IsWrite(e.request)) {
            writes.push_back(e);
        }
    }
    return writes;
}

void DriverObservingSystem::Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}
