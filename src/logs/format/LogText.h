#pragma once

#include "LogProblems.h"

#include <string>

// Every word the program says about reading a log is made here. Each message starts with where,
// as "FILE:LINE:COLUMN: " (the parts that are known), and names what was expected and what was
// found.
std::string LogErrorText(const LogError& error);
std::string LogNoteText(const LogNote& note);
