#pragma once

#include "PortFailureText.h"

#include <QWidget>

class QLabel;

// The "Port error" window: what fails on the port and why, how often and since when, what the
// program does meanwhile and the usual causes; once the port works again, it says so. It shows
// what it is given and keeps nothing else; it never keeps the program running. UI thread.
class PortErrorWindow : public QWidget {
public:
    explicit PortErrorWindow(QWidget* parent = nullptr);

    void Update(const PortFailureReport& report);

private:
    QLabel* headline_;
    QLabel* device_;
    QLabel* count_;
    QLabel* effect_;
    QLabel* causes_;
};
