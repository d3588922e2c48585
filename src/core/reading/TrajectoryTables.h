#pragma once

#include "EntrySources.h"
#include "LargeBuffer.h"
#include "PointSelection.h"

#include <QStringList>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class LoadControl;

// The selected points of many trajectory files (SelectedPoints), their two
// plotted coordinates x and y, read on several threads into two tables laid
// out step by step: the points all files have at one step lie side by side,
// as an animation step draws them. A point a file does not have stays NaN.
// The tables are the same whatever the number of threads, and the third
// coordinate (z in the xy plane) of the last point read is what reading the
// files one after another would leave.
class TrajectoryTables
{
public:
    // Reads `points` points of each file, on `threads` threads (0: the
    // default, FileGroups::defaultThreads()) of which the caller's is one;
    // returns when all are read.
    // With keepZ the third coordinate of every point is kept too (NaN where
    // none was read). With a control, the load counts its files there and
    // ends early when it is cancelled, leaving tables that must not be read:
    // see FileGroups::run.
    TrajectoryTables(const QStringList &files, int points, int threads = 0, bool keepZ = false,
                     LoadControl *control = nullptr, const PointSelection &selection = {});

    std::size_t rows() const { return m_rows; }
    int points() const { return m_points; }
    const PointSelection &selection() const { return m_selection; }
    float x(std::size_t row, int point) const { return m_x[index(row, point)]; }
    float y(std::size_t row, int point) const { return m_y[index(row, point)]; }
    bool hasZ() const { return bool(m_z); }
    float z(std::size_t row, int point) const { return m_z[index(row, point)]; }

    // The last z read from any file, or none when no file gave one.
    std::optional<float> lastZ() const { return m_lastZ; }

    // Reads `points` selected points of one file into x[k * stride] and
    // y[k * stride] (and the third coordinate into z[k * stride] when z is
    // given), NaN where the file has none, exactly as a row of the tables is
    // read. Returns the third coordinate of the last point that read one.
    static std::optional<float> readRow(const QString &fileName, int points, float *x, float *y, float *z,
                                        std::size_t stride, const PointSelection &selection = {});
    // The same for an entry already found (EntrySources).
    static std::optional<float> readRow(const QString &fileName, const EntrySources::Source &source, int points,
                                        float *x, float *y, float *z, std::size_t stride,
                                        const PointSelection &selection);
    // What reading the files one after another leaves as the last z, from
    // each file's own: the last file's that read one.
    static std::optional<float> lastZOf(const std::vector<std::optional<float>> &perFile);

private:
    std::size_t index(std::size_t row, int point) const { return std::size_t(point) * m_stride + row; }

    std::size_t m_rows;
    int m_points;
    PointSelection m_selection;
    std::size_t m_stride; // rows rounded up to whole cache lines, so that threads share none
    // Never filled in advance: each reading thread writes every value of its
    // rows, so the pages are first touched in parallel and only once.
    class Table
    {
    public:
        Table() = default;
        explicit Table(std::size_t count)
            : m_buffer(std::make_unique<LargeBuffer>(count * sizeof(float))),
              m_values(static_cast<float *>(m_buffer->data()))
        {
        }
        float &operator[](std::size_t i) const { return m_values[i]; }
        explicit operator bool() const { return m_values != nullptr; }

    private:
        std::unique_ptr<LargeBuffer> m_buffer;
        float *m_values = nullptr;
    };
    Table m_x;
    Table m_y;
    Table m_z; // only when asked for
    std::optional<float> m_lastZ;
};
