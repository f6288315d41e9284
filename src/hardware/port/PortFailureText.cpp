/*
 * Turns a port failure record into English: single lines for standard error and the texts of an
 * error window. Both are built from the same small helpers, so an operation, an errno or a time
 * reads the same in either place. The functions keep no state and work only from the report passed
 * in. The window text takes one of two forms, chosen by whether the stretch of failure is still
 * going on.
 */
#include "PortFailureText.h"

#include <cstring>
#include <ctime>
#include <vector>

namespace {

// The order here is the order in which failed operations are listed, whatever order they failed
// in; it differs from the enum by naming control before data.
constexpr PortOperation AllOperations[] = {PortOperation::ReadStatus, PortOperation::WriteControl,
                                           PortOperation::WriteData, PortOperation::Other};

// "reading the status register and writing the control register"
std::string OperationsText(const PortFailures& f) {
    std::vector<std::string> parts;
    for (PortOperation op : AllOperations) {
        if (f.Failed(op)) {
            parts.push_back(OperationText(op));
        }
    }
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            // The last part is joined with "and", earlier ones with commas: three parts read "a, b
            // and c", two read "a and b".
            text += i + 1 == parts.size() ? " and " : ", ";
        }
        text += parts[i];
    }
    return text;
}

std::string Capitalized(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

std::string Operations(std::uint64_t count) {
    return std::to_string(count) + (count == 1 ? " failed operation" : " failed operations");
}

std::string ThePort(const PortFailureReport& r) {
    return "the parallel port (" + r.device + ")";
}

} // namespace

std::string OperationText(PortOperation operation) {
    switch (operation) {
    case PortOperation::ReadStatus:
        return "reading the status register";
    case PortOperation::WriteData:
        return "writing the data register";
    case PortOperation::WriteControl:
        return "writing the control register";
    case PortOperation::Other:
        break;
    }
    return "another port access";
}

std::string ErrorText(int error) {
    // This GNU extension returns null for a number it doesn't know; the text then shows "errno"
    // and the number instead of a symbolic name.
    const char* name = strerrorname_np(error);
    return std::string(std::strerror(error)) + " (" +
           (name ? name : "errno " + std::to_string(error)) + ")";
}

std::string ClockTimeText(std::chrono::system_clock::time_point time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

// Names the latest failure in the record, so the line describes the first one only if it is made
// before another is counted.
std::string FirstFailureLine(const std::string& program, const PortFailureReport& r) {
    return program + ": " + ThePort(r) + " fails: " + OperationText(r.failures.last.operation) +
           ": " + ErrorText(r.failures.last.error) + ". No position is shown while it fails.\n";
}

std::string ErrorChangeLine(const std::string& program, const PortFailureReport& r) {
    return program + ": " + ThePort(r) + " now fails with " + ErrorText(r.failures.last.error) +
           ", " + OperationText(r.failures.last.operation) + ".\n";
}

// Needs a stretch that has ended, since the end time means nothing while the port is failing.
std::string RecoveryLine(const std::string& program, const PortFailureReport& r) {
    return program + ": " + ThePort(r) + " works again, after " + Operations(r.failures.count) +
           " from " + ClockTimeText(r.since) + " to " + ClockTimeText(r.ended) + ".\n";
}

PortErrorWindowText PortErrorWindowTextOf(const PortFailureReport& r) {
    const PortFailures& f = r.failures;
    PortErrorWindowText text;
    text.device = "Device: " + r.device;
    text.causes = "Usual causes: the card or its cable was removed, the parallel port driver was "
                  "unloaded, or another program took the port.";
    if (f.failing) {
        // Clearing the lowest set bit leaves something only if two or more operations failed,
        // which decides between "fail" and "fails". Status read and control write give 5, and 5 &
        // 4 is 4, so plural; status read alone gives 1 & 0, so singular.
        const bool several = (f.operations & (f.operations - 1)) != 0;
        text.headline = Capitalized(OperationsText(f)) + (several ? " fail: " : " fails: ") +
                        ErrorText(f.last.error) + ".";
        text.count = Operations(f.count) + " since " + ClockTimeText(r.since) + ".";
        text.effect = "The main window shows no new values while the port fails.";
    } else {
        text.headline = "The port works again. It failed " + OperationsText(f) + ": " +
                        ErrorText(f.last.error) + ".";
        text.count = Operations(f.count) + " from " + ClockTimeText(r.since) + " to " +
                     ClockTimeText(r.ended) + ".";
        text.effect = "The main window shows new values again.";
    }
    return text;
}
