/*
 * Tells how much of a many-particle file, or of one particle in it, a drawing would use. report()
 * splits the name into file and particle, loads the file through ParticleStore and hands the
 * tables to wholeFile() or particle(). A ColumnError or VelliskError from the load becomes a
 * result with no points and the message as its stop reason. The stream is optional: without one,
 * the same result is worked out and nothing is written.
 */
#include "ParticleCheck.h"

#include "ColumnError.h"
#include "DrawingLength.h"
#include "ParticleEntry.h"
#include "ParticleFormats.h"
#include "ParticleStore.h"
#include "PointLimit.h"
#include "VelliskError.h"

#include <QFileInfo>

#include <cmath>

namespace ParticleCheck {

namespace {

// Nine significant digits are enough to get the same float back when the text is read again.
QString number(float v) { return std::isnan(v) ? QStringLiteral("-") : QString::number(double(v), 'g', 9); }

FileCheck::Result wholeFile(QTextStream *out, const QString &name, const ParticleStore::Loaded &loaded)
{
    const ParticleTables &t = *loaded.tables;
    const ReadSummary &s = t.summary();
    FileCheck::Result r;
    // The limit is applied in 64 bits and only then narrowed to int, so a very large row count
    // cannot wrap round.
    r.pointsUsed = int(std::min<std::int64_t>(t.rowCount(), PointsPerTrajectory));
    // Without a particle there is nothing to plot, whatever the row count says.
    if (t.particleCount() == 0)
        r.pointsUsed = 0;
    r.stopReason = s.stopText();
    if (!out)
        return r;
    *out << name << ": " << s.format << ", " << t.particleCount() << (t.particleCount() == 1 ? " particle, " : " particles, ")
         << s.steps << (s.steps == 1 ? " step" : " steps");
    if (s.steps > PointsPerTrajectory) {
        *out << " (a drawing takes " << PointsPerTrajectory << " of them; --step-stride "
             << DrawingLength::strideTakingAll(s.steps) << " takes them all)";
    }
    if (!s.columns.isEmpty())
        *out << "; columns " << s.columns.join(QStringLiteral(", "));
    if (!s.extraColumns.isEmpty())
        *out << "; also " << s.extraColumns.join(QStringLiteral(", "));
    if (!s.units.isEmpty())
        *out << "; units " << s.units;
    if (s.gaps > 0)
        *out << "; " << s.gaps << (s.gaps == 1 ? " gap" : " gaps") << " (an empty or NaN coordinate: nothing drawn there)";
    *out << "; " << r.stopReason << '\n';
    return r;
}

FileCheck::Result particle(QTextStream *out, const QString &name, const ParticleEntry &entry,
                           const ParticleStore::Loaded &loaded, bool withPoints)
{
    const ParticleTables &t = *loaded.tables;
    FileCheck::Result r;
    const std::int64_t index = t.indexOf(entry.particle);
    // Stays -1 when the file lacks the particle, so the loop that prints the points does not run
    // either.
    std::int64_t lastRow = -1;
    if (index < 0) {
        r.stopReason = QStringLiteral("the file has no particle %1").arg(entry.particle);
    } else {
        lastRow = t.lastRowOf(index);
        int steps = 0;
        // Only x is tested: a row whose x is NaN counts as a step without a point. With a last row
        // of 4 and NaN in rows 1 and 3, steps is 3 and gaps is 5 - 3 = 2. Rows after the last one
        // are not counted as gaps.
        for (std::int64_t row = 0; row <= lastRow; ++row)
            steps += std::isnan(t.point(row, index)[0]) ? 0 : 1;
        r.pointsUsed = steps;
        const std::int64_t gaps = (lastRow + 1) - steps;
        r.stopReason = lastRow < 0 ? QStringLiteral("no point among the steps drawn") : t.summary().stopText();
        if (gaps > 0)
            r.rowNote = QStringLiteral("%1 %2 without a point draw nothing").arg(gaps).arg(gaps == 1 ? "step" : "steps");
    }
    if (!out)
        return r;
    *out << name << ": " << r.pointsUsed << (r.pointsUsed == 1 ? " point" : " points") << "; " << r.stopReason;
    if (!r.rowNote.isEmpty())
        *out << "; " << r.rowNote;
    *out << '\n';
    if (withPoints) {
        for (std::int64_t row = 0; row <= lastRow; ++row) {
            // Gap rows are printed too, as dashes with a remark, so the printed points stay in
            // step with the rows of the table.
            const float *p = t.point(row, index);
            *out << number(p[0]) << ' ' << number(p[1]) << ' ' << number(p[2]) << '\n';
            if (std::isnan(p[0]))
                *out << "# no point at this step: nothing drawn\n";
        }
    }
    return r;
}

} // namespace

bool handles(const QString &name)
{
    return ParticleEntry::parse(name) || ParticleFormats::kindOf(name) != ParticleFormats::Kind::None;
}

FileCheck::Result report(QTextStream *out, const QString &name, bool withPoints, bool unwrap)
{
    const std::optional<ParticleEntry> entry = ParticleEntry::parse(name);
    const QString file = entry ? entry->file : name;
    ParticleStore::Loaded loaded;
    try {
        // A whole file is read to its end, so that its steps are all counted.
        StepSelection steps;
        steps.unwrap = unwrap;
        steps.countAll = !entry;
        loaded = ParticleStore::load(file, steps);
    } catch (const ColumnError &e) {
        // The line names the file already; the columns are named by option.
        FileCheck::Result r;
        // The result keeps the full message with the file name; only the copy written to the
        // stream is shortened.
        r.stopReason = e.message();
        if (out) {
            QString reason = e.message();
            // The message may start with the absolute path or with the name as it was given, so
            // both are tried. Only a match at the very start is cut, together with the colon and
            // space after it, which are the 2 extra characters.
            for (const QString &named : {QFileInfo(file).absoluteFilePath(), file})
                if (reason.startsWith(named + QStringLiteral(": ")))
                    reason.remove(0, named.size() + 2);
            *out << name << ": 0 points; " << reason << "; " << ColumnError::optionHint() << '\n';
        }
        return r;
    } catch (const VelliskError &e) {
        FileCheck::Result r;
        r.stopReason = e.message();
        if (out)
            *out << name << ": 0 points; " << e.message() << '\n';
        return r;
    }
    return entry ? particle(out, name, *entry, loaded, withPoints) : wholeFile(out, name, loaded);
}

} // namespace ParticleCheck
