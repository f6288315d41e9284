#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

// Qt's strings and addresses share their data between copies and count the sharers in an
// atomic that Qt's own library also changes; a copy that crosses threads is made whole, so that
// nothing of it is shared between the two threads at all.
QString Whole(const QString& s);
QByteArray Whole(const QByteArray& b);
QHostAddress Whole(const QHostAddress& a);
