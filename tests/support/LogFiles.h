#pragma once

// Logs as files in a test's folder: two Gray encoders turning, with or without an azimuth line
// stuck, written where a program or the window opens them.

#include "LogSamples.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace logsample {

// Two Gray encoders turning a step a cycle (the elevation back and forth over its whole turn);
// `azOr` is or-ed into the azimuth's lines (0x80: line L7 stuck active).
inline std::string TurningLog(int cycles, std::uint16_t azOr = 0) {
    std::vector<LogRow> rows;
    for (int i = 0; i < cycles; ++i) {
        LogRow r = Row(i * 270, i % 360, i % 720 < 360 ? i % 720 : 719 - i % 720);
        const auto word = static_cast<std::uint16_t>((i % 360 ^ (i % 360) >> 1) | azOr);
        r.Groups.AzLB() = word & LogGroups()[0].weights;
        r.Groups.AzMB() = word & LogGroups()[1].weights;
        r.Groups.AzHB() = word & LogGroups()[2].weights;
        Derive(r); // the positions and angles the lines that are held make
        rows.push_back(r);
    }
    return Text(Header(), rows);
}

// Writes the text to a file of that name in the folder; its path.
inline QString WriteLog(const QTemporaryDir& dir, const QString& name, const std::string& text) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(f.write(text.data(), static_cast<qint64>(text.size())),
              static_cast<qint64>(text.size()))
        << path.toStdString();
    return path;
}

} // namespace logsample
