#pragma once

// The message of the error a piece of code raises, or an empty text when it
// raises none: for tests that check exact error texts.

#include "VelliskError.h"

#include <QString>

#include <functional>

inline QString messageOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const VelliskError &e) {
        return e.message();
    }
    return QString();
}
