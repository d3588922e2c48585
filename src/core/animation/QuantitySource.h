#pragma once

#include "PointSelection.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>

// Where the quantity that colours a drawing comes from, for one file at a
// time: its value at each drawing step. The built-in ones follow from the
// points drawn; a quantity the data carries (an extra column) reads it from
// the file, so another source can be plugged in without touching the
// drawings.
class QuantitySource
{
public:
    // The points of one file's drawing: x, y and the third coordinate of
    // step k at [k * stride]; NaN where the file has none. `third` is null
    // unless the source asks for it.
    struct Points
    {
        const float *x;
        const float *y;
        const float *third;
        std::size_t stride;
        int steps;
    };

    virtual ~QuantitySource() = default;
    // The quantity's name, as the colour bar shows it.
    virtual QString name() const = 0;
    virtual bool needsThird() const { return false; }
    // For a quantity of categories (type, element, an H5MD group), their
    // names: each value is the place of its name here. Empty for numbers.
    virtual QStringList categories() const { return {}; }
    // Writes the value at each of the points' steps to out[0 .. steps).
    // NaN where the quantity has no value.
    virtual void values(const QString &fileName, const Points &points, float *out) const = 0;

    // The source of "step", "speed", "z" (the data's z in every plane), or
    // of a column that many-particle files carry (a table's "diameter"), read
    // for the selection's steps: NaN for entries without it. A name that no
    // entry among `entries` carries (a column without a number, such as a
    // dump's element, carries none) raises a VelliskError naming it and the
    // quantities they do carry. "type", a column of names (element) and
    // "group" are categories.
    // Whether the name is one of the built-in quantities (step, speed, z).
    static bool isBuiltIn(const QString &name);
    static std::unique_ptr<QuantitySource> named(const QString &name, const PointSelection &selection = {},
                                                 const QStringList &entries = {});
};
