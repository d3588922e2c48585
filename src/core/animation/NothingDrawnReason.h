#pragma once

#include "PointSelection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>


// Why a file drew nothing on the picture. A drawing notes whether any point
// of a file landed on the picture, and for a file where none did, what it
// saw of its points: the reason follows from that, and only a file that gave
// no point at all is looked at again, for the checker's words.
class NothingDrawnReason
{
public:
    enum class Kind {
        Missing,    // there is no such file
        NoPoints,   // reading gave no point at all (why: as the file checker says it)
        AllOutside, // every point lies outside the picture's ranges
    };

    // Whether a point (x, y) lands on the picture, as the drawing maps it.
    using LandsInside = std::function<bool(float x, float y)>;

    // What a drawing's own pass saw of a file's points: those with both
    // plotted coordinates, as a row of the beam's tables holds them.
    struct Seen
    {
        int points = 0;
        float xMin = 0, xMax = 0, yMin = 0, yMax = 0;

        void add(float x, float y);
        // The points of a row: x[k * stride], y[k * stride], NaN for none.
        static Seen over(const float *x, const float *y, int count, std::size_t stride = 1);
    };
    // The reason of a file whose every point the pass saw outside the
    // picture; the file is looked at only when the pass saw none.
    static NothingDrawnReason fromPass(const QString &fileName, const Seen &seen,
                                       const PointSelection &selection = {});

    // Reads the file again as a drawing with the selection reads it; none
    // when some point of it lands inside after all (a drawing stopped before
    // it got there).
    static std::optional<NothingDrawnReason> find(const QString &fileName, const LandsInside &landsInside,
                                                  const PointSelection &selection = {});
    // For a listed name that a drawing skips, being no regular file: the
    // file missing, or (a folder) no points read.
    static NothingDrawnReason notDrawable(const QString &fileName);

    Kind kind() const { return m_kind; }
    // NoPoints: why reading stopped, in the file checker's words.
    const QString &whyNoPoints() const { return m_whyNoPoints; }
    // AllOutside: how many points were read, and the data's own ranges in
    // the plotted coordinates, named as the selection names them.
    int points() const { return m_points; }
    float xMin() const { return m_xMin; }
    float xMax() const { return m_xMax; }
    float yMin() const { return m_yMin; }
    float yMax() const { return m_yMax; }
    QString horizontalName() const { return m_selection.horizontalName(); }
    QString verticalName() const { return m_selection.verticalName(); }

    // A number of the data's range as the texts show it: six significant
    // digits, '.' whatever the locale.
    static QString number(float value);
    // The reason in English, for the command line: "no points read; ...",
    // "all 801 points lie outside the range; ... try --fit", "the file does
    // not exist".
    QString text() const;

    // Whether particles of one file drew nothing for this reason and the
    // other alike: the same words, or all their points outside the range.
    bool sharesLineWith(const NothingDrawnReason &other) const;
    // Takes in the other's points and ranges; the other shares this line.
    void join(const NothingDrawnReason &other);
    // The reason of particles that share a line: text()'s words, but "all
    // their points lie outside the range; the data's x runs from ...".
    QString textOfMany() const;

private:
    explicit NothingDrawnReason(Kind kind) : m_kind(kind) {}
    // "<which> outside the range; the data's x runs from ...; try --fit"
    QString outsideText(const QString &which) const;

    Kind m_kind;
    QString m_whyNoPoints;
    int m_points = 0;
    float m_xMin = 0, m_xMax = 0, m_yMin = 0, m_yMax = 0;
    PointSelection m_selection;
};
