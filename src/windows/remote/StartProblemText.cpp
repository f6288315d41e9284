/*
 * Chooses the sentence for a failed start, naming the port or the address where the user can
 * choose another.
 */
#include "StartProblemText.h"

QString StartProblemText(StartProblem problem, const QHostAddress& address, quint16 port,
                         const QString& detail) {
    switch (problem) {
    case StartProblem::PortInUse:
        return QStringLiteral("Port %1 is in use by another program: choose another port.")
            .arg(port);
    case StartProblem::AddressNotAvailable:
        return QStringLiteral("This PC no longer has the address %1: choose another.")
            .arg(address.toString());
    case StartProblem::NotPermitted:
        return QStringLiteral("Port %1 needs rights this program does not have: choose a port "
                              "from 1024 up.")
            .arg(port);
    // Goes on to the general sentence below, as does a value with no case here; only that sentence
    // uses the detail.
    case StartProblem::Other:
        break;
    }
    return QStringLiteral("The remote view could not start: %1").arg(detail);
}
