#pragma once

#include <QString>

// The system's own words for an errno value, as strerror gives them, on any
// thread: strerror may hand every thread the same buffer.
QString systemErrorText(int code);
