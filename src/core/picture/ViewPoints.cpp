/*
 * Fills one array of write keys per thread, then merges the arrays into the image. In the first
 * pass a thread projects its share of trajectories and keeps the highest key per pixel. The second
 * pass splits the picture by rows and turns each winning key back into a trajectory's colour. It
 * reads every thread's keys, so all first-pass workers are joined before it starts.
 */
#include "ViewPoints.h"

#include "PixelGrid.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <thread>

// The size of m_points uses the clamped m_steps, which works because the header declares m_steps
// first. A negative step count leaves no points.
ViewPoints::ViewPoints(std::size_t trajectories, int steps)
    : m_trajectories(trajectories), m_steps(std::max(steps, 0)),
      m_points(trajectories * std::size_t(m_steps) * 3, std::numeric_limits<float>::quiet_NaN())
{
}

void ViewPoints::draw(QImage &image, const PlotMap &plot, const ViewProjection &view,
                      const std::vector<QRgb> &colours, int threads, int every) const
{
    const QSize size = image.size();
    const std::size_t pixels = std::size_t(size.width()) * std::size_t(size.height());
    const std::size_t n = m_trajectories;
    // At least one part and at most one per trajectory. Ten trajectories in 4 parts split as 0-2,
    // 2-5, 5-7 and 7-10, ends excluded.
    const int parts = int(std::clamp<std::size_t>(std::size_t(std::max(threads, 1)), 1, std::max<std::size_t>(n, 1)));
    every = std::max(every, 1);
    const PixelGrid grid = plot.grid(size);
    // Per thread and pixel, 1 + the run's number of its latest write
    // (step * trajectories + trajectory), 0 for none.
    std::vector<std::vector<std::uint32_t>> latest(static_cast<std::size_t>(parts));
    const auto drawPart = [&](int part) {
        std::vector<std::uint32_t> &keys = latest[std::size_t(part)];
        keys.assign(pixels, 0);
        const std::size_t first = n * std::size_t(part) / std::size_t(parts);
        const std::size_t end = n * std::size_t(part + 1) / std::size_t(parts);
        for (std::size_t t = first; t < end; ++t) {
            const float *p = points(t);
            const auto drawStep = [&](int s) {
                float h, v;
                const float *q = p + std::size_t(s) * 3;
                view.project(q[0], q[1], q[2], h, v);
                if (const auto pixel = grid.pixel(h, v)) {
                    // A later trajectory's earlier step comes before this one's later step.
                    std::uint32_t &key = keys[std::size_t(pixel->y()) * std::size_t(size.width()) + std::size_t(pixel->x())];
                    // With n = 3, step 2 of trajectory 1 gets key 2 * 3 + 1 + 1 = 8, and the merge
                    // finds the trajectory again as (8 - 1) % 3 = 1.
                    key = std::max(key, std::uint32_t(std::size_t(s) * n + t + 1));
                }
            };
            for (int s = 0; s < m_steps; s += every)
                drawStep(s);
            // With 10 steps and every = 4 the loop draws 0, 4 and 8, and this adds 9; with every =
            // 3 it has already drawn 9.
            if (m_steps > 0 && (m_steps - 1) % every != 0)
                drawStep(m_steps - 1);
        }
    };
    std::vector<std::thread> workers;
    for (int part = 1; part < parts; ++part)
        workers.emplace_back(drawPart, part);
    drawPart(0);
    for (std::thread &w : workers)
        w.join();
    // The latest of all threads' writes, by rows of the picture in parallel,
    // on an image of its own: a shared one would be copied by whichever
    // thread first asked for a row.
    image.detach();
    const auto merge = [&](int part) {
        const int top = size.height() * part / parts, bottom = size.height() * (part + 1) / parts;
        for (int y = top; y < bottom; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                const std::size_t at = std::size_t(y) * std::size_t(size.width()) + std::size_t(x);
                std::uint32_t key = 0;
                for (const std::vector<std::uint32_t> &keys : latest)
                    key = std::max(key, keys[at]);
                // A pixel without a write keeps what the image held.
                if (key != 0)
                    line[x] = colours[(key - 1) % n];
            }
        }
    };
    workers.clear();
    for (int part = 1; part < parts; ++part)
        workers.emplace_back(merge, part);
    merge(0);
    for (std::thread &w : workers)
        w.join();
}
