#pragma once

#include <functional>

class QObject;

// The application's single idle hook, run on the UI thread whenever the Qt event loop has
// served what was waiting. The hook gets done preset to true; when it leaves done true the loop
// blocks until the next event and runs the hook once more when that has been served; when it
// sets done false the loop runs the hook again as soon as it has served whatever arrived in
// the meantime, pass after pass, without blocking.
//
// Setting a hook replaces the previous one. The owner tag lets a component remove the hook
// only while it is still its own. All functions here must be called on the UI thread, after
// the QCoreApplication exists.
namespace IdleHook {

using Handler = std::function<void(QObject* sender, bool& done)>;

void Set(const void* owner, Handler handler);
void ClearIfOwnedBy(const void* owner);
const void* Owner();

// Whether passes currently follow each other without the loop blocking (the last pass left
// done false). For tests and diagnostics.
bool Continuous();

} // namespace IdleHook
