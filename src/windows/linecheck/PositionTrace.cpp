/*
 * Builds one chart once and afterwards only swaps the points in its series. Each Draw gathers both
 * axes' points and their common range, settles the vertical scale, and only then places the fault
 * marks, because these sit at the top of the scale in force. Horizontal values are seconds
 * relative to the newest cycle, so the time axis stays fixed while the data moves under it.
 */
#include "PositionTrace.h"

#include "FaultMoments.h"
#include "LineCheck.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

PositionTrace::PositionTrace(QWidget* parent)
    : QWidget(parent), chart_(new QChart), az_(new QLineSeries), el_(new QLineSeries),
      jumps_(new QScatterSeries), began_(new QScatterSeries), gone_(new QScatterSeries),
      time_(new QValueAxis), position_(new QValueAxis) {
    az_->setName(QStringLiteral("Az"));
    el_->setName(QStringLiteral("El"));
    jumps_->setName(QStringLiteral("jump"));
    jumps_->setMarkerSize(9);
    began_->setName(QStringLiteral("fault began"));
    began_->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
    began_->setColor(QColor(0xc0, 0, 0));
    began_->setMarkerSize(12);
    gone_->setName(QStringLiteral("fault gone"));
    gone_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    gone_->setColor(QColor(0, 0x90, 0));
    gone_->setMarkerSize(10);
    chart_->addSeries(az_);
    chart_->addSeries(el_);
    chart_->addSeries(jumps_);
    chart_->addSeries(began_);
    chart_->addSeries(gone_);
    time_->setRange(-SpanSeconds, 0);
    // Seven ticks cut the 60 seconds into six steps of 10, so the whole-number labels read -60,
    // -50 and so on to 0.
    time_->setTickCount(7);
    time_->setLabelFormat(QStringLiteral("%d"));
    time_->setTitleText(QStringLiteral("seconds"));
    position_->setRange(0, 360);
    position_->setLabelFormat(QStringLiteral("%d"));
    position_->setTitleText(QStringLiteral("position (steps)"));
    chart_->addAxis(time_, Qt::AlignBottom);
    chart_->addAxis(position_, Qt::AlignLeft);
    // A series can be attached only to an axis its chart already holds, so this loop comes after
    // the addSeries and addAxis calls. All five series share both axes, which keeps dots and marks
    // aligned with the lines.
    for (QAbstractSeries* s : chart_->series()) {
        s->attachAxis(time_);
        s->attachAxis(position_);
    }
    chart_->legend()->setAlignment(Qt::AlignRight);
    chart_->setMargins(QMargins(2, 2, 2, 2));
    chart_->setBackgroundRoundness(0);
    // The view takes ownership of the chart, which owns its series and axes, and this widget owns
    // the view; nothing here needs deleting by hand.
    view_ = new QChartView(chart_, this);
    view_->setRenderHint(QPainter::Antialiasing, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

void PositionTrace::Draw(const LineCheck& check, const LineCheckFindings& findings) {
    QList<QPointF> jumps;
    std::int32_t lowest = 0, highest = 0;
    bool any = false;
    for (const bool elevation : {false, true}) {
        QList<QPointF> points;
        for (const TracePoint& p : check.Trace(elevation, std::chrono::seconds(SpanSeconds))) {
            const QPointF at(p.seconds, p.position);
            points.append(at);
            if (p.jump) {
                jumps.append(at);
            }
            // The first point of either axis seeds both bounds, so the initial 0 does not stretch
            // the scale when all positions are far from it.
            lowest = any ? std::min(lowest, p.position) : p.position;
            highest = any ? std::max(highest, p.position) : p.position;
            any = true;
        }
        (elevation ? el_ : az_)->replace(points);
    }
    jumps_->replace(jumps);
    // Whole tens of steps around what is shown, so the scale does not creep with every cycle.
    const auto floorTo = [](std::int32_t v, int step) {
        // Integer division rounds toward zero, so negatives are rounded up in size first: with
        // step 10, -3 becomes -10 and 27 becomes 20.
        return v >= 0 ? v / step * step : -((-v + step - 1) / step * step);
    };
    // Positions from 120 to 870 give 750 / 5 = 150, so the scale runs from 0 to 900; a span under
    // 100 keeps the step of 10.
    const int step = std::max(10, (highest - lowest) / 5 / 10 * 10);
    const double low = any ? floorTo(lowest, step) : 0;
    // The extra step keeps the top above the highest position and the range non-empty even when
    // all positions are equal: 50 alone gives 50 to 60.
    const double high = any ? floorTo(highest, step) + step : 360;
    // The scale changes only when the positions leave it or fill less than half of it: a new
    // scale lays out the whole chart again.
    const bool outside = low < position_->min() || high > position_->max();
    // From 0 to 360, a wanted 120 to 190 is loose, as 70 * 2 is below 360; a wanted 0 to 200
    // leaves the scale alone.
    const bool loose = (high - low) * 2 < position_->max() - position_->min();
    if (outside || loose) {
        position_->setRange(low, high);
    }
    // The moments on the same time line as the positions: seconds before the newest cycle.
    QList<QPointF> began, gone;
    if (!check.Record().Empty()) {
        const auto newest = check.Record().Back().CycleTime;
        for (const FaultMoment& m : FaultMoments(findings)) {
            const double seconds = std::chrono::duration<double>(m.at - newest).count();
            if (seconds >= -SpanSeconds) {
                (m.began ? began : gone).append(QPointF(seconds, position_->max()));
            }
        }
    }
    // Replaced even when the record is empty, so marks from an earlier Draw do not linger.
    began_->replace(began);
    gone_->replace(gone);
}

int PositionTrace::BeganMarks() const {
    return static_cast<int>(began_->count());
}

int PositionTrace::GoneMarks() const {
    return static_cast<int>(gone_->count());
}

int PositionTrace::AzimuthPoints() const {
    return static_cast<int>(az_->count());
}

int PositionTrace::ElevationPoints() const {
    return static_cast<int>(el_->count());
}

int PositionTrace::JumpMarks() const {
    return static_cast<int>(jumps_->count());
}
