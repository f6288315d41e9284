/*
 * Turns shown cycles, line check findings and wiggle test findings into the compact JSON messages
 * for the remote page. Each builder assembles a body and passes it to Message, which adds the type
 * and sets the keep flag. The entry points that take findings have them worded first and then hand
 * the result to the plain builders, which keeps wording apart from JSON. The levels of a cycle and
 * the texts of a check carry no names: they match the lines of the hello message by position,
 * whereas wiggle entries are named.
 */
#include "FeedMessages.h"

#include "CodeTable.h"
#include "LineCheckWording.h"
#include "LineFacts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// body is taken by value because the type is inserted into it; kind ends up both inside the JSON
// text and beside it in the result.
RemoteMessage Message(const QString& kind, QJsonObject body, bool keep) {
    body.insert(QStringLiteral("type"), kind);
    return {kind, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)), keep};
}

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

QJsonObject AxisOf(const ShownCycle& cycle, bool elevation) {
    const AxisSetup setup = AxisSetupOf(elevation, cycle.Modes, cycle.Settings);
    // A view carries its length and need not end in a null, so pointer and size both go to
    // fromLatin1 below, where the degree sign is appended.
    const std::string_view angle = (elevation ? cycle.ElDegStr : cycle.AzDegStr).View();
    QJsonObject axis{
        {"angle",
         QString::fromLatin1(angle.data(), static_cast<qsizetype>(angle.size())) + QChar(0x00B0)},
        {"position", elevation ? cycle.ElBin : cycle.AzBin},
        {"code", QString::fromLatin1(CodeName(setup.code))},
    };
    if (setup.code == AxisCode::Gray) {
        axis.insert("gray", elevation ? cycle.ElGray : cycle.AzGray);
    }
    return axis;
}

QString StateName(WiggleView::State state) {
    switch (state) {
    case WiggleView::State::Running:
        return QStringLiteral("running");
    case WiggleView::State::Paused:
        return QStringLiteral("paused");
    // Off leaves the switch and shares the return below with any value outside the enum.
    case WiggleView::State::Off:
        break;
    }
    return QStringLiteral("off");
}

} // namespace

RemoteMessage HelloMessage() {
    QJsonArray lines;
    for (const LineFact& f : RemoteLines()) {
        lines.append(QJsonObject{{"name", f.name},
                                 {"axis", f.axis},
                                 {"bit", f.bit},
                                 {"group", f.group},
                                 {"pin", f.pin}});
    }
    return Message(QStringLiteral("hello"), {{"lines", lines}}, true);
}

RemoteMessage CycleMessage(const ShownCycle& cycle) {
    QString levels(RemoteLineCount, QChar('1'));
    for (int i = 0; i < RemoteLineCount; ++i) {
        if (LineActiveIn(cycle, i)) {
            levels[i] = QChar('0');
        }
    }
    return Message(QStringLiteral("cycle"),
                   {{"az", AxisOf(cycle, false)}, {"el", AxisOf(cycle, true)}, {"levels", levels}},
                   false);
}

RemoteMessage CheckMessage(const std::string& verdict,
                           const std::array<std::string, EncoderLineCount>& lineTexts) {
    QJsonArray lines;
    for (const std::string& text : lineTexts) {
        lines.append(Text(text));
    }
    return Message(QStringLiteral("check"), {{"verdict", Text(verdict)}, {"lines", lines}}, true);
}

RemoteMessage CheckMessageOf(const LineCheckFindings& findings, const MomentText& moment) {
    const LineCheckReport report = WordFindings(findings, moment);
    std::array<std::string, EncoderLineCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = report.lines[i].verdictText;
    }
    return CheckMessage(report.summary, texts);
}

RemoteMessage WiggleMessage(const WiggleView& wiggle) {
    QJsonArray lines;
    for (const WiggleView::Line& line : wiggle.lines) {
        // An index outside 0..24 has no name to look up, so the entry is left out instead of
        // reading past the table.
        if (line.index < 0 || line.index >= RemoteLineCount) {
            continue;
        }
        QJsonObject entry{{"name", RemoteLines()[static_cast<std::size_t>(line.index)].name},
                          {"count", line.changes}};
        // Tests whether a time is present, not its value: a change 0 seconds ago is still sent.
        if (line.secondsSinceChange) {
            entry.insert("since", *line.secondsSinceChange);
        }
        lines.append(entry);
    }
    return Message(QStringLiteral("wiggle"),
                   {{"state", StateName(wiggle.state)},
                    {"note", Text(wiggle.note)},
                    {"events", wiggle.events},
                    {"elapsed", wiggle.elapsedSeconds},
                    {"lines", lines},
                    {"advice", Text(wiggle.advice)}},
                   true);
}

WiggleView WiggleViewOf(const WiggleFindings& findings) {
    const WiggleReport r = WordWiggle(findings);
    WiggleView view;
    // Any state other than running or paused is shown as off.
    view.state = r.state == WiggleState::Running  ? WiggleView::State::Running
                 : r.state == WiggleState::Paused ? WiggleView::State::Paused
                                                  : WiggleView::State::Off;
    view.note = r.note;
    view.events = r.events;
    view.elapsedSeconds = r.elapsedSeconds;
    for (const WiggleLineReport& line : r.lines) {
        view.lines.push_back({line.index, line.events, line.secondsSinceLast});
    }
    view.advice = r.advice;
    return view;
}

RemoteMessage WiggleMessageOf(const WiggleFindings& findings) {
    return WiggleMessage(WiggleViewOf(findings));
}
