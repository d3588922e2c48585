#pragma once

// How each point of a drawing is marked on the picture: a square of
// pointSize × pointSize pixels, and with lines each point joined to the one
// before it on its trajectory by a line lineWidth pixels wide. The default,
// one pixel and no lines, draws the pictures as always.
struct MarkStyle
{
    int pointSize = 1;
    bool lines = false;
    int lineWidth = 1;

    bool isDefault() const { return pointSize == 1 && !lines; }
    bool operator==(const MarkStyle &) const = default;
};
