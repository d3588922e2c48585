#pragma once

#include <hdf5.h>

#include <utility>

// One HDF5 identifier (file, group, dataset, dataspace, datatype, attribute
// or property list), closed with the call its kind needs when the handle goes.
class H5Handle
{
public:
    H5Handle() = default;
    explicit H5Handle(hid_t id) : m_id(id) {}
    ~H5Handle() { close(); }
    H5Handle(H5Handle &&other) noexcept : m_id(std::exchange(other.m_id, H5I_INVALID_HID)) {}
    H5Handle &operator=(H5Handle &&other) noexcept
    {
        if (this != &other) {
            close();
            m_id = std::exchange(other.m_id, H5I_INVALID_HID);
        }
        return *this;
    }
    H5Handle(const H5Handle &) = delete;
    H5Handle &operator=(const H5Handle &) = delete;

    hid_t id() const { return m_id; }
    bool valid() const { return m_id >= 0; }

private:
    void close();

    hid_t m_id = H5I_INVALID_HID;
};
