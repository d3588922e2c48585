#pragma once

// What a Qt application that draws without a display needs before it is
// made: the offscreen platform (unless one is chosen), and quiet about the
// session's runtime folder, which nothing here uses. Only the fonts of the
// frame's labels come from the platform. The render mode and the Python
// module make their application after this.
namespace HeadlessQt {

void prepare();

} // namespace HeadlessQt
