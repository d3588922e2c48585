/*
 * Lends numpy point arrays to the drawing code under their dict names for as long as the object
 * lives. The constructor checks each array's layout and registers a reader that views its memory
 * in place; the destructor withdraws those names.
 */
#include "HeldArrays.h"

#include "ArrayTables.h"
#include "MemoryTables.h"
#include "ParticleStore.h"

#include <stdexcept>
#include <string>

namespace py = pybind11;

HeldArrays::HeldArrays(const py::dict &arrays)
{
    constexpr py::ssize_t Float = sizeof(float);
    for (const auto &[key, value] : arrays) {
        const QString name = QString::fromStdString(py::cast<std::string>(key));
        // Taken as it is: a float32 array is not converted, whatever its strides.
        auto array = py::cast<py::array_t<float>>(value);
        // Readers step in whole floats, so byte strides must divide by 4; the shape is tested
        // first because strides(2) needs three dimensions.
        if (array.ndim() != 3 || array.shape(2) != 3 || array.strides(2) != Float || array.strides(0) % Float != 0
            || array.strides(1) % Float != 0)
            throw std::invalid_argument("points must be float32 (particles, steps, 3) with x, y, z next to each other");
        const float *data = array.data();
        const std::int64_t particles = array.shape(0);
        const std::int64_t steps = array.shape(1);
        // In floats: a packed (100, 50, 3) array has strides 600 and 12 bytes, giving 150 and 3.
        const std::int64_t particleStride = array.strides(0) / Float;
        const std::int64_t stepStride = array.strides(1) / Float;
        // The reader captures only a raw pointer; this reference keeps its buffer alive.
        m_arrays.push_back(array);
        MemoryTables::add(name, [=](const StepSelection &selection) {
            return ArrayTables::view(data, particles, steps, particleStride, stepStride, selection,
                                     QStringLiteral("array"));
        });
        m_names.append(name);
    }
}

HeldArrays::~HeldArrays()
{
    for (const QString &name : m_names)
        MemoryTables::remove(name);
    // An empty dict registered nothing, so the shared store is left alone.
    if (!m_names.isEmpty())
        ParticleStore::clear();
}
