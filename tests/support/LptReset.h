#pragma once

#include "EncValues.h"
#include "LptKomponente.h"

// The port unit's and the record's state is program-wide; tests start each case from the
// state of a fresh process.
inline void ResetLptUnit() {
    LptUnit::PortBase = 0;
    LptUnit::StatusNow = 0;
    LptUnit::StatusLast = 0;
}

inline void ResetRecord(TEncValues& v) {
    v.Groups = {};
    v.AzLBBcd = v.AzMBBcd = v.AzHBBcd = v.ElLBBcd = v.ElHBBcd = 0;
    v.AzGray = v.ElGray = v.AzBin = v.ElBin = 0;
    v.AzDeg = v.ElDeg = 0.0;
    v.AzDegStr.clear();
    v.ElDegStr.clear();
    v.AzPuls = v.ElPuls = v.AzExcess = v.ElExcess = 0;
    v.Cycle = 0;
    v.FreshWaitMs = 0;
}

inline void SetModes(AtomicCodeModes& flags, bool azGray, bool azBin, bool elGray, bool elBin) {
    flags.Store(CodeModes{azGray, azBin, elGray, elBin});
}
