#pragma once

#include "CycleRecord.h"

#include <QIODevice>
#include <QString>
#include <functional>
#include <string>

// The record as CSV: a header line, then one line per cycle, oldest first. Numbers in ASCII
// digits with "." whatever the locale; time in seconds since the first cycle written.
std::string CsvOf(const CycleRecord& record);

// Puts `size` bytes into the file being saved and returns how many went in, or -1, as
// QIODevice::write does. Saving uses QIODevice::write; tests pass one that fails part-way, as a
// full disk or a pulled USB stick does.
using LogWriter = std::function<qint64(QIODevice& file, const char* data, qint64 size)>;

// Writes the record to `path` as CSV, atomically: the file is replaced only by a complete one.
// On failure returns false and says why in `error`; nothing recorded is lost either way, and a
// file already at `path` keeps what it held.
bool SaveCsv(const CycleRecord& record, const QString& path, QString& error);
bool SaveCsv(const CycleRecord& record, const QString& path, QString& error,
             const LogWriter& write);
