#pragma once

#include <functional>

class QObject;

// The application's single idle hook, run on the UI thread each time the Qt event loop has
// emptied its queue and is about to block. The hook gets done preset to true; when it leaves
// done true the loop blocks until the next event, when it sets done false the loop runs the
// hook again at once (after processing whatever has arrived meanwhile).
//
// Setting a hook replaces the previous one. The owner tag lets a component remove the hook
// only while it is still its own. All functions here must be called on the UI thread, after
// the QCoreApplication exists.
namespace IdleHook {

using Handler = std::function<void(QObject* sender, bool& done)>;

void Set(const void* owner, Handler handler);
void ClearIfOwnedBy(const void* owner);
const void* Owner();

} // namespace IdleHook
