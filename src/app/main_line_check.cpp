// talvenix-line-check: judges recorded logs without a window. Everything it does is in
// src/logs/command and src/logs/report; this only hands it the command line, the standard
// streams and the writing of a report.

#include "LineCheckCommand.h"
#include "TestReport.h"

#include <QDateTime>
#include <QGuiApplication>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // A report's fonts need a GUI application, made only when a report is written. It needs no
    // display: where none is chosen, it draws off screen.
    std::unique_ptr<QGuiApplication> gui;
    int guiArgc = 1;
    const auto report = [&](const LogJudgement& judgement, const std::string& path,
                            std::string& error) {
        if (!gui) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
                qputenv("QT_QPA_PLATFORM", "offscreen");
            }
            gui = std::make_unique<QGuiApplication>(guiArgc, argv);
        }
        const ReportSubject subject = LogReportSubject(
            judgement, QStringLiteral("talvenix-line-check ") + LineCheckCommandVersion(),
            QDateTime::currentMSecsSinceEpoch());
        QString why;
        const bool written = WriteReport(subject, QString::fromStdString(path), why);
        error = why.toStdString();
        return written;
    };
    return RunLineCheckCommand(arguments, std::cout, std::cerr, report);
}
