#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// Points the user's settings (XDG_CONFIG_HOME, where QSettings keeps them) at a folder of its
// own for as long as it lives, so that no test reads or writes the real home's: the places the
// windows remember, for one. Make it before anything opens settings.
class ScratchSettings {
public:
    ScratchSettings() { qputenv("XDG_CONFIG_HOME", folder_.path().toLocal8Bit()); }
    ScratchSettings(const ScratchSettings&) = delete;
    ScratchSettings& operator=(const ScratchSettings&) = delete;

private:
    QTemporaryDir folder_;
};
