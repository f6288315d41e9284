#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class LineCheck;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;
class PositionTrace;

// The "Line check" window: the verdict in plain words at the top, a row per encoder line, a row
// per axis, the positions of the last minute as a trace, and Reset and Save log. It only shows
// what the line check says; it redraws a few times a second and only while it is shown. All of
// it runs on the UI thread.
class LineCheckWindow : public QWidget {
    Q_OBJECT
public:
    // Twice a second: the trace reads at a glance, and the painting stays a small cost.
    static constexpr int RedrawMs = 500;

    explicit LineCheckWindow(LineCheck& check, QWidget* parent = nullptr);
    ~LineCheckWindow() override;

    // Shows the check's state now (the timer does this while the window is shown).
    void Refresh();
    // Writes the record to the file; a failure is reported in a message box, the record kept.
    bool SaveLogTo(const QString& path);
    // Asks for a file and saves the log there.
    void SaveLog();
    void ResetCheck();

    QLabel* verdict() const { return verdict_; }
    QTableWidget* lineTable() const { return lines_; }
    QTableWidget* axisTable() const { return axes_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* saveButton() const { return save_; }
    QSpinBox* jumpDivisor() const { return jumpDivisor_; }
    PositionTrace* trace() const { return trace_; }
    QMessageBox* saveFailure() const { return saveFailure_; }
    int refreshes() const { return refreshes_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildLayout();
    void FillLines();
    void FillAxes();

    LineCheck& check_;
    QLabel* verdict_;
    QTableWidget* lines_;
    QTableWidget* axes_;
    PositionTrace* trace_;
    QSpinBox* jumpDivisor_;
    QPushButton* reset_;
    QPushButton* save_;
    QTimer* redraw_;
    QPointer<QMessageBox> saveFailure_;
    std::uint64_t shownUpTo_ = ~std::uint64_t{0};
    int refreshes_ = 0;
};
