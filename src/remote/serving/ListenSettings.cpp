/*
 * Narrows Qt's socket errors to the few causes a user is told apart; every error not listed
 * becomes Other.
 */
#include "ListenSettings.h"

StartProblem ProblemOf(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::AddressInUseError:
        return StartProblem::PortInUse;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return StartProblem::AddressNotAvailable;
    case QAbstractSocket::SocketAccessError:
        return StartProblem::NotPermitted;
    default:
        return StartProblem::Other;
    }
}
