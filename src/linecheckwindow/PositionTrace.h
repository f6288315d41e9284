#pragma once

#include <QWidget>

class LineCheck;
class QChart;
class QChartView;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

// Both positions over the last minute as a strip chart, jumps marked with a dot. Draws what the
// line check's record holds; UI thread.
class PositionTrace : public QWidget {
    Q_OBJECT
public:
    static constexpr int SpanSeconds = 60;

    explicit PositionTrace(QWidget* parent = nullptr);

    void Draw(const LineCheck& check);

    int AzimuthPoints() const;
    int ElevationPoints() const;
    int JumpMarks() const;

private:
    QChart* chart_;
    QChartView* view_;
    QLineSeries* az_;
    QLineSeries* el_;
    QScatterSeries* jumps_;
    QValueAxis* time_;
    QValueAxis* position_;
};
