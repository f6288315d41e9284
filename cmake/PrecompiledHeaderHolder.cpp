// Compiles nothing of its own: its target exists to make a precompiled header for others.
