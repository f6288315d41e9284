#pragma once

#include "LogJudgement.h"

#include <QImage>
#include <QSize>

// Both positions over the whole log as a picture: azimuth and elevation against the time since
// the first row, jumps marked with a dot, no line drawn across a gap.
QImage TracePicture(const LogJudgement& judgement, QSize size = QSize(1200, 420));
