#pragma once

#include "PlotMap.h"
#include "ViewProjection.h"

#include <QImage>
#include <QRgb>

#include <cstddef>
#include <vector>

// A beam's points kept as read, x, y and z of every trajectory's steps, to
// draw its end picture at any view without reading anything again: the
// picture a turn of the view shows at once. Drawn as the beam's own loop
// draws (EndPicture's lockstep order): step by step, in a step trajectory by
// trajectory, a pixel showing its latest write, each point projected as a
// view's points are read (ViewProjection) and mapped as a plane's. The work
// is split by trajectories over threads, each keeping per pixel the latest
// of its writes, and the picture takes the latest of all: the same picture
// whatever the number of threads.
class ViewPoints
{
public:
    // trajectories × steps points, each none (NaN) until set.
    ViewPoints(std::size_t trajectories, int steps);

    std::size_t trajectories() const { return m_trajectories; }
    int steps() const { return m_steps; }
    // The trajectory's points, x, y and z of step 0, then of step 1, ...
    float *points(std::size_t trajectory) { return m_points.data() + trajectory * std::size_t(m_steps) * 3; }
    const float *points(std::size_t trajectory) const
    {
        return m_points.data() + trajectory * std::size_t(m_steps) * 3;
    }

    // Draws the points over the image (32-bit), trajectory t in colours[t].
    // With `every` above 1 only every so many steps are drawn (and the last),
    // for a picture that has to follow the mouse; 1 is the exact picture.
    void draw(QImage &image, const PlotMap &plot, const ViewProjection &view, const std::vector<QRgb> &colours,
              int threads, int every = 1) const;

private:
    std::size_t m_trajectories;
    int m_steps;
    std::vector<float> m_points;
};
