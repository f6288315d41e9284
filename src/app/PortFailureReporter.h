#pragma once

#include "PortErrorWindow.h"
#include "PortFailureText.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>

class TLptComp;

// Tells the user of the port's failures as the port component hands them on: standard error
// gets the first failure of each stretch, each change of the error and the recovery; the
// "Port error" window opens at the first failure of each stretch (without taking the focus from
// the main window) and follows the count. Closing the window only hides it until the next
// stretch. UI thread; the component must outlive it.
class PortFailureReporter {
public:
    // Shows the window without activating it; by default where the window manager puts it.
    using ShowWindow = std::function<void(QWidget& window)>;

    PortFailureReporter(TLptComp& lpt, std::string device, std::string program, std::ostream& err,
                        ShowWindow show = {});
    ~PortFailureReporter();
    PortFailureReporter(const PortFailureReporter&) = delete;
    PortFailureReporter& operator=(const PortFailureReporter&) = delete;

    // Null until the first failure.
    PortErrorWindow* Window() const { return window_.get(); }

private:
    void HandOn(const PortFailures& failures);

    TLptComp& lpt_;
    std::string program_;
    std::ostream& err_;
    ShowWindow show_;
    PortFailureReport report_;
    std::unique_ptr<PortErrorWindow> window_;
};
