/*
 * Passes a row's azimuth and elevation setups to the two-axis overloads.
 */
#include "LogRow.h"

CodeModes ModesOf(const LogRow& row) {
    return ModesOf(row.az, row.el);
}

DecodeSettings SettingsOf(const LogRow& row) {
    return SettingsOf(row.az, row.el);
}
