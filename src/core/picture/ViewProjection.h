#pragma once

#include "PixelMath.h"

#include <QPointF>
#include <QString>

#include <cmath>
#include <limits>
#include <optional>

struct PanelTexts;

// A view of the data from a direction instead of a coordinate plane: the
// point (x, y, z) is turned so that the eye looks along the view direction
// and given as the picture's two coordinates, which the plot map then takes
// as it takes a plane's. The azimuth turns the eye about z (0: from -y, 90:
// from +x), the elevation lifts it (90: from +z), so (0, 90) is the xy plane,
// (0, 0) xz and (90, 0) yz, to the bit: the turning factors of a whole
// quarter turn are exact and a factor of 0 takes no part. The projection is
// evaluated in extended precision from the float coordinates and rounded once
// (PixelMath). With a perspective distance the eye stands that far from the
// origin and nearer points look larger; points the sphere covers can be
// hidden.
class ViewProjection
{
public:
    struct Sphere
    {
        float x = 0, y = 0, z = 0, radius = 0;
        bool operator==(const Sphere &) const = default;
    };
    // The sphere as the picture shows it: centre and radius in the picture's
    // coordinates; NaN when it cannot be seen (the eye inside it).
    struct Circle
    {
        float x, y, radius;
    };

    // No view: the drawing shows its plane.
    ViewProjection() = default;
    // Distance 0 is no perspective.
    ViewProjection(double azimuth, double elevation, double distance, Sphere sphere, bool hideBehindSphere);
    ViewProjection(double azimuth, double elevation) : ViewProjection(azimuth, elevation, 0, Sphere(), false) {}

    // The view the panel's texts give: none when the view field is empty.
    // A field that does not convert throws, naming it.
    static ViewProjection fromTexts(const PanelTexts &texts);
    // "AZIMUTH,ELEVATION" in degrees; none when the text is not two finite
    // numbers.
    struct Angles
    {
        double azimuth, elevation;
    };
    static std::optional<Angles> anglesNamed(const QString &text);
    static QString textOf(double azimuth, double elevation);

    bool isView() const { return m_on; }
    // A view that shows exactly a coordinate plane, as the plane's frame is
    // drawn: a whole number of quarter turns, no perspective.
    bool isAxisView() const;
    double azimuth() const { return m_azimuth; }
    double elevation() const { return m_elevation; }
    double distance() const { return m_distance; }
    const Sphere &sphere() const { return m_sphere; }
    bool hidesBehindSphere() const { return m_hide; }
    // Whether a point's z takes part (a file of x and y alone gives points
    // of the xy view).
    bool needsZ() const { return m_right[2] != 0 || m_up[2] != 0 || m_distance > 0 || m_hide; }

    // The same view turned by the given degrees, elevation held to ±90.
    ViewProjection turned(double byAzimuth, double byElevation) const;
    ViewProjection withDistance(double distance) const;

    // The picture's coordinates of a data point; NaN (nothing drawn) when
    // the sphere hides it, it lies behind the eye or a coordinate taking
    // part is not a number. Inline: it runs for every point read.
    [[gnu::always_inline]] void project(float x, float y, float z, float &h, float &v) const
    {
        // In doubles first: where the double's error bound cannot change
        // the float the extended evaluation rounds to, that float is known.
        if (m_quick) {
            const double dx = x, dy = y, dz = z;
            const double u0 = m_quickRight[0] * dx, u1 = m_quickRight[1] * dy;
            const double w0 = m_quickUp[0] * dx, w1 = m_quickUp[1] * dy, w2 = m_quickUp[2] * dz;
            const double u = u0 + u1, w = w0 + w1 + w2;
            const double eu = (std::fabs(u0) + std::fabs(u1)) * QuickError;
            const double ew = (std::fabs(w0) + std::fabs(w1) + std::fabs(w2)) * QuickError;
            const float fu = float(u - eu), fw = float(w - ew);
            if (fu == float(u + eu) && fw == float(w + ew)) [[likely]] {
                h = fu;
                v = fw;
                return;
            }
        }
        projectExtended(x, y, z, h, v);
    }

    Circle sphereCircle() const;
    // Where a unit step along data axis 0, 1 or 2 goes on the picture
    // (right and up), for the frame's axis triad.
    QPointF axisDirection(int axis) const { return QPointF(double(m_right[axis]), double(m_up[axis])); }

    bool operator==(const ViewProjection &) const = default;

private:
    using Vector = PixelMath::Extended[3];
    static PixelMath::Extended dot(const Vector &c, const PixelMath::Extended (&p)[3])
    {
        // A factor of 0 is left out, so that an unused coordinate (NaN or
        // infinite) does not spoil the others.
        PixelMath::Extended s = 0;
        for (int i = 0; i < 3; ++i)
            if (c[i] != 0)
                s += c[i] * p[i];
        return s;
    }
    // The projection evaluated in extended precision.
    void projectExtended(float x, float y, float z, float &h, float &v) const;
    void projectDeep(PixelMath::Extended u, PixelMath::Extended w, PixelMath::Extended d, float &h, float &v) const;
    // The point (u, w, d) in view coordinates, d toward the eye.
    bool hidden(PixelMath::Extended u, PixelMath::Extended w, PixelMath::Extended d) const;

    // Bounds the difference between the double evaluation and the extended
    // one, relative to the sum of the terms' sizes: the doubles' rounding of
    // the factors, products and sums, with room to spare.
    static constexpr double QuickError = 0x1p-48;
    // The double evaluation is tried for a view without perspective or
    // hiding whose factors are all nonzero (no unused coordinate).
    bool m_quick = false;
    double m_quickRight[2] = {0, 0};
    double m_quickUp[3] = {0, 0, 0};
    bool m_on = false;
    double m_azimuth = 0;
    double m_elevation = 90;
    double m_distance = 0;
    Sphere m_sphere;
    bool m_hide = false;
    // The picture's right and up and the direction to the eye, in data
    // coordinates; the sphere's centre in view coordinates.
    PixelMath::Extended m_right[3] = {1, 0, 0};
    PixelMath::Extended m_up[3] = {0, 1, 0};
    PixelMath::Extended m_eye[3] = {0, 0, 1};
    PixelMath::Extended m_centre[3] = {0, 0, 0};
};
