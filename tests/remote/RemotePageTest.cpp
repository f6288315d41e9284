// The page at the mast as compiled in: every file it names is served, it loads nothing from
// elsewhere and carries no inline script or style (the content security policy would block
// them), and the server hands out each file with its type.

#include "RemotePage.h"

#include "RemoteClients.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString Text(const QByteArray& bytes) {
    return QString::fromUtf8(bytes);
}

// The files the page's HTML and scripts name: src and href values, and module imports.
QStringList NamedFiles(const PageContent& page) {
    QStringList names;
    const QRegularExpression attribute(R"re(\b(?:src|href)\s*=\s*"([^"]*)")re");
    const QRegularExpression import(R"re(\bfrom\s+'([^']*)')re");
    const QStringList documents = {Text(page.files.at("").body), Text(page.refusalPage)};
    for (const QString& html : documents) {
        for (const auto& m : attribute.globalMatch(html)) {
            names.append(m.captured(1));
        }
    }
    for (const auto& [name, file] : page.files) {
        if (name.endsWith(".mjs")) {
            for (const auto& m : import.globalMatch(Text(file.body))) {
                names.append(m.captured(1));
            }
        }
    }
    return names;
}

TEST(RemotePage, EveryFileItNamesIsItsOwnAndServed) {
    const PageContent page = RemotePage();
    ASSERT_FALSE(page.refusalPage.isEmpty());
    for (const auto& [name, file] : page.files) {
        EXPECT_FALSE(file.body.isEmpty()) << name.toStdString();
    }
    const QStringList named = NamedFiles(page);
    EXPECT_GE(named.size(), 4);
    for (QString name : named) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.contains(':')) << "no scheme: nothing from elsewhere";
        EXPECT_FALSE(name.startsWith('/')) << "relative, so that it carries the token";
        if (name.startsWith("./")) {
            name = name.mid(2);
        }
        EXPECT_TRUE(page.files.count(name) == 1);
    }
}

TEST(RemotePage, HasNoInlineScriptStyleOrHandler) {
    const PageContent page = RemotePage();
    for (const QString& html : {Text(page.files.at("").body), Text(page.refusalPage)}) {
        EXPECT_FALSE(html.contains(QRegularExpression(R"(<script(?![^>]*\bsrc=))")));
        EXPECT_FALSE(html.contains("<style", Qt::CaseInsensitive));
        EXPECT_FALSE(html.contains(QRegularExpression(R"(\sstyle\s*=)")));
        EXPECT_FALSE(html.contains(QRegularExpression(R"(\son[a-z]+\s*=)")));
    }
    for (const auto& [name, file] : page.files) {
        // An SVG names its namespace with a URL; nothing is loaded from it.
        const QString text =
            Text(file.body).remove(QStringLiteral("xmlns=\"http://www.w3.org/2000/svg\""));
        EXPECT_FALSE(text.contains("innerHTML")) << name.toStdString();
        EXPECT_FALSE(text.contains("eval(")) << name.toStdString();
        EXPECT_FALSE(text.contains("http://") || text.contains("https://"))
            << name.toStdString() << ": loads nothing from elsewhere";
    }
}

TEST(RemotePage, TheServerHandsOutEachFileWithItsType) {
    RemoteHost host(RemotePage());
    ListeningAt at;
    QObject::connect(&host, &RemoteHost::Listening, [&](const ListeningAt& where) { at = where; });
    host.Start({QHostAddress(QHostAddress::LocalHost), 0});
    ASSERT_TRUE(RunEventLoopUntil([&] { return at.port != 0; }, 5000));
    const struct {
        QByteArray name, type;
    } files[] = {{"", "text/html; charset=utf-8"},
                 {"page.css", "text/css; charset=utf-8"},
                 {"page.mjs", "text/javascript; charset=utf-8"},
                 {"view.mjs", "text/javascript; charset=utf-8"},
                 {"icon.svg", "image/svg+xml"}};
    for (const auto& f : files) {
        const HttpReply reply = Get(at.port, "/" + at.token + "/" + f.name);
        EXPECT_EQ(reply.Status(), 200) << f.name.constData();
        EXPECT_EQ(reply.Header("Content-Type"), f.type) << f.name.constData();
        EXPECT_EQ(reply.Body(), RemotePage().files.at(QString::fromLatin1(f.name)).body);
    }
}

} // namespace
