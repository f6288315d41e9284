#include "PortAccess.h"

#include "PpdevPort.h"
#include "RawIoPort.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <linux/ppdev.h>
#include <sstream>
#include <string_view>
#include <sys/ioctl.h>

namespace {

constexpr const char* ParportProc = "/proc/sys/dev/parport";

// Numbers are read and written here with std::from_chars and std::to_chars, which no C or C++
// locale changes.

// The first number of a base-addr file ("888\t1912\n"), or -1 when it holds none.
long FirstNumber(const std::string& text) {
    const char* begin = text.data();
    const char* const end = begin + text.size();
    while (begin != end && std::string_view(" \t\n\v\f\r").find(*begin) != std::string_view::npos) {
        ++begin;
    }
    if (begin != end && *begin == '+') {
        ++begin;
    }
    long value = -1;
    if (std::from_chars(begin, end, value).ec != std::errc() || value < 0) {
        return -1;
    }
    return value;
}

// "378", "37B": a port address in upper-case hexadecimal.
std::string Hex(unsigned long value) {
    char digits[2 * sizeof value];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    std::string text(digits, end);
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return text;
}

bool IsParportName(const std::string& name) {
    return name.size() > 7 && name.compare(0, 7, "parport") == 0 &&
           std::all_of(name.begin() + 7, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Opens and claims the ppdev device of port lpt; on success access.port is set. Returns false
// when the device file could not be opened at all, true when it opened (whether or not the
// claim then succeeded).
bool TryPpdev(LinuxSystem& system, int lpt, PortAccess& access) {
    const std::string device = FindParportDevice(system, lpt);
    const std::string method = "ppdev " + device;
    const int fd = system.Open(device);
    if (fd < 0) {
        access.failures.push_back({method, "open", -fd, {}});
        return false;
    }
    // Exclusive, so that no printer driver can take the port between our register accesses.
    const struct {
        unsigned long request;
        const char* step;
    } steps[] = {{PPEXCL, "exclusive"}, {PPCLAIM, "claim"}};
    for (const auto& s : steps) {
        if (const int result = system.Ioctl(fd, s.request, nullptr); result < 0) {
            access.failures.push_back({method, s.step, -result, {}});
            system.Close(fd);
            return true;
        }
    }
    access.method = method;
    access.port = std::make_unique<PpdevPort>(system, fd, LegacyBase(lpt), device);
    return true;
}

void TryRawPorts(LinuxSystem& system, PortAccess& access) {
    // Both legacy ranges, as the component may be switched to either port.
    for (unsigned long base : {0x378ul, 0x278ul}) {
        if (const int result = system.IoPerm(base, 4); result < 0) {
            const std::string method = "raw I/O ports 0x" + Hex(base) + "-0x" + Hex(base + 3);
            // Under lockdown the kernel answers EPERM whatever the rights.
            const std::string lockdown = result == -EPERM ? KernelLockdown(system) : "";
            access.failures.push_back({method, "ioperm", -result, lockdown});
            return;
        }
    }
    access.method = "raw I/O ports";
    access.port = std::make_unique<RawIoPort>(system);
}

std::string ErrorName(int error) {
    const char* name = strerrorname_np(error);
    return name ? name : "errno " + std::to_string(error);
}

} // namespace

std::string FindParportDevice(LinuxSystem& system, int lpt) {
    const long wanted = LegacyBase(lpt);
    std::vector<std::string> names = system.ListDirectory(ParportProc);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!IsParportName(name)) {
            continue;
        }
        const auto text = system.ReadTextFile(std::string(ParportProc) + "/" + name + "/base-addr");
        if (text && FirstNumber(*text) == wanted) {
            return "/dev/" + name;
        }
    }
    return "/dev/parport" + std::to_string(lpt - 1);
}

PortAccess OpenParallelPort(LinuxSystem& system, int lpt) {
    PortAccess access;
    if (!TryPpdev(system, lpt, access)) {
        TryRawPorts(system, access);
    }
    return access;
}

std::string KernelLockdown(LinuxSystem& system) {
    // Reads like "none [integrity] confidentiality": the mode in force is the bracketed one.
    const auto text = system.ReadTextFile("/sys/kernel/security/lockdown");
    if (!text) {
        return {};
    }
    const auto open = text->find('[');
    const auto close = text->find(']', open);
    if (open == std::string::npos || close == std::string::npos) {
        return {};
    }
    std::string mode = text->substr(open + 1, close - open - 1);
    return mode == "none" ? std::string() : mode;
}

std::string PortAccessFailureMessage(int lpt, const std::vector<PortAttempt>& failures) {
    std::ostringstream m;
    m << "talvenix-test: cannot reach parallel port " << std::to_string(lpt) << " (I/O 0x"
      << Hex(LegacyBase(lpt)) << ").\n";
    bool group = false, missing = false, held = false, rawio = false;
    std::string lockdown;
    for (const PortAttempt& f : failures) {
        m << "  " << f.method << ": " << f.step << " failed: " << std::strerror(f.error) << " ("
          << ErrorName(f.error) << ")";
        if (!f.lockdown.empty()) {
            m << ": the kernel is locked down (" << f.lockdown << ")";
            lockdown = f.lockdown;
        }
        m << "\n";
        group |= f.step == "open" && (f.error == EACCES || f.error == EPERM);
        missing |= f.step == "open" && (f.error == ENOENT || f.error == ENXIO || f.error == ENODEV);
        held |= f.step != "open" && f.step != "ioperm";
        rawio |= f.step == "ioperm";
    }
    if (held) {
        m << "Raw port instructions were not tried: the ppdev device opened, so a kernel driver"
             " serves this port, and port instructions would bypass it and fight whoever holds"
             " the port.\n";
    } else if (rawio) {
        m << "Raw port instructions were tried because the ppdev device could not be opened.\n";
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
    if (held) {
        m << "  - The claim fails while another program or driver holds the port: close any other"
             " program using it (another talvenix-test, a print job), and unload the printer"
             " driver lp: sudo modprobe -r lp (and stop any print service using the port).\n";
    }
    if (rawio && !lockdown.empty()) {
        m << "  - The kernel is locked down (" << lockdown
          << "), as under Secure Boot: it refuses raw port access whatever the rights."
             " Use ppdev instead.\n";
    } else if (rawio) {
        m << "  - Raw port access needs CAP_SYS_RAWIO: sudo setcap cap_sys_rawio+ep"
             " $(command -v talvenix-test). Under kernel lockdown (Secure Boot) raw ports are"
             " refused whatever the rights; use ppdev instead.\n";
    }
    return m.str();
}
