#pragma once

// The instructions callgrind counts, under the benchmark's control: a program run with
// `valgrind --tool=callgrind --collect-atstart=no` counts only while collection is on here.
// Outside valgrind, or built where valgrind's headers were missing, these do nothing.
namespace Callgrind {

// Whether the program runs under valgrind with the client requests built in.
bool Running();

// Turns the counting on or off; nothing happens when it already is. Not for two threads at
// once: callers hand the turn over between them (LockstepTime does).
void Collect(bool on);

// Whether the counting is on.
bool Collecting();

// Writes what was counted since the last dump into a part file of its own, whose description
// ends with `name`, and starts the counts afresh.
void Dump(const char* name);

} // namespace Callgrind
