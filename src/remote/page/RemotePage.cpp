/*
 * Collects the page's files from the Qt resources built into the program and pairs each with its
 * content type.
 */
#include "RemotePage.h"

#include <QFile>

namespace {

QByteArray Resource(const QString& name) {
    QFile file(":/remotepage/" + name);
    // A resource that cannot be opened gives an empty body.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

PageContent RemotePage() {
    // Registers the resources explicitly, which Qt needs when they are linked in from a static
    // library.
    Q_INIT_RESOURCE(remotepage);
    PageContent page;
    page.files[QString()] = {"text/html; charset=utf-8", Resource("index.html")};
    page.files["page.css"] = {"text/css; charset=utf-8", Resource("page.css")};
    page.files["page.mjs"] = {"text/javascript; charset=utf-8", Resource("page.mjs")};
    page.files["view.mjs"] = {"text/javascript; charset=utf-8", Resource("view.mjs")};
    page.files["icon.svg"] = {"image/svg+xml", Resource("icon.svg")};
    page.refusalPage = Resource("busy.html");
    return page;
}
