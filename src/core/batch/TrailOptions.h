#pragma once

#include "TrailColourSettings.h"

class QCommandLineParser;

// The trail and colour options of --render: --trail, --fade, --head,
// --color-by, --colormap, --color-range, and what is drawn over the picture:
// --colorbar, --legend, --title, --time-label and --dt.
namespace TrailOptions {

void add(QCommandLineParser &parser);
// The settings they give, checked: a mistake is a usage error naming the
// option.
TrailColourSettings settings(const QCommandLineParser &parser);

} // namespace TrailOptions
