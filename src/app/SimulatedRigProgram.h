#pragma once

class SimulatedRig;

// The text and key of the rig panel's entry in the main window's context menu.
inline constexpr const char* RigPanelMenuText = "Simulated rig\u2026";

// Runs the program on a simulated rig in its default motion, with the "Simulated rig" window
// shown beside the main window; F3 or the main window's context menu opens it again once it is
// closed. Returns the process's exit status. Call once, from main.
int RunSimulatedRigProgram(const char* programPath);

// The same on a rig set up by the caller.
int RunSimulatedRigProgram(const char* programPath, SimulatedRig& rig);
