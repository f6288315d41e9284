#include "AccessToken.h"

#include <QRandomGenerator>
#include <array>

QByteArray NewAccessToken() {
    std::array<quint32, AccessTokenBits / 32> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()),
                           static_cast<qsizetype>(sizeof(words)));
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool SameToken(QByteArrayView token, QByteArrayView candidate) {
    if (token.isEmpty()) {
        return false; // no token, no access: the server is not started
    }
    unsigned difference = token.size() == candidate.size() ? 0u : 1u;
    for (qsizetype i = 0; i < token.size(); ++i) {
        // A shorter candidate is read as if it went on with zeros; the token has none.
        const char c = i < candidate.size() ? candidate[i] : '\0';
        difference |= static_cast<unsigned char>(token[i] ^ c);
    }
    return difference == 0;
}
