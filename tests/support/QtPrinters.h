/*
 * Lets GoogleTest print QString and QRect through argument-dependent lookup, hence the global
 * namespace.
 */
#pragma once

#include <QRect>
#include <QString>
#include <ostream>

// Readable failure messages for Qt values.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// Gives position, then size: 10 x 20, not corners.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
