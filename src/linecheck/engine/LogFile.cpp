/*
 * Turns a record of cycles into CSV text and saves that text to a file. CsvOf builds the whole
 * text in memory, so the file sees one write whose count can be checked against the full size. The
 * SaveCsv without a writer hands QIODevice::write to the one that takes it, so both follow the
 * same path from open through write to commit.
 */
#include "LogFile.h"

#include "CodeTable.h"

#include <QSaveFile>
#include <charconv>

namespace {

void Append(std::string& s, long long value) {
    // A signed 64-bit value takes at most 20 characters, so the buffer has room and ec needs no
    // check.
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    s.append(buf, end);
}

std::string Trimmed(std::string_view text) {
    // Leading spaces alone are dropped; a text of nothing but spaces becomes an empty field.
    const auto first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

} // namespace

std::string CsvOf(const CycleRecord& record) {
    std::string csv = "seconds,AzLB,AzMB,AzHB,ElLB,ElHB,AzCode,ElCode,AzGray,ElGray,AzBin,ElBin,"
                      "AzAngle,ElAngle\n";
    if (record.Empty()) {
        return csv;
    }
    const auto start = record[0].CycleTime;
    for (std::size_t i = 0; i < record.Size(); ++i) {
        const CycleEntry e = record.Shown(i);
        const long long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(e.CycleTime - start).count();
        Append(csv, ms / 1000);
        csv += '.';
        // 12045 ms gives "12", ".", then 0, 4 and 5: 12.045. The digits rely on no cycle being
        // earlier than the first.
        const long long fraction = ms % 1000;
        csv += static_cast<char>('0' + fraction / 100);
        csv += static_cast<char>('0' + fraction / 10 % 10);
        csv += static_cast<char>('0' + fraction % 10);
        for (const long long v : {e.AzLB, e.AzMB, e.AzHB, e.ElLB, e.ElHB}) {
            csv += ',';
            Append(csv, v);
        }
        for (const bool elevation : {false, true}) {
            csv += ',';
            csv += CodeName(AxisSetupOf(elevation, e.Modes, e.Settings).code);
        }
        for (const long long v : {e.AzGray, e.ElGray, e.AzBin, e.ElBin}) {
            csv += ',';
            Append(csv, v);
        }
        csv += ',' + Trimmed(e.AzDegStr.View()) + ',' + Trimmed(e.ElDegStr.View()) + '\n';
    }
    return csv;
}

bool SaveCsv(const CycleRecord& record, const QString& path, QString& error) {
    return SaveCsv(record, path, error, [](QIODevice& file, const char* data, qint64 size) {
        return file.write(data, size);
    });
}

bool SaveCsv(const CycleRecord& record, const QString& path, QString& error,
             const LogWriter& write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    const std::string csv = CsvOf(record);
    // A short count is a failure just as -1 is, and commit is not reached.
    if (write(file, csv.data(), static_cast<qint64>(csv.size())) !=
        static_cast<qint64>(csv.size())) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
