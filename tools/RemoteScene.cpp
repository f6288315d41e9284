// talvenix-remote-scene: the simulated-rig program as talvenix-test-sim runs it, with its
// remote view started on this PC only (127.0.0.1), for the browser test and scripts/screenshot.
// Takes the port as its first argument (none or 0: a free one), and as its second an address
// to listen at instead, offered as the local network's (::1: the IPv6 loopback). Once the server
// listens it prints "link <the page's link>"; then it reads commands from standard input, one a
// line, and answers each with "ok <command>" once it is done, or "error <command>":
//
//   stand <azimuth> <elevation>    both axes stop, standing at the positions given
//   turn                           the default motion again, from where the axes stand
//   stick <indicator> active|inactive   the line (0..14, 50..59) stuck at that level
//   float <indicator>              the line floats: a random level at every read
//   clear                          no faults
//   stop-cycles                    every port read fails, so no cycle is shown any more
//   quit                           closes the main window, which ends the program
//
// End of input ends the program too.

#include "RemoteViewWindow.h"
#include "SceneSteps.h"
#include "SimulatedRig.h"
#include "SimulatedRigProgram.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QSpinBox>
#include <QTcpServer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

SimulatedRig* rig = nullptr;
quint16 wantedPort = 0;
QString wantedAddress; // empty: this PC only

void Answer(const std::string& word, const std::string& command) {
    std::printf("%s %s\n", word.c_str(), command.c_str());
    std::fflush(stdout);
}

bool Run(const std::string& command) {
    std::istringstream in(command);
    std::string verb;
    in >> verb;
    if (verb == "stand") {
        int azimuth = 0, elevation = 0;
        if (!(in >> azimuth >> elevation)) {
            return false;
        }
        rig->StopMotion();
        rig->SetAzimuth(azimuth);
        rig->SetElevation(elevation);
    } else if (verb == "turn") {
        rig->StartMotion();
    } else if (verb == "stick") {
        int indicator = -1;
        std::string level;
        in >> indicator >> level;
        if (level != "active" && level != "inactive") {
            return false;
        }
        const LineFaultKind kind =
            level == "active" ? LineFaultKind::StuckActive : LineFaultKind::StuckInactive;
        return rig->SetLineFault(indicator, {kind, -1});
    } else if (verb == "float") {
        int indicator = -1;
        in >> indicator;
        return rig->SetLineFault(indicator, {LineFaultKind::Floating, -1});
    } else if (verb == "clear") {
        rig->ClearFaults();
    } else if (verb == "stop-cycles") {
        rig->SetPortReadsFail(true);
    } else if (verb == "quit") {
        if (QWidget* main = scene::TopLevel(QStringLiteral("Form1"))) {
            main->close();
        }
    } else {
        return false;
    }
    return true;
}

void ReadCommands() {
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    auto pending = std::make_shared<std::string>(); // a command's beginning, until its newline
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [notifier, pending] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            notifier->setEnabled(false);
            Run("quit");
            return;
        }
        pending->append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending->find('\n')) != std::string::npos;) {
            const std::string command = pending->substr(0, end);
            pending->erase(0, end + 1);
            Answer(Run(command) ? "ok" : "error", command);
        }
    });
}

// Opens the remote view the way a user does (the main window's F4 entry), chooses this PC only
// and the port, and starts it.
void StartRemoteView() {
    scene::PressMainWindowKey(QKeySequence(Qt::Key_F4));
    auto* window =
        qobject_cast<RemoteViewWindow*>(scene::TopLevel(QStringLiteral("RemoteViewWindow")));
    if (!window) {
        std::cerr << "talvenix-remote-scene: no remote view window\n";
        QCoreApplication::exit(1);
        return;
    }
    quint16 port = wantedPort;
    if (port == 0) {
        QTcpServer probe; // a port nothing listens on now
        probe.listen(wantedAddress.isEmpty() ? QHostAddress(QHostAddress::LocalHost)
                                             : QHostAddress(wantedAddress),
                     0);
        port = probe.serverPort();
    }
    if (wantedAddress.isEmpty()) {
        window->controls().thisPcOnly()->click();
    } else {
        window->SetAddressSource([] {
            return QList<NetworkAddress>{{QHostAddress(wantedAddress), QStringLiteral("lo")}};
        });
        window->controls().localNetwork()->click();
        window->controls().addressBox()->setCurrentIndex(0);
    }
    window->controls().portBox()->setValue(port);
    window->controls().startButton()->click();
    // Start is enabled again only when the start has failed.
    auto* wait = new QTimer(qApp);
    QObject::connect(wait, &QTimer::timeout, qApp, [wait, window] {
        const QString link = window->linkLabel()->text();
        if (!link.isEmpty()) {
            wait->stop();
            Answer("link", link.toStdString());
            ReadCommands();
        } else if (window->controls().startButton()->isEnabled()) {
            wait->stop();
            std::cerr << "talvenix-remote-scene: " << window->statusLabel()->text().toStdString()
                      << "\n";
            QCoreApplication::exit(1);
        }
    });
    wait->start(20);
}

void AtApplicationStart() {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll] {
        if (QWidget* main = scene::TopLevel(QStringLiteral("Form1")); main && main->isVisible()) {
            poll->stop();
            StartRemoteView();
        }
    });
    poll->start(20);
}
Q_COREAPP_STARTUP_FUNCTION(AtApplicationStart)

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        wantedPort = static_cast<quint16>(std::strtoul(argv[1], nullptr, 10));
    }
    if (argc > 2) {
        wantedAddress = QString::fromLocal8Bit(argv[2]);
    }
    SimulatedRig simulated;
    simulated.StartMotion();
    rig = &simulated;
    return RunSimulatedRigProgram(argv[0], simulated);
}
