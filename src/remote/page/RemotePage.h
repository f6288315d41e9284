#pragma once

#include "PageContent.h"

// The page at the mast and its files, compiled into the program: the page ("" after the
// token), its script, style and icon, and the page for a viewer when all places are taken.
PageContent RemotePage();
