/*
 * Draws the azimuth and elevation traces into one image on shared axes. A first pass over both
 * traces finds the longest time and the highest position, which fix the scale; the second draws
 * each trace as a path, with its jumps and label on top. Since the scale is shared, the two curves
 * can be compared directly.
 */
#include "TracePicture.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

// Room for the labels at the left and below; the other two sides get 12. The default 1200 x 420
// leaves a plot of 1140 x 360.
constexpr int Margin = 48;

} // namespace

QImage TracePicture(const std::array<TraceOverview, 2>& trace, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot(Margin, 12, size.width() - Margin - 12, size.height() - 12 - Margin);

    // Starting both at 1 keeps the divisions in `at` from dividing by zero when a trace is empty
    // or holds only zeros.
    double seconds = 1;
    int highest = 1;
    for (const TraceOverview& t : trace) {
        seconds = std::max(seconds, t.LastSeconds());
        for (const OverviewPoint& q : t.Points()) {
            highest = std::max(highest, q.position);
        }
    }
    // Image y grows downwards, so positions are subtracted from the bottom edge. With the bottom
    // at 372 and a height of 360, position 4000 of a highest 8000 lands at 372 - 180 = 192.
    const auto at = [&](const OverviewPoint& q) {
        return QPointF(plot.left() + plot.width() * q.seconds / seconds,
                       plot.bottom() - plot.height() * q.position / highest);
    };

    p.setPen(QPen(Qt::gray, 1));
    p.drawRect(plot);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, plot.top(), Margin - 6, 16), Qt::AlignRight, QString::number(highest));
    p.drawText(QRectF(0, plot.bottom() - 16, Margin - 6, 16), Qt::AlignRight, QStringLiteral("0"));
    p.drawText(QRectF(plot.left(), plot.bottom() + 4, 200, 16), Qt::AlignLeft,
               QStringLiteral("0 s"));
    p.drawText(QRectF(plot.right() - 200, plot.bottom() + 4, 200, 16), Qt::AlignRight,
               QStringLiteral("%1 s").arg(static_cast<long long>(seconds)));

    const QColor colours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0x2c, 0xa0, 0x2c)};
    const char* names[] = {"Az", "El"};
    for (std::size_t a = 0; a < trace.size(); ++a) {
        const std::vector<OverviewPoint>& points = trace[a].Points();
        QPainterPath path;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // A jump lifts the pen as a gap does, so no line joins the positions before and after
            // it; the dot marks where the trace goes on.
            const bool broken = i == 0 || points[i].gapBefore || points[i].jump;
            broken ? path.moveTo(at(points[i])) : path.lineTo(at(points[i]));
        }
        p.setPen(QPen(colours[a], 1.2));
        p.drawPath(path);
        p.setBrush(Qt::red);
        p.setPen(Qt::NoPen);
        for (const OverviewPoint& q : points) {
            if (q.jump) {
                p.drawEllipse(at(q), 3.5, 3.5);
            }
        }
        // drawPath fills with the current brush, so a red brush left set would fill the next
        // axis's curve.
        p.setBrush(Qt::NoBrush);
        p.setPen(colours[a]);
        p.drawText(QRectF(plot.left() + 8 + 60 * static_cast<int>(a), plot.bottom() + 22, 60, 16),
                   Qt::AlignLeft, QString::fromLatin1(names[a]));
    }
    p.setPen(Qt::red);
    p.drawText(QRectF(plot.left() + 128, plot.bottom() + 22, 200, 16), Qt::AlignLeft,
               QStringLiteral("● jump"));
    return image;
}
