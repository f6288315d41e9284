#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Bits of the token a link carries.
inline constexpr int AccessTokenBits = 128;

// A new token of AccessTokenBits from the operating system's random source, as URL-safe
// base64 without padding (22 characters).
QByteArray NewAccessToken();

// Whether a candidate from a request is the token. Its time depends on the token's length
// only, never on where the two first differ, so that a token cannot be guessed piece by piece
// from the time its refusal takes.
bool SameToken(QByteArrayView token, QByteArrayView candidate);
