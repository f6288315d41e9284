#pragma once

#include "TraceOverview.h"

#include <QImage>
#include <QSize>
#include <array>

// Both positions over the whole trace as a picture: azimuth and elevation against the time since
// the first point, jumps marked with a dot, no line drawn across a gap. Paints on a QImage only,
// so it may run on any thread.
QImage TracePicture(const std::array<TraceOverview, 2>& trace, QSize size = QSize(1200, 420));
