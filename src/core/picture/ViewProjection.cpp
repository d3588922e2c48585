/*
 * Builds the turned axes once in the constructor and then maps each point by dot products with
 * them. A point becomes u (right), w (up) and d (toward the eye); hiding is tested on these, then
 * perspective scales u and w, and rounding to float comes last. The inline quick path in the
 * header falls back to projectExtended, which goes on to projectDeep only when a sphere or a
 * perspective distance needs d. Views are not changed in place: turned and withDistance construct
 * new ones, so the derived axes and sphere centre stay in step with the angles.
 */
#include "ViewProjection.h"

#include "FieldConversion.h"
#include "PanelTexts.h"
#include "VelliskError.h"

#include <QStringList>

#include <algorithm>

using PixelMath::Extended;

namespace {

constexpr float None = std::numeric_limits<float>::quiet_NaN();

// Sine and cosine of an angle in degrees; exact at whole quarter turns,
// where the library's would leave a remainder of the order of 1e-20.
void sineCosine(double degrees, Extended &sine, Extended &cosine)
{
    // Brings the angle to 0 through 360, the end included: -90 becomes 270, quarter 3, with sine
    // -1 and cosine 0. A negative full turn gives 360, which the % 4 below takes back to quarter
    // 0.
    const double turn = std::fmod(degrees, 360.0) + (degrees < 0 ? 360.0 : 0.0);
    if (std::fmod(turn, 90.0) == 0) {
        static constexpr Extended Sines[] = {0, 1, 0, -1};
        const int quarter = int(turn / 90.0) % 4;
        sine = Sines[quarter];
        cosine = Sines[(quarter + 1) % 4];
        return;
    }
    const Extended radians = Extended(turn) * 3.14159265358979323846264338327950288L / 180;
    sine = std::sin(radians);
    cosine = std::cos(radians);
}

bool isQuarterTurns(double degrees) { return std::fmod(degrees, 90.0) == 0; }

} // namespace

// Out-of-range elevations and negative distances are clamped here, not refused. The three axes are
// perpendicular unit vectors; azimuth 90 and elevation 0 give right = +y, up = +z and eye = +x.
ViewProjection::ViewProjection(double azimuth, double elevation, double distance, Sphere sphere,
                               bool hideBehindSphere)
    : m_on(true), m_azimuth(azimuth), m_elevation(std::clamp(elevation, -90.0, 90.0)),
      m_distance(std::max(distance, 0.0)), m_sphere(sphere), m_hide(hideBehindSphere)
{
    Extended sa, ca, se, ce;
    sineCosine(m_azimuth, sa, ca);
    sineCosine(m_elevation, se, ce);
    const Extended right[3] = {ca, sa, 0};
    const Extended up[3] = {-se * sa, se * ca, ce};
    const Extended eye[3] = {ce * sa, -ce * ca, se};
    std::copy(right, right + 3, m_right);
    std::copy(up, up + 3, m_up);
    std::copy(eye, eye + 3, m_eye);
    // The quick path adds its terms without dot's test for zero factors, so a single zero factor
    // rules it out. right[2] is 0 for every view, which is why only two right factors are kept.
    m_quick = m_distance <= 0 && !m_hide && right[0] != 0 && right[1] != 0 && up[0] != 0 && up[1] != 0 && up[2] != 0;
    for (int i = 0; i < 3; ++i) {
        if (i < 2)
            m_quickRight[i] = double(right[i]);
        m_quickUp[i] = double(up[i]);
    }
    // Turned by the same axes as the points, so that hidden and sphereCircle can compare the two
    // directly.
    const Extended c[3] = {sphere.x, sphere.y, sphere.z};
    m_centre[0] = dot(m_right, c);
    m_centre[1] = dot(m_up, c);
    m_centre[2] = dot(m_eye, c);
}

// Without a view text the perspective and sphere fields are not even converted, so bad text in
// them goes unnoticed until a view is asked for.
ViewProjection ViewProjection::fromTexts(const PanelTexts &texts)
{
    if (texts.ViewEdit.trimmed().isEmpty())
        return {};
    const std::optional<Angles> angles = anglesNamed(texts.ViewEdit);
    if (!angles)
        throw VelliskError(
            QStringLiteral("'%1' is not a view: azimuth,elevation in degrees").arg(texts.ViewEdit.trimmed()));
    const double distance =
        texts.PerspectiveEdit.trimmed().isEmpty() ? 0.0 : double(FieldConversion::toDecimal(texts.PerspectiveEdit));
    // Written as a negated comparison so that NaN is refused along with negative numbers.
    if (!(distance >= 0) || !std::isfinite(distance))
        throw VelliskError(QStringLiteral("'%1' is not a perspective distance: a positive number, or none")
                               .arg(texts.PerspectiveEdit.trimmed()));
    const Sphere sphere{FieldConversion::toDecimal(texts.SXEdit), FieldConversion::toDecimal(texts.SYEdit),
                        FieldConversion::toDecimal(texts.SZEdit), FieldConversion::toDecimal(texts.SREdit)};
    return ViewProjection(angles->azimuth, angles->elevation, distance, sphere, texts.HideBehindSphere);
}

// Stricter than the constructor: an elevation beyond 90 either way gives none instead of being
// clamped, and so does a third part, as in "30,20,1".
std::optional<ViewProjection::Angles> ViewProjection::anglesNamed(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    bool okA = false, okE = false;
    const double a = parts[0].trimmed().toDouble(&okA);
    const double e = parts[1].trimmed().toDouble(&okE);
    if (!okA || !okE || !std::isfinite(a) || !std::isfinite(e) || e < -90 || e > 90)
        return std::nullopt;
    return Angles{a, e};
}

// Ten significant digits in a form anglesNamed reads back, such as "12.5,-30".
QString ViewProjection::textOf(double azimuth, double elevation)
{
    return QStringLiteral("%1,%2").arg(azimuth, 0, 'g', 10).arg(elevation, 0, 'g', 10);
}

bool ViewProjection::isAxisView() const
{
    if (!m_on || m_distance > 0)
        return false;
    // From the side or from above or below, the picture upright: a plane.
    return isQuarterTurns(m_azimuth) && isQuarterTurns(m_elevation);
}

// The azimuth wraps into 0 to 360: 350 turned by 20 is 10, and 10 turned by -20 is 350. The result
// is a view even when this object is none; it then starts from the default angles, the xy plane.
ViewProjection ViewProjection::turned(double byAzimuth, double byElevation) const
{
    const double azimuth = std::fmod(m_azimuth + byAzimuth, 360.0);
    return ViewProjection(azimuth < 0 ? azimuth + 360 : azimuth, std::clamp(m_elevation + byElevation, -90.0, 90.0),
                          m_distance, m_sphere, m_hide);
}

ViewProjection ViewProjection::withDistance(double distance) const
{
    return ViewProjection(m_azimuth, m_elevation, distance, m_sphere, m_hide);
}

bool ViewProjection::hidden(Extended u, Extended w, Extended d) const
{
    // The sphere hides the point when the way from it to the eye passes
    // through the sphere (or the point is inside it).
    const Extended m[3] = {u - m_centre[0], w - m_centre[1], d - m_centre[2]};
    const Extended r2 = Extended(m_sphere.radius) * m_sphere.radius;
    // For radius 5 and a point 3 to the side of the centre, the sphere's surface lies 4 toward the
    // eye: a point at depth 3 is hidden, one at 4 is not.
    if (m_distance <= 0) {
        // Toward the eye along +d: the sphere's far side lies ahead.
        const Extended across = m[0] * m[0] + m[1] * m[1];
        return across < r2 && m[2] < std::sqrt(r2 - across);
    }
    // The way to the eye is m + t * l, with t = 0 at the point and t = 1 at the eye; the roots of
    // a t² + b t + c are where it crosses the sphere.
    const Extended l[3] = {-u, -w, Extended(m_distance) - d}; // to the eye
    const Extended a = l[0] * l[0] + l[1] * l[1] + l[2] * l[2];
    const Extended b = 2 * (m[0] * l[0] + m[1] * l[1] + m[2] * l[2]);
    const Extended c = m[0] * m[0] + m[1] * m[1] + m[2] * m[2] - r2;
    const Extended disc = b * b - 4 * a * c;
    if (!(disc > 0) || !(a > 0))
        return false;
    const Extended root = std::sqrt(disc);
    const Extended first = (-b - root) / (2 * a), last = (-b + root) / (2 * a);
    // The stretch inside the sphere must overlap 0 to 1. With radius 1 at the origin and the eye
    // at 10, a point at depth -5 gives about 0.27 to 0.4 and is hidden; one at depth 5 gives -1.2
    // to -0.8, beyond the point, and is seen.
    return last > 0 && first < 1;
}

void ViewProjection::projectExtended(float x, float y, float z, float &h, float &v) const
{
    const Extended p[3] = {x, y, z};
    const Extended u = dot(m_right, p);
    const Extended w = dot(m_up, p);
    // Returns before d is computed, so a coordinate that enters only the depth cannot matter here.
    if (m_distance <= 0 && !m_hide) {
        h = PixelMath::roundOnce(u);
        v = PixelMath::roundOnce(w);
        return;
    }
    projectDeep(u, w, dot(m_eye, p), h, v);
}

void ViewProjection::projectDeep(Extended u, Extended w, Extended d, float &h, float &v) const
{
    if (m_hide && hidden(u, w, d)) {
        h = v = None;
        return;
    }
    if (m_distance <= 0) {
        h = PixelMath::roundOnce(u);
        v = PixelMath::roundOnce(w);
        return;
    }
    const Extended toEye = Extended(m_distance) - d;
    if (!(toEye > 0)) {
        h = v = None; // at or behind the eye
        return;
    }
    // With the eye at 10, a point at depth 5 is doubled in size and one at depth -10 is halved.
    const Extended f = Extended(m_distance) / toEye;
    h = PixelMath::roundOnce(u * f);
    v = PixelMath::roundOnce(w * f);
}

ViewProjection::Circle ViewProjection::sphereCircle() const
{
    const Extended r = m_sphere.radius;
    if (m_distance <= 0)
        return {PixelMath::roundOnce(m_centre[0]), PixelMath::roundOnce(m_centre[1]), m_sphere.radius};
    // Seen from the eye the sphere fills a cone; its outline on the picture
    // plane through the origin, centred where its centre is seen.
    const Extended toEye = Extended(m_distance) - m_centre[2];
    // Squared distance from the eye to the sphere's centre; it must exceed r² or there is no
    // outline. Radius 3 at the origin seen from 5 shows as 5 * 3 / sqrt(25 - 9) = 3.75.
    const Extended far2 = toEye * toEye + m_centre[0] * m_centre[0] + m_centre[1] * m_centre[1];
    if (!(toEye > 0) || !(far2 > r * r))
        return {None, None, None};
    const Extended f = Extended(m_distance) / toEye;
    return {PixelMath::roundOnce(m_centre[0] * f), PixelMath::roundOnce(m_centre[1] * f),
            PixelMath::roundOnce(Extended(m_distance) * r / std::sqrt(far2 - r * r))};
}
