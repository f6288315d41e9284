#include "RealPortStartup.h"

#include "PortAccess.h"

#include <cstring>

int RunOnRealPort(LinuxSystem& system, std::ostream& err, const std::function<int(IoPort&)>& run,
                  const std::function<void(const std::string&)>& showWindow) {
    constexpr int lpt = 1;
    PortAccess access = OpenParallelPort(system, lpt);
    if (!access.port) {
        const std::string message = PortAccessFailureMessage(lpt, access.failures);
        err << message;
        if (showWindow && system.DropPrivileges() == 0) {
            showWindow(message);
        }
        return 1;
    }
    // The window must never run with root's effective id or CAP_SYS_RAWIO: the open device
    // and the ioperm grant are all that is needed from here on.
    if (const int result = system.DropPrivileges(); result < 0) {
        err << "talvenix-test: reached the port through " << access.method
            << ", but cannot give up the privileges used for it: " << std::strerror(-result)
            << ". Not starting.\n";
        return 1;
    }
    return run(*access.port);
}
