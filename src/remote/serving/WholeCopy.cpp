/*
 * Rebuilds each value from its characters or its text form, so Qt allocates new data.
 */
#include "WholeCopy.h"

QString Whole(const QString& s) {
    return QString(s.constData(), s.size());
}

QByteArray Whole(const QByteArray& b) {
    return QByteArray(b.constData(), b.size());
}

QHostAddress Whole(const QHostAddress& a) {
    return a.isNull() ? QHostAddress() : QHostAddress(a.toString());
}
