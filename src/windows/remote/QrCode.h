#pragma once

#include <QImage>
#include <QString>

// The QR code of a text (the link) as a black-on-white image, each module `moduleSize` pixels,
// with the four-module white margin readers need. Error correction level M, which a phone
// reads off a screen at an angle. A null image if the text cannot be encoded.
QImage QrImageOf(const QString& text, int moduleSize);
