#pragma once

#include "LogJudgement.h"

#include <QImage>
#include <QString>

// What a report is written for: a judged log, and who wrote the report when.
struct ReportSubject {
    const LogJudgement* judgement = nullptr;
    QString program;         // "talvenix-line-check 1.1.0"
    qint64 writtenUtcMs = 0; // when the report is written
};

// The report as HTML: date and time, program, what was judged (files, span, port), the settings
// per axis, the verdict per axis, the table of the 25 lines, the lines not exercised, the
// wiggle tests, and the trace's picture under `pictureUrl`.
QString ReportHtml(const ReportSubject& subject, const QString& pictureUrl);

// Writes the report to `path`: HTML with the picture inside it when the name ends in .html or
// .htm, else PDF. The file is replaced only by a complete one. On failure returns false and
// says why in `error`. Needs a QGuiApplication.
bool WriteReport(const ReportSubject& subject, const QString& path, QString& error);
