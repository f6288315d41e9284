/*
 * Gets access to a parallel port, first through the ppdev driver and, if that fails, through raw
 * I/O ports. Each attempt either returns a port and sets the method, or returns null and adds one
 * entry to the failures. PortAccessFailureMessage later turns those entries into a text with
 * advice. All system calls go through LinuxSystem, whose negative results are error numbers with
 * the sign turned.
 */
#include "PortAccess.h"

#include "PpdevPort.h"
#include "RawIoPort.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <linux/ppdev.h>
#include <sstream>
#include <sys/ioctl.h>

namespace {

constexpr const char* ParportProc = "/proc/sys/dev/parport";

// The first number of a base-addr file ("888\t1912\n"), or -1 when it holds none.
long FirstNumber(const std::string& text) {
    std::istringstream in(text);
    long value = -1;
    // A negative number counts as unreadable too, so -1 is the only negative result.
    if (!(in >> value) || value < 0) {
        return -1;
    }
    return value;
}

// The size test demands at least one character after the prefix: "parport0" passes, while
// "parport" alone and other entries such as "default" do not.
bool IsParportName(const std::string& name) {
    return name.size() > 7 && name.compare(0, 7, "parport") == 0 &&
           std::all_of(name.begin() + 7, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::unique_ptr<IoPort> TryPpdev(LinuxSystem& system, int lpt, PortAccess& access) {
    const std::string device = FindParportDevice(system, lpt);
    const std::string method = "ppdev " + device;
    const int fd = system.Open(device);
    if (fd < 0) {
        // The sign is turned back before storing, so -13 becomes 13, which strerror can name.
        access.failures.push_back({method, "open", -fd});
        return nullptr;
    }
    // Exclusive, so that no printer driver can take the port between our register accesses.
    const struct {
        unsigned long request;
        const char* step;
    } steps[] = {{PPEXCL, "exclusive"}, {PPCLAIM, "claim"}};
    // The order matters: exclusive access is asked for first and takes effect with the claim.
    for (const auto& s : steps) {
        if (const int result = system.Ioctl(fd, s.request, nullptr); result < 0) {
            access.failures.push_back({method, s.step, -result});
            // Until PpdevPort is made the descriptor belongs to this function, so a failed step
            // must close it; afterwards the port object has it.
            system.Close(fd);
            return nullptr;
        }
    }
    access.method = method;
    return std::make_unique<PpdevPort>(system, fd, LegacyBase(lpt));
}

std::unique_ptr<IoPort> TryRawPorts(LinuxSystem& system, PortAccess& access) {
    // Both legacy ranges, as the component may be switched to either port.
    for (unsigned long base : {0x378ul, 0x278ul}) {
        // Four ports from the base, so the message names base + 3 as the last: 0x378-0x37B. Both
        // ranges must be granted, and the first refusal ends the attempt.
        if (const int result = system.IoPerm(base, 4); result < 0) {
            std::ostringstream method;
            method << "raw I/O ports 0x" << std::hex << std::uppercase << base << "-0x" << base + 3;
            access.failures.push_back({method.str(), "ioperm", -result});
            return nullptr;
        }
    }
    access.method = "raw I/O ports";
    return std::make_unique<RawIoPort>(system);
}

std::string ErrorName(int error) {
    // strerrorname_np gives null for a number it does not know, and then the number itself is
    // shown.
    const char* name = strerrorname_np(error);
    return name ? name : "errno " + std::to_string(error);
}

} // namespace

// Finds the device by its I/O address, as the kernel's numbering need not follow the LPT numbers.
// If no entry matches, it falls back on the usual numbering, where port 1 is /dev/parport0.
std::string FindParportDevice(LinuxSystem& system, int lpt) {
    const long wanted = LegacyBase(lpt);
    std::vector<std::string> names = system.ListDirectory(ParportProc);
    // Makes the choice independent of the directory's order. The order is by text, so parport10
    // comes before parport2.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!IsParportName(name)) {
            continue;
        }
        // An entry whose address cannot be read is passed over and the search goes on.
        const auto text = system.ReadTextFile(std::string(ParportProc) + "/" + name + "/base-addr");
        if (text && FirstNumber(*text) == wanted) {
            return "/dev/" + name;
        }
    }
    return "/dev/parport" + std::to_string(lpt - 1);
}

// A null port in the result means that both ways failed, with one failure for each. After a
// fallback to raw ports the ppdev failure stays in the list, so a non-empty list alone does not
// mean there is no port.
PortAccess OpenParallelPort(LinuxSystem& system, int lpt) {
    PortAccess access;
    access.port = TryPpdev(system, lpt, access);
    if (!access.port) {
        access.port = TryRawPorts(system, access);
    }
    return access;
}

// Lists every attempt first, then gives each piece of advice at most once, in a fixed order,
// however many failures call for it.
std::string PortAccessFailureMessage(int lpt, const std::vector<PortAttempt>& failures) {
    std::ostringstream m;
    m << "talvenix-test: cannot reach parallel port " << lpt << " (I/O 0x" << std::hex
      << std::uppercase << LegacyBase(lpt) << std::dec << ").\n";
    bool group = false, missing = false, busy = false, rawio = false;
    for (const PortAttempt& f : failures) {
        m << "  " << f.method << ": " << f.step << " failed: " << std::strerror(f.error) << " ("
          << ErrorName(f.error) << ")\n";
        // Failing to open the device is split by cause: EACCES or EPERM points to missing rights,
        // ENOENT, ENXIO or ENODEV to a missing driver or card. Another open error is listed above
        // but adds no advice.
        group |= f.step == "open" && (f.error == EACCES || f.error == EPERM);
        missing |= f.step == "open" && (f.error == ENOENT || f.error == ENXIO || f.error == ENODEV);
        // The remaining steps are "exclusive" and "claim", which are reached only once the device
        // is open.
        busy |= f.step != "open" && f.step != "ioperm";
        rawio |= f.step == "ioperm";
    }
    m << "To fix:\n";
    if (group) {
        m << "  - Add your user to the group lp, which owns /dev/parport*:"
             " sudo usermod -aG lp \"$USER\", then log in again.\n";
    }
    if (missing) {
        m << "  - Load the ppdev driver (sudo modprobe ppdev) and check that the card is seen:"
             " ls /dev/parport* and cat /proc/sys/dev/parport/*/base-addr.\n";
    }
    if (busy) {
        m << "  - Another driver holds the port, usually the printer driver lp:"
             " sudo modprobe -r lp (and stop any print service using the port).\n";
    }
    if (rawio) {
        m << "  - Raw port access needs CAP_SYS_RAWIO: sudo setcap cap_sys_rawio+ep"
             " $(command -v talvenix-test). Under kernel lockdown (Secure Boot) raw ports are"
             " refused whatever the rights; use ppdev instead.\n";
    }
    return m.str();
}
