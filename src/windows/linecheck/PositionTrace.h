#pragma once

#include <QWidget>

class LineCheck;
struct LineCheckFindings;
class QChart;
class QChartView;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

// Both positions over the last minute as a strip chart, jumps marked with a dot, and along the
// top where a fault began (a red triangle) or was seen gone (a green square). Draws what the
// line check's record holds; UI thread.
class PositionTrace : public QWidget {
    Q_OBJECT
public:
    static constexpr int SpanSeconds = 60;

    explicit PositionTrace(QWidget* parent = nullptr);

    // `findings` are the check's: where a fault began or was seen gone is marked along the top.
    void Draw(const LineCheck& check, const LineCheckFindings& findings);

    int AzimuthPoints() const;
    int ElevationPoints() const;
    int JumpMarks() const;
    int BeganMarks() const;
    int GoneMarks() const;

private:
    QChart* chart_;
    QChartView* view_;
    QLineSeries* az_;
    QLineSeries* el_;
    QScatterSeries* jumps_;
    QScatterSeries* began_;
    QScatterSeries* gone_;
    QValueAxis* time_;
    QValueAxis* position_;
};
