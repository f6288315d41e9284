#pragma once

// The calling thread's voluntary context switches so far, from /proc/thread-self/status: each is
// a sleep, a wait or a blocking call the thread went into. 0 where it cannot be read.
long VoluntarySwitchesOfThisThread();
