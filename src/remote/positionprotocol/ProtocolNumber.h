#pragma once

#include <string>

// A value as the protocol sends it: plain digits with "." as the decimal point, whatever the
// user's locale, as few as give back the same double when read (so a client that rounds to two
// decimals rounds the value itself, not a rounded copy), and at least one decimal, as every
// rotator daemon has sent them. A value too large or too small to write that way in 32
// characters (no angle the decoding gives) is written in the shortest exponent form instead.
// The value must be finite. -0 is written as 0.
std::string ProtocolNumber(double value);

// A limit as the protocol's start-up exchange sends it: six decimals, as printf's "%f" in the
// C locale.
std::string ProtocolLimit(double value);
