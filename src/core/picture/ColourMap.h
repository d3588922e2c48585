#pragma once

#include "FilePalette.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// A colour map: 256 colours from a quantity's low end to its high end. A
// value maps to the colour of its place in the range, so that the same value
// gets the same colour wherever it is drawn.
class ColourMap
{
public:
    enum class Name { Viridis, Plasma, Turbo, Cividis, CoolWarm, Grey };

    explicit ColourMap(Name name = Name::Viridis);

    // "viridis", "plasma", "turbo", "cividis", "coolwarm", "grey" (or "gray").
    static std::optional<Name> named(const QString &text);
    static QString nameOf(Name name);
    static QStringList names();

    Name name() const { return m_name; }
    // The colour at place t of the map, 0 the low end and 1 the high end;
    // places beyond are the ends.
    BgrColour at(double t) const { return m_table[indexAt(t)]; }
    static int indexAt(double t);
    BgrColour entry(int i) const { return m_table[std::size_t(i)]; }
    // The colour of value v in the range [low, high]. A range of one value
    // maps it to the middle; a value that is not a number to the low end.
    BgrColour of(double v, double low, double high) const { return at(place(v, low, high)); }
    static double place(double v, double low, double high);

private:
    Name m_name;
    std::array<BgrColour, 256> m_table;
};
