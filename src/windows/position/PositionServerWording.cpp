/*
 * Builds the window's sentences from the listen settings, the start problem and the choice between
 * the network and this PC. The functions keep no state, so a text depends on its arguments alone.
 * ShownCommand is the one that takes raw bytes, and turns them into a short printable line.
 */
#include "PositionServerWording.h"

QString ListeningText(const ListenSettings& at, bool localNetwork) {
    const QString where =
        QStringLiteral("host %1, port %2").arg(at.address.toString()).arg(at.port);
    return localNetwork
               ? QStringLiteral("On: tracking programs on this network read the angles at %1 "
                                "(rotator model \u201cNET rotctl\u201d).")
                     .arg(where)
               : QStringLiteral("On: tracking programs on this PC read the angles at %1 "
                                "(rotator model \u201cNET rotctl\u201d).")
                     .arg(where);
}

QString PositionStartProblemText(StartProblem problem, const ListenSettings& asked,
                                 const QString& detail) {
    switch (problem) {
    case StartProblem::PortInUse:
        return QStringLiteral("Port %1 is in use by another program, perhaps the station's own "
                              "rotator daemon: choose another port.")
            .arg(asked.port);
    case StartProblem::AddressNotAvailable:
        return QStringLiteral("This PC no longer has the address %1: choose another.")
            .arg(asked.address.toString());
    case StartProblem::NotPermitted:
        return QStringLiteral("Port %1 needs rights this program does not have: choose a port "
                              "from 1024 up.")
            .arg(asked.port);
    // Leaves the switch instead of returning, so this case, like a value with no case here, ends
    // in the general sentence with the detail passed in.
    case StartProblem::Other:
        break;
    }
    return QStringLiteral("The position server could not start: %1").arg(detail);
}

QString WhoMayReadText(bool localNetwork) {
    return localNetwork
               ? QStringLiteral("Read-only: any program on this network can read the angles; "
                                "every command that would move, stop or set up a rotator is "
                                "refused.")
               : QStringLiteral("Read-only: programs on this PC can read the angles; every "
                                "command that would move, stop or set up a rotator is refused.");
}

QString ShownCommand(const QByteArray& line) {
    QString shown;
    for (const char c : line) {
        // The length is tested before a byte is added: 40 printable bytes appear in full, and a
        // 41st brings the ellipsis instead. An escape begun at 39 characters is still written
        // whole, which gives 43.
        if (shown.size() >= MaxShownCommand) {
            return shown + QStringLiteral("\u2026");
        }
        // Where char is signed, a byte from 0x80 up would be negative; unsigned, 0xE9 stays 233
        // and is shown as \xe9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            // A carriage return matches neither branch and leaves no trace, while a tab becomes
            // \x09.
            shown += QLatin1Char(c);
        } else if (byte != '\r') {
            shown += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        }
    }
    return shown;
}
