#pragma once

#include "CycleRecord.h"

#include <QString>
#include <string>

// The record as CSV: a header line, then one line per cycle, oldest first. Numbers in ASCII
// digits with "." whatever the locale; time in seconds since the first cycle written.
std::string CsvOf(const CycleRecord& record);

// Writes the record to `path` as CSV, atomically: the file is replaced only by a complete one.
// On failure returns false and says why in `error`; nothing recorded is lost either way.
bool SaveCsv(const CycleRecord& record, const QString& path, QString& error);
