#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// An array that only grows at its end and is cleared as a whole, whose
// append is a compare and a store wherever it is called: a std::vector's
// push_back carries its reallocation with it, and when the compiler leaves
// that out of line, each logged pixel of a drawing becomes a call.
template <typename T>
class AppendLog
{
public:
    AppendLog() = default;
    // m_data points into m_store.
    AppendLog(const AppendLog &) = delete;
    AppendLog &operator=(const AppendLog &) = delete;

    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_room; }
    const T &operator[](std::size_t i) const { return m_data[i]; }

    void push_back(const T &value)
    {
        if (m_size == m_room) [[unlikely]]
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    // Room for n elements, taken and touched now, so that appending up to
    // n neither moves the log nor faults its pages in.
    void reserve(std::size_t n)
    {
        if (n > m_room)
            resize(n);
    }
    // Keeps the room.
    void clear() { m_size = 0; }

private:
    [[gnu::noinline]] void grow(std::size_t least) { resize(std::max({least, m_room * 2, std::size_t(1024)})); }
    void resize(std::size_t room)
    {
        m_store.resize(room);
        m_data = m_store.data();
        m_room = room;
    }

    // The store's start and size kept apart: taken from the vector, the
    // size is a division by the element's size at every append.
    std::vector<T> m_store; // [0, m_size) logged, the rest room
    T *m_data = nullptr;
    std::size_t m_room = 0;
    std::size_t m_size = 0;
};
