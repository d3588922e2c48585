/*
 * Reads a text of snapshots block by block into shared columns, in two passes over each block.
 * run() has scanBlock() walk the lines in order: header lines go to line(), while rows are only
 * counted off and recorded as jobs. parseJobs() then parses the jobs in parallel, and run() picks
 * the earliest fault and hands finished snapshots to the builder. A snapshot goes through
 * beginSnapshot(), startRows() and finishSnapshot(), in that order. On a fault, the complete
 * snapshots travel with the thrown error.
 */
#include "SnapshotScan.h"

#include "FormatError.h"
#include "ParallelParts.h"
#include "TextBlocks.h"
#include "VelliskError.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// A fault with its line, for choosing the first of several.
struct LineFault
{
    std::int64_t line = 0;
    QString reason;
};

// A line of one whole number: the count that starts an XYZ frame.
bool isLoneWholeNumber(const char *s)
{
    while (*s == ' ' || *s == '\t')
        ++s;
    std::int64_t value;
    const char *e = DecimalText::toInteger(s, value);
    while (e != nullptr && (*e == ' ' || *e == '\t' || *e == '\r'))
        ++e;
    return e != nullptr && *e == '\n';
}

} // namespace

// Held by pointer: finishSnapshot() moves it from m_current to m_done without changing its
// address, so the jobs that point to it stay valid until run() clears m_jobs and then m_done.
struct SnapshotScan::Snapshot
{
    std::int64_t drawingStep = 0;
    double label = 0;
    double time = std::numeric_limits<double>::quiet_NaN();
    std::int64_t count = 0;
    std::int64_t rowsSeen = 0; // rows the scan has passed
    std::int64_t endLine = 0;  // the line after the snapshot's last
    bool requested = false;
    bool idsByPlace = false;
    Placement placement;
    std::shared_ptr<const RowParser> parser;
    int extraCount = 0;
    // Where the snapshot's rows start in the scan's rows (or its seen ids).
    std::size_t base = 0;
};

// Rows of one snapshot within one block, parsed on any core.
struct SnapshotScan::RowJob
{
    Snapshot *snapshot = nullptr;
    RowChunk *rows = nullptr;
    std::int64_t firstRow = 0;
    std::int64_t firstLine = 0;
    const char *begin = nullptr;
    const char *end = nullptr;
    std::optional<LineFault> fault;
};

SnapshotScan::SnapshotScan(const StepSelection &selection, QString name, QString format)
    : m_selection(selection), m_name(std::move(name))
{
    m_summary.format = std::move(format);
}

SnapshotScan::~SnapshotScan() = default;

// The line must end in '\n', as there is no other bound; a trailing '\r' is dropped, so "a\r\n"
// gives "a".
QByteArray SnapshotScan::lineText(const char *s)
{
    const char *e = s;
    while (*e != '\n')
        ++e;
    QByteArray text(s, e - s);
    if (text.endsWith('\r'))
        text.chop(1);
    return text;
}

// The first call creates the builder and fixes the columns. Later calls only check that the extra
// names match, since their number is the stride of the extras column that all snapshots share.
void SnapshotScan::setColumns(const QStringList &recognised, const QStringList &extraNames,
                              const QStringList &wordColumns, const QStringList &categories)
{
    if (m_builder) {
        if (extraNames != m_summary.extraColumns)
            throw Fault{QStringLiteral("the columns change within the file")};
        return;
    }
    m_builder.emplace(m_selection, extraNames);
    m_builder->setWordColumns(wordColumns);
    m_summary.columns = recognised;
    m_summary.extraColumns = extraNames;
    m_summary.categoryColumns = categories;
}

void SnapshotScan::setCurrentTime(double time)
{
    m_current->time = time;
}

// Steps are numbered in file order, unrequested ones too. Once the last wanted step is done, the
// start of the next snapshot sets m_stopped, which makes startRows() return early and ends the
// scan.
void SnapshotScan::beginSnapshot(double label)
{
    if (m_pastLast)
        m_stopped = true;
    m_current = std::make_unique<Snapshot>();
    m_current->drawingStep = m_snapshots++;
    m_current->label = label;
}

void SnapshotScan::setCurrentLabel(double label)
{
    m_current->label = label;
}

// A box here means scaled coordinates, kept in extended precision until it is applied; without one
// the parser's floats are taken.
void SnapshotScan::startRows(std::int64_t count, std::shared_ptr<const RowParser> parser,
                             std::shared_ptr<const RowParser> idParser, bool idsByPlace,
                             const std::optional<SnapshotBox> &box)
{
    Placement placement;
    placement.box = box;
    placement.precise = placement.scaled = box.has_value();
    startRows(count, std::move(parser), std::move(idParser), idsByPlace, placement);
}

void SnapshotScan::startRows(std::int64_t count, std::shared_ptr<const RowParser> parser,
                             std::shared_ptr<const RowParser> idParser, bool idsByPlace, const Placement &placement)
{
    if (m_stopped)
        return;
    if (count < 0 || count > (std::int64_t(1) << 31))
        throw Fault{QStringLiteral("%1 rows cannot be read").arg(count)};
    Snapshot &snap = *m_current;
    snap.count = count;
    snap.requested = m_selection.rowOf(snap.drawingStep) >= 0;
    // Requested rows and mere ids grow in separate columns, so the base is the present length of
    // the one used. With 300 rows stored, a requested snapshot of 100 takes places 300 to 399.
    snap.base = snap.requested ? m_rows.ids.size() : m_rows.seenIds.size();
    snap.idsByPlace = idsByPlace;
    snap.placement = placement;
    snap.extraCount = int(m_summary.extraColumns.size());
    snap.parser = snap.requested ? std::move(parser) : std::move(idParser);
    if (snap.requested) {
        // A snapshot's rows are one turn, on the lines after this one.
        m_rows.turnStarts.push_back(snap.base);
        m_rows.turnLines.push_back(m_line + 1);
    }
    m_inRows = true;
    if (count == 0)
        finishSnapshot();
}

void SnapshotScan::finishSnapshot()
{
    m_current->endLine = m_line + (m_current->count == 0 ? 1 : 0);
    m_inRows = false;
    // Reading stops as the next snapshot begins: stopping tells that the
    // file holds more steps than were asked for.
    if (m_selection.stopsAfter(m_current->drawingStep))
        m_pastLast = true;
    m_done.push_back(std::move(m_current));
}

// Runs at the same time as other jobs and writes only the places base + row of its own rows, so no
// lock is needed. It stops at its first bad row, which is also the job's earliest fault.
void SnapshotScan::parseJob(RowJob &job)
{
    Snapshot &snap = *job.snapshot;
    const RowParser &parser = *snap.parser;
    RowParser::Values values;
    std::vector<float> extras(std::size_t(std::max(snap.extraCount, 1)));
    values.extras = extras.data();
    RowParser::Fault fault;
    std::int64_t row = job.firstRow;
    RowChunk &chunk = *job.rows;
    for (const char *s = job.begin; s < job.end; ++row) {
        const char *next = parser.parse(s, values, fault);
        if (next == nullptr) {
            const std::int64_t line = job.firstLine + (row - job.firstRow);
            QString reason = fault.field < 0 ? fault.reason
                                             : QStringLiteral("column %1: %2").arg(fault.field + 1).arg(fault.reason);
            // A row that is no row: the count disagrees with the rows.
            if (std::strncmp(s, "ITEM:", 5) == 0 || isLoneWholeNumber(s))
                reason = QStringLiteral("the snapshot should have %1 rows but has %2").arg(snap.count).arg(row);
            // row counts from 0, so at a header met too soon it equals the number of rows before
            // it: with 5 promised and 3 there, the header is met as row 3.
            job.fault = LineFault{line, reason};
            return;
        }
        if (snap.idsByPlace)
            values.id = row;
        const std::size_t r = snap.base + std::size_t(row);
        if (!snap.requested) {
            chunk.seenIds[r] = values.id;
        } else {
            chunk.ids[r] = values.id;
            float *xyz = chunk.xyz.data() + 3 * r;
            const Placement &place = snap.placement;
            // Coordinates stay long double through box and image flags, and are rounded to float
            // once at the end. unwrapped() deals with scaled input itself, so images are tested
            // first.
            if (place.precise) {
                long double w[3];
                if (place.images)
                    place.box->unwrapped(values.scaled, place.scaled, values.image, w);
                else if (place.scaled)
                    place.box->unscaled(values.scaled, w);
                else
                    std::copy_n(values.scaled, 3, w);
                for (int c = 0; c < 3; ++c)
                    xyz[c] = float(w[c]);
                if (!chunk.exact.empty()) {
                    // Only rows that the minimum image unwraps keep theirs.
                    if (!place.minimumImage)
                        std::fill_n(w, 3, std::numeric_limits<long double>::quiet_NaN());
                    std::copy_n(w, 3, chunk.exact.data() + 3 * r);
                }
            } else {
                std::copy_n(values.xyz, 3, xyz);
                // The column covers all requested snapshots once it is used, so rows with nothing
                // exact are marked NaN instead of left unset.
                if (!chunk.exact.empty())
                    std::fill_n(chunk.exact.data() + 3 * r, 3, std::numeric_limits<long double>::quiet_NaN());
            }
            std::copy_n(extras.data(), snap.extraCount, chunk.extras.data() + r * std::size_t(snap.extraCount));
        }
        s = next;
    }
}

// Blocks must hold whole lines, as each search for '\n' has to succeed before end. A snapshot may
// span blocks: m_inRows stays set, and the next block opens a new job at rowsSeen.
void SnapshotScan::scanBlock(const char *s, const char *end)
{
    while (s < end && !m_stopped) {
        if (m_inRows) {
            Snapshot &snap = *m_current;
            RowJob job;
            job.snapshot = &snap;
            job.rows = &m_rows;
            job.firstRow = snap.rowsSeen;
            job.firstLine = m_line;
            job.begin = s;
            while (s < end && snap.rowsSeen < snap.count) {
                s = static_cast<const char *>(std::memchr(s, '\n', std::size_t(end - s))) + 1;
                ++snap.rowsSeen;
                ++m_line;
            }
            job.end = s;
            m_jobs.push_back(job);
            // Room for the rows that are there, not for what the count
            // claims: a damaged count cannot take the memory. All snapshots
            // share the columns, which grow large (on huge pages) rather
            // than many; the jobs write at their places once the block is
            // scanned, so growing here moves nothing they hold.
            const std::size_t n = snap.base + std::size_t(snap.rowsSeen);
            if (snap.requested) {
                m_rows.ids.resize(n);
                m_rows.tableRows.resize(n, m_selection.rowOf(snap.drawingStep));
                m_rows.xyz.resize(3 * n);
                if (unwrapping())
                    m_rows.exact.resize(3 * n);
                m_rows.extras.resize(n * std::size_t(snap.extraCount));
            } else {
                m_rows.seenIds.resize(n);
            }
            if (snap.rowsSeen == snap.count)
                finishSnapshot();
            continue;
        }
        // m_line moves on only after line() returns, so a Fault thrown there is reported at the
        // header line itself.
        line(s);
        s = RowParser::nextLine(s);
        ++m_line;
    }
}

void SnapshotScan::parseJobs()
{
    const int parts = std::min<int>(int(m_jobs.size()), parallelPartCount());
    if (parts <= 0)
        return;
    // Jobs in as many contiguous groups as cores, of about equal bytes.
    std::int64_t total = 0;
    for (const RowJob &job : m_jobs)
        total += job.end - job.begin;
    std::vector<std::size_t> cuts{0};
    std::int64_t sum = 0;
    for (std::size_t j = 0; j + 1 < m_jobs.size(); ++j) {
        sum += m_jobs[j].end - m_jobs[j].begin;
        // A cut falls where the running sum reaches the next equal share. Four jobs of 100 bytes
        // in 2 parts: after the second, 200 * 2 reaches 400 * 1, so the groups are jobs 0-1 and
        // 2-3. A job is never split.
        if (cuts.size() < std::size_t(parts) && sum * parts >= total * std::int64_t(cuts.size()))
            cuts.push_back(j + 1);
    }
    cuts.push_back(m_jobs.size());
    runParallelParts(int(cuts.size()) - 1, [&](int p) {
        for (std::size_t j = cuts[std::size_t(p)]; j < cuts[std::size_t(p) + 1]; ++j)
            parseJob(m_jobs[j]);
    });
}

std::shared_ptr<ParticleTables> SnapshotScan::run(TextBlocks &blocks)
{
    std::optional<LineFault> fault;
    const char *begin = nullptr;
    const char *end = nullptr;
    bool endOfData = false;
    while (!fault && !m_stopped) {
        try {
            if (!blocks.next(begin, end)) {
                endOfData = true;
                break;
            }
        } catch (const VelliskError &e) {
            // A gzip stream cut short: what came before it is kept.
            fault = LineFault{m_line, e.message().section(QStringLiteral(": "), -1)};
            break;
        }
        try {
            scanBlock(begin, end);
        } catch (const Fault &f) {
            // Jobs recorded before this fault are still parsed below, since a row in them may hold
            // an earlier one.
            fault = LineFault{m_line, f.reason};
        }
        // The rows of this block, before the block goes.
        parseJobs();
        for (RowJob &job : m_jobs) {
            if (job.fault && (!fault || job.fault->line < fault->line))
                fault = job.fault;
        }
        m_jobs.clear();
        // Complete snapshots go to the tables, unless a fault came before their end.
        for (auto &snap : m_done) {
            if (fault && fault->line < snap->endLine)
                break;
            m_lastComplete = snap->drawingStep;
            if (snap->requested) {
                m_builder->setStepLabel(snap->drawingStep, snap->label);
                if (snap->placement.cell)
                    m_builder->setStepCell(snap->drawingStep, *snap->placement.cell);
                m_builder->setStepTime(snap->drawingStep, snap->time);
                // Rows are stored in snapshot order, so one length marks off the complete
                // snapshots: base 300 and 100 rows keep 400.
                m_keptRows = snap->base + std::size_t(snap->count);
            } else {
                m_keptSeen = snap->base + std::size_t(snap->count);
            }
        }
        m_done.clear();
    }
    // endedInside() speaks for an end among header lines; inside rows, the row count gives the
    // reason. An empty reason is a proper end.
    if (!fault && endOfData) {
        QString reason = endedInside();
        if (m_inRows)
            reason = QStringLiteral("the snapshot ends after %1 of %2 rows").arg(m_current->rowsSeen).arg(m_current->count);
        if (!reason.isEmpty())
            fault = LineFault{m_line, reason};
    }
    if (m_stopped && !fault)
        m_summary.stop = ReadSummary::Stop::LastRequestedStep;
    // Without a setColumns() call there is no builder yet, but finish() is needed for the tables,
    // even empty ones.
    if (!m_builder)
        m_builder.emplace(m_selection, QStringList());
    // The rows of complete snapshots only.
    const std::size_t extraCount = std::size_t(m_summary.extraColumns.size());
    m_rows.ids.resize(m_keptRows);
    m_rows.tableRows.resize(m_keptRows);
    m_rows.xyz.resize(3 * m_keptRows);
    if (unwrapping())
        m_rows.exact.resize(3 * m_keptRows);
    m_rows.extras.resize(extraCount * m_keptRows);
    m_rows.seenIds.resize(m_keptSeen);
    // With 400 rows kept, a turn that starts at 400 holds none of them and goes. Both lists share
    // an index, so they are cut together.
    while (!m_rows.turnStarts.empty() && m_rows.turnStarts.back() >= m_keptRows) {
        m_rows.turnStarts.pop_back();
        m_rows.turnLines.pop_back();
    }
    m_builder->add(std::move(m_rows));
    QString duplicate;
    std::int64_t duplicateLine = -1;
    auto tables = m_builder->finish(m_lastComplete, m_summary, &duplicate, &duplicateLine);
    // Only snapshots complete before a fault are kept: a duplicate among
    // them comes first.
    if (!duplicate.isEmpty())
        fault = LineFault{duplicateLine, duplicate};
    if (fault) {
        ReadSummary &s = tables->summary();
        s.stop = ReadSummary::Stop::Error;
        s.stopWhere = QStringLiteral("line %1").arg(fault->line);
        s.stopReason = fault->reason;
        throw FormatError(QStringLiteral("%1: line %2: %3").arg(m_name).arg(fault->line).arg(fault->reason), tables);
    }
    return tables;
}
