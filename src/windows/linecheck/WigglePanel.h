#pragma once

#include <QGroupBox>
#include <functional>

class LineCheck;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

// The "Wiggle test" part of the line check window: Start and Stop, the events counted in large
// type, the time running, the lines that changed with their counts and last change, and where
// the events point. It shows what the line check's wiggle test keeps, so closing and opening the
// window shows the same counts. It beeps once per look that finds new events, unless its
// switch is off. UI thread.
class WigglePanel : public QGroupBox {
    Q_OBJECT
public:
    // A few looks a second: an event heard within a cycle or so of the wiggle that made it.
    static constexpr int LookMs = 200;
    // While no test runs, a look a second is enough to notice one started from the phone.
    static constexpr int IdleLookMs = 1000;

    explicit WigglePanel(LineCheck& check, std::function<void()> beep = {},
                         QWidget* parent = nullptr);

    // Shows the test's state now (the timer does this while the panel is shown).
    void Refresh();

    QPushButton* startButton() const { return start_; }
    QPushButton* stopButton() const { return stop_; }
    QLabel* counter() const { return counter_; }
    QLabel* running() const { return running_; }
    QLabel* note() const { return note_; }
    QTableWidget* lines() const { return lines_; }
    QLabel* advice() const { return advice_; }
    QCheckBox* beepSwitch() const { return beepSwitch_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    LineCheck& check_;
    std::function<void()> beep_;
    QPushButton* start_;
    QPushButton* stop_;
    QLabel* counter_;
    QLabel* running_;
    QLabel* note_;
    QTableWidget* lines_;
    QLabel* advice_;
    QCheckBox* beepSwitch_;
    QTimer* look_;
    int heard_ = 0; // the events beeped for
};
