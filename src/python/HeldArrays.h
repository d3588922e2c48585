#pragma once

#include <pybind11/numpy.h>

#include <QStringList>

#include <vector>

// Arrays Python holds, registered as memory tables for one run under the
// names the run's arguments give them, and withdrawn after it with every
// reading of them: the next run's arrays may have the same names. Made and
// destroyed with Python's lock held.
class HeldArrays
{
public:
    // name -> (particles, steps, 3) float32, x, y, z next to each other and
    // the other two axes in any order: read in place. Throws
    // std::invalid_argument for any other array.
    explicit HeldArrays(const pybind11::dict &arrays);
    ~HeldArrays();
    HeldArrays(const HeldArrays &) = delete;
    HeldArrays &operator=(const HeldArrays &) = delete;

private:
    QStringList m_names;
    std::vector<pybind11::array_t<float>> m_arrays;
};
