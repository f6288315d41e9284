/*
 * Encodes the text's UTF-8 bytes with libqrencode, then paints each dark module as a square on a
 * white image that already includes the margin.
 */
#include "QrCode.h"

#include <QPainter>
#include <memory>
#include <qrencode.h>

QImage QrImageOf(const QString& text, int moduleSize) {
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || moduleSize < 1) {
        return {};
    }
    // Version 0 lets the library pick the smallest code that holds the bytes; the pointer releases
    // it through QRcode_free on leaving the function.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) {
        return {};
    }
    constexpr int Margin = 4;
    // The margin counts on both sides: the smallest code, 21 modules wide, makes 29, or 145 pixels
    // at 5 per module.
    const int modules = code->width + 2 * Margin;
    QImage image(modules * moduleSize, modules * moduleSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Bit 0 of each byte: the module is dark.
            if (code->data[y * code->width + x] & 1) {
                painter.fillRect((x + Margin) * moduleSize, (y + Margin) * moduleSize, moduleSize,
                                 moduleSize, Qt::black);
            }
        }
    }
    return image;
}
