#pragma once

#include "ReportSubject.h"

#include <QPageLayout>
#include <QString>

class QTextDocument;

// The report as HTML: date and time, program, what was checked (a log's files, span and port, or
// the live check's port), the settings per axis, the verdict per axis, the table of the 25
// lines, the lines not exercised, the wiggle test, and the trace's picture under `pictureUrl`.
QString ReportHtml(const ReportSubject& subject, const QString& pictureUrl);

// Lays the report's document out on the page's text area, so that nothing in it (the trace's
// picture) is wider than what the page prints.
void LayOutForPage(QTextDocument& document, const QPageLayout& page);

// Writes the report to `path`: HTML with the picture inside it when the name ends in .html or
// .htm, else PDF. The file is replaced only by a complete one; one that cannot be written leaves
// nothing behind. On failure returns false and says why in `error`. Needs a QGuiApplication; it
// touches only its arguments (QPainter on a QImage, QTextDocument and QPdfWriter are reentrant),
// so it may run on any thread.
bool WriteReport(const ReportSubject& subject, const QString& path, QString& error);
