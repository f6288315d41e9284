#pragma once

#include "PageContent.h"

// A small page for the remote view's server suites: the page itself, one script and the page
// shown when every place is taken.
inline PageContent TestPage() {
    PageContent page;
    page.files[""] = {"text/html; charset=utf-8", "<html>the page</html>"};
    page.files["page.js"] = {"text/javascript; charset=utf-8", "let page;"};
    page.refusalPage = "<html>all places taken</html>";
    return page;
}
