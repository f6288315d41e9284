#pragma once

#include <QByteArray>
#include <QString>
#include <map>

// One file of the page as it is served.
struct ServedFile {
    QByteArray contentType; // "text/html; charset=utf-8"
    QByteArray body;
};

// What the server serves: the page's files by name (the name after the token, "" for the page
// itself) and the short page a viewer gets when all places are taken.
struct PageContent {
    std::map<QString, ServedFile> files;
    QByteArray refusalPage; // HTML
};
