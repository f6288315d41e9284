/*
 * Turns a ReportSubject into an HTML page and writes it to disk as HTML or PDF. ReportHtml words
 * the findings and joins the parts, each built by a helper that returns a piece of markup.
 * WriteReport paints the trace, renders the whole report into memory and only then opens the
 * target, so a rendering problem never meets a half-written file. Both formats share the same HTML
 * and differ in how the picture is reached.
 */
#include "TestReport.h"

#include "LineCheckWording.h"
#include "LogJudgementText.h"
#include "LogOutcome.h"
#include "LogWriter.h"
#include "TracePicture.h"

#include <QBuffer>
#include <QDateTime>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <cerrno>
#include <cstring>

namespace {

// Names, ports and caveats may hold characters such as < or &, which would otherwise be read as
// markup.
QString Html(const std::string& s) {
    return QString::fromStdString(s).toHtmlEscaped();
}

// Puts `text` in as markup, without escaping, so that a cell can hold bold text. Callers must pass
// free text through Html first.
QString Cell(const QString& text, bool header = false) {
    return header ? "<th align=\"left\">" + text + "</th>" : "<td>" + text + "</td>";
}

// Gives three cells, code, pulses and excess, which must stay in the order of the heading row in
// SettingsTable.
QString Settings(const AxisSetup& axis) {
    return Cell(Html(std::string(CodeName(axis.code)))) + Cell(QString::number(axis.pulses)) +
           Cell(QString::number(axis.excess));
}

} // namespace

void LayOutForPage(QTextDocument& document, const QPageLayout& page) {
    // Laid out on the page's text area as it is, at the document's 96 dots per inch: printed
    // without a page size, the document would be given margins of 2 cm of its own inside the
    // page's, and the trace, wider than what was left, cut at the right.
    const QSizeF text = page.paintRect(QPageLayout::Inch).size() * 96.0;
    // The page's own margins already surround this area. On A4 with 15 mm margins the text is 180
    // mm wide, about 7.09 inches or 680 dots, so the picture's 640 fit.
    document.setDocumentMargin(0);
    document.setPageSize(text);
}

namespace {

// The report's parts, in the order they stand in it.
QString Identification(const ReportSubject& j) {
    QString h = "<h1>Line check report</h1>";
    h += "<table cellpadding=\"2\">";
    h += "<tr>" + Cell("Written", true) +
         Cell(QDateTime::fromMSecsSinceEpoch(j.writtenUtcMs, Qt::UTC)
                  .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"))) +
         "</tr>";
    h += "<tr>" + Cell("Program", true) + Cell(j.program.toHtmlEscaped()) + "</tr>";
    for (const auto& [what, text] : j.checked) {
        h += "<tr>" + Cell(Html(what), true) + Cell(Html(text)) + "</tr>";
    }
    h += "</table>";
    for (const std::string& caveat : j.caveats) {
        h += "<p><i>" + Html(caveat) + "</i></p>";
    }
    return h;
}

QString SettingsTable(const ReportSubject& j) {
    QString h = "<h2>Settings</h2><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">";
    h += "<tr>" + Cell("Axis", true) + Cell("Code", true) + Cell("Pulses", true) +
         Cell("Excess", true) + "</tr>";
    // The code is shown in both cases; only pulses and excess give way to "unknown", so that
    // placeholder numbers are not taken for real settings.
    if (j.settingsKnown) {
        h += "<tr>" + Cell("Az") + Settings(j.settings[0]) + "</tr>";
        h += "<tr>" + Cell("El") + Settings(j.settings[1]) + "</tr>";
    } else {
        h += "<tr>" + Cell("Az") + Cell(Html(std::string(CodeName(j.settings[0].code)))) +
             Cell("unknown") + Cell("unknown") + "</tr>";
        h += "<tr>" + Cell("El") + Cell(Html(std::string(CodeName(j.settings[1].code)))) +
             Cell("unknown") + Cell("unknown") + "</tr>";
    }
    h += "</table>";
    return h;
}

QString Verdict(const LineCheckReport& r) {
    QString h = "<h2>Verdict</h2><p><b>" + Html(r.summary) + "</b></p>";
    h += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">";
    h += "<tr>" + Cell("Axis", true) + Cell("Positions seen", true) + Cell("Cycles", true) +
         Cell("Jumps", true) + Cell("Verdict", true) + "</tr>";
    // An axis without positions gets an empty range cell, as its lowest and highest would mean
    // nothing.
    for (const AxisReport& a : r.axes) {
        h += "<tr>" + Cell(a.elevation ? "El" : "Az") +
             Cell(a.positionsSeen ? QString("%1 .. %2").arg(a.lowest).arg(a.highest) : QString()) +
             Cell(QString::number(a.cycles)) + Cell(QString::number(a.jumps)) +
             Cell(Html(a.verdict)) + "</tr>";
    }
    h += "</table>";
    return h;
}

QString LinesTable(const LineCheckReport& r) {
    QString h = "<h2>Lines</h2><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">";
    h += "<tr>" + Cell("Line", true) + Cell("Axis bit", true) + Cell("Group", true) +
         Cell("Pin", true) + Cell("Changes", true) + Cell("Verdict", true) + "</tr>";
    for (const LineReport& l : r.lines) {
        // Already markup once built, with its text escaped inside the bold tags, so it goes to
        // Cell below without a second Html, which would show the tags as text.
        const QString verdict =
            IsFault(l.verdict) ? "<b>" + Html(l.verdictText) + "</b>" : Html(l.verdictText);
        h += "<tr>" + Cell(Html(l.name)) +
             Cell(QString("%1 %2").arg(l.line.elevation ? "El" : "Az").arg(l.line.bit)) +
             Cell(Html(l.group)) + Cell(QString::number(l.pin)) + Cell(QString::number(l.changes)) +
             Cell(verdict) + "</tr>";
    }
    h += "</table>";
    return h;
}

QString NotExercisedPart(const ReportSubject& j, const LineCheckReport& r) {
    // An empty text means that no line was left out, and is replaced by a sentence saying so.
    const std::string notExercised = NotExercisedText(r, LinesNotExercised(j.findings));
    return "<h2>Lines not exercised</h2><p>" +
           (notExercised.empty() ? QString("None: every used line was exercised.")
                                 : Html(notExercised)) +
           "</p>";
}

QString WiggleTestPart(const ReportSubject& j) {
    QString h = "<h2>Wiggle test</h2><p>" + Html(j.wiggleSummary) + "</p>";
    // Without a result, as for a judged log, the part ends after its summary sentence.
    if (!j.wiggle) {
        return h;
    }
    // A test without line results gets no table, rather than one with only a heading row.
    if (!j.wiggle->lines.empty()) {
        h += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">";
        h += "<tr>" + Cell("Line", true) + Cell("Group", true) + Cell("Pin", true) +
             Cell("Events", true) + "</tr>";
        for (const WiggleLineReport& l : j.wiggle->lines) {
            h += "<tr>" + Cell(Html(l.name)) + Cell(Html(l.group)) + Cell(QString::number(l.pin)) +
                 Cell(QString::number(l.events)) + "</tr>";
        }
        h += "</table>";
    }
    if (!j.wiggle->advice.empty()) {
        h += "<p>" + Html(j.wiggle->advice) + "</p>";
    }
    return h;
}

} // namespace

// The findings are worded once and the same result goes to the verdict, the lines and the lines
// not exercised, so these parts agree. `pictureUrl` may be a data URL or the name of a resource
// that the document holds.
QString ReportHtml(const ReportSubject& subject, const QString& pictureUrl) {
    const LineCheckReport r = WordFindings(subject.findings, subject.moment);
    QString h;
    h += "<html><head><meta charset=\"utf-8\"><title>Line check report</title></head><body>";
    h += Identification(subject);
    h += SettingsTable(subject);
    h += Verdict(r);
    h += LinesTable(r);
    h += NotExercisedPart(subject, r);
    h += WiggleTestPart(subject);
    // Only the width is given, so the height follows the picture's proportions. A wider value must
    // still fit the text area set by LayOutForPage.
    h += "<h2>Trace</h2><p><img src=\"" + pictureUrl.toHtmlEscaped() + "\" width=\"640\"></p>";
    h += "</body></html>";
    return h;
}

bool WriteReport(const ReportSubject& subject, const QString& path, QString& error) {
    const QImage picture = TracePicture(subject.trace);
    QByteArray bytes;
    // Only the ending decides, in any case: "night.HTM" becomes HTML, while "night.txt" or a name
    // without an ending becomes PDF.
    const bool html = path.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) ||
                      path.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive);
    if (html) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // The picture travels inside the page as base64, so the report is a single file that can
        // be moved or sent alone.
        bytes = ReportHtml(subject, "data:image/png;base64," + QString::fromLatin1(png.toBase64()))
                    .toUtf8();
    } else {
        // Declared before the writer that uses it, so it outlives it. The PDF, like the HTML, ends
        // up in `bytes`.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        pdf.setTitle(QStringLiteral("Line check report"));
        pdf.setCreator(subject.program);
        QTextDocument document;
        // The name is no file on disk: it must match the one given to ReportHtml below, by which
        // the document finds the picture.
        document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("trace.png")),
                             picture);
        document.setHtml(ReportHtml(subject, QStringLiteral("trace.png")));
        // Reads the writer's page layout, so page size and margins must be set before this, and
        // the HTML must be laid out before it is printed.
        LayOutForPage(document, pdf.pageLayout());
        document.print(&pdf);
    }
    // Unbuffered, so that a write the disk refuses fails at once with the system's reason (a
    // buffered one fails only at the commit, which says "Unknown error").
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    // A write cut short (a full disk after some bytes) leaves no error in the file, only the
    // system's errno from the call that failed.
    errno = 0;
    // Covers both an outright failure, which returns -1, and a write that took fewer bytes than
    // given.
    if (file.write(bytes) != bytes.size()) {
        // Kept at once, as later calls may change errno. If it is still 0, the file's own message
        // is used.
        const int e = errno;
        error = e != 0 ? QString::fromLocal8Bit(std::strerror(e)) : file.errorString();
        // After cancelWriting, commit discards the temporary file instead of renaming it, so a
        // report already at `path` stays as it was.
        file.cancelWriting();
        file.commit();
        return false;
    }
    // Only here does the finished file take the name `path`; a failure up to this point leaves the
    // earlier file in place.
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
