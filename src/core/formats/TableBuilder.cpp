/*
 * Gathers parsed rows and whole-step frames, then lays them out as tables with one cell for each
 * particle at each requested step. The add and set methods only store what they are given;
 * finish() numbers the particles, fills the cells on several threads, unwraps where there are
 * periodic cells and ends in finishInPlace(). A reader that writes its own cells takes layOut()
 * and then finishInPlace() instead. Cell numbers are row * particles + particle throughout, with
 * three floats a cell for points. Threads share the arrays without locks because each one owns a
 * range of rows, or of particles while unwrapping.
 */
#include "TableBuilder.h"

#include "ParallelParts.h"
#include "ParticleIndex.h"
#include "RowParser.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

TableBuilder::TableBuilder(const StepSelection &selection, QStringList extraNames, QStringList groups)
    : m_selection(selection), m_extraNames(std::move(extraNames)), m_groups(std::move(groups))
{
}

void TableBuilder::add(RowChunk &&chunk)
{
    // A chunk with only seenIds is kept: its particles still get a place in the tables, though it
    // fills no cell for them.
    if (chunk.ids.empty() && chunk.seenIds.empty())
        return;
    m_chunks.push_back(std::move(chunk));
}

void TableBuilder::addFrames(int group, const LargeColumn<std::int64_t> &ids, const std::vector<std::int64_t> &tableRows,
                             const char *points, int dims)
{
    // Dropping empty frames here lets finish() read places[0] of a frame without a check.
    if (!ids.empty() && !tableRows.empty())
        m_frames.push_back({group, &ids, &tableRows, points, dims});
}

void TableBuilder::setStepLabel(std::int64_t drawingStep, double label)
{
    // With first 10 and stride 5, drawing step 20 is row 2, while step 22 gives -1 and its label
    // is dropped.
    const std::int64_t row = m_selection.rowOf(drawingStep);
    // Repeats are stored as they come; finishInPlace() picks the first one for each row.
    if (row >= 0)
        m_labels.emplace_back(row, label);
}

// Unlike labels and times, a cell given again for the same step and group replaces the earlier
// one.
void TableBuilder::setStepCell(std::int64_t drawingStep, const PeriodicCell &cell, int group)
{
    const std::int64_t row = m_selection.rowOf(drawingStep);
    if (row < 0 || group < 0)
        return;
    // Both lists grow only as far as the highest group and row given, so readers of m_cells must
    // check the size before indexing.
    if (m_cells.size() <= std::size_t(group))
        m_cells.resize(std::size_t(group) + 1);
    std::vector<std::optional<PeriodicCell>> &cells = m_cells[std::size_t(group)];
    if (cells.size() <= std::size_t(row))
        cells.resize(std::size_t(row) + 1);
    cells[std::size_t(row)] = cell;
}

// Follows each particle through the rows in order, keeping a running count of the cell edges it
// has crossed, and overwrites its float point with the shifted exact one. Threads split the
// particles, not the rows, because each step depends on the one before.
void TableBuilder::unwrap(ParticleTables &t, const std::vector<long double> &exact) const
{
    const std::int64_t particles = t.particleCount();
    const int parts = std::max(1, std::min<int>(parallelPartCount(), int(particles)));
    runParallelParts(parts, [&](int part) {
        // The integer split leaves no gap and no overlap: 10 particles in 4 parts give 0-2, 2-5,
        // 5-7 and 7-10, ends excluded.
        for (std::int64_t p = particles * part / parts; p < particles * (part + 1) / parts; ++p) {
            const std::size_t group = std::size_t(t.m_particles[std::size_t(p)].group);
            // A group without any cell keeps its points as they were read.
            if (group >= m_cells.size())
                continue;
            const std::vector<std::optional<PeriodicCell>> &cells = m_cells[group];
            PeriodicCell::Images images{0, 0, 0};
            PeriodicCell::Vector previous{};
            bool hasPrevious = false;
            for (std::int64_t row = 0; row < t.m_rows; ++row) {
                const std::size_t cell = std::size_t(row * particles + p);
                const long double *w = exact.data() + 3 * cell;
                // A particle without an exact point here is passed over, and previous stays at its
                // last known point, so the next jump is measured across the gap.
                if (std::isnan(w[0]))
                    continue;
                const PeriodicCell::Vector point{w[0], w[1], w[2]};
                const std::optional<PeriodicCell> *box =
                    std::size_t(row) < cells.size() && cells[std::size_t(row)] ? &cells[std::size_t(row)] : nullptr;
                // The first point has nothing to be compared with and sets the image the whole
                // path starts from.
                if (box && hasPrevious) {
                    const PeriodicCell::Images jump = (*box)->nearestImages(
                        {point[0] - previous[0], point[1] - previous[1], point[2] - previous[2]});
                    // In a cell 10 wide, x going from 9.5 to 0.5 differs by -9, which is nearest
                    // to -1 image; images goes from 0 to 1 and the point is laid at 10.5.
                    for (std::size_t c = 0; c < 3; ++c)
                        images[c] -= jump[c];
                }
                // The point is remembered as read, not as shifted: images already holds the sum of
                // the earlier jumps, and a shifted point would count them twice.
                previous = point;
                hasPrevious = true;
                if (box)
                    (*box)->shifted(point, images, t.m_points.data() + 3 * cell);
            }
        }
    });
}

void TableBuilder::setStepTime(std::int64_t drawingStep, double time)
{
    const std::int64_t row = m_selection.rowOf(drawingStep);
    if (row >= 0)
        m_times.emplace_back(row, time);
}

std::shared_ptr<ParticleTables> TableBuilder::emptyTables(std::int64_t lastDrawingStep)
{
    auto tables = std::make_shared<ParticleTables>();
    ParticleTables &t = *tables;
    t.m_selection = m_selection;
    t.m_groups = m_groups;
    t.m_extraNames = m_extraNames;
    // The words are moved out, so the builder can give them to one set of tables only.
    t.m_idNames = std::move(m_idNames);
    // With first 10, stride 5 and a large count, a last drawing step of 27 gives 4 rows: steps 10,
    // 15, 20 and 25.
    t.m_rows = m_selection.rowsUpTo(lastDrawingStep);
    return tables;
}

// Runs in a fixed order: the ids of all groups are indexed first, since the number of particles
// sets the place of every cell; then the cells are filled, the earliest duplicate is reported, and
// the points are unwrapped. A duplicate does not stop the work: the tables are returned in full
// either way.
std::shared_ptr<ParticleTables> TableBuilder::finish(std::int64_t lastDrawingStep, ReadSummary summary,
                                                     QString *duplicate, std::int64_t *duplicateLine)
{
    auto tables = emptyTables(lastDrawingStep);
    ParticleTables &t = *tables;

    // Particles by group, then id; each group's first place in the list.
    std::vector<ParticleIndex> indexes;
    std::vector<std::int64_t> groupStart;
    // An index is made for every group, even one without particles, so that indexes and groupStart
    // can be addressed by group number.
    for (int g = 0; g < m_groups.size(); ++g) {
        std::vector<const LargeColumn<std::int64_t> *> lists;
        for (const RowChunk &chunk : m_chunks) {
            if (chunk.group == g) {
                lists.push_back(&chunk.ids);
                lists.push_back(&chunk.seenIds);
            }
        }
        for (const Frames &f : m_frames) {
            if (f.group == g)
                lists.push_back(f.ids);
        }
        indexes.emplace_back(lists);
        // Taken before the group's particles are appended. With 3 particles in group 0 and 2 in
        // group 1 the starts are 0 and 3, and the second particle of group 1 is number 3 + 1 = 4.
        groupStart.push_back(std::int64_t(t.m_particles.size()));
        for (const std::int64_t id : indexes.back().ids())
            t.m_particles.push_back(ParticleName{g, id});
    }

    const std::size_t particles = t.m_particles.size();
    const std::size_t cells = std::size_t(t.m_rows) * particles;
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    // Made NaN below, each part its own rows, first touched by the thread
    // that writes them.
    t.m_points.resize(cells * 3);
    const int extraCount = int(m_extraNames.size());
    t.m_extras.resize(std::size_t(extraCount));
    for (LargeColumn<float> &column : t.m_extras)
        column.resize(cells);
    // Each part of the work fills its own range of table rows, reading every
    // chunk in file order (turn by turn): no cell is written by two threads,
    // and the first row of a cell in the file is the one kept, however the
    // file was cut. A part notes the first duplicate it meets, as (turn,
    // chunk, row), so that the earliest of all is told.
    std::vector<std::uint8_t> filled(cells, 0);
    // The exact points, when some step has a cell to unwrap by.
    const bool unwrapping = !m_cells.empty()
                            && std::any_of(m_chunks.begin(), m_chunks.end(), [](const RowChunk &c) { return !c.exact.empty(); });
    // Left empty when nothing is to be unwrapped, as long doubles take several times the memory of
    // the points. NaN marks cells without an exact point, which unwrap() skips.
    std::vector<long double> exact(unwrapping ? cells * 3 : 0, std::numeric_limits<long double>::quiet_NaN());
    // At least one part, even for no rows, so that duplicates is never empty when its minimum is
    // taken.
    const int parts = std::max(1, std::min<int>(parallelPartCount(), int(t.m_rows)));
    std::size_t turns = 1;
    for (const RowChunk &chunk : m_chunks)
        turns = std::max(turns, chunk.turnCount());
    // The frames come after every turn of the chunks.
    using Visit = std::tuple<std::size_t, std::size_t, std::size_t>;
    // Sorts after any real visit, so the minimum over the parts is this value only when no part
    // met a duplicate.
    constexpr Visit NoDuplicate{SIZE_MAX, SIZE_MAX, SIZE_MAX};
    std::vector<Visit> duplicates(std::size_t(parts), NoDuplicate);
    // Each frame's particles' places, once; a frame whose particles lie in
    // order, side by side, is copied a step at a time.
    std::vector<std::vector<std::size_t>> framePlaces;
    std::vector<bool> frameInOrder;
    for (const Frames &f : m_frames) {
        std::vector<std::size_t> &places = framePlaces.emplace_back(f.ids->size());
        const ParticleIndex &index = indexes[std::size_t(f.group)];
        const std::size_t base = std::size_t(groupStart[std::size_t(f.group)]);
        // Only three floats a particle match the layout of the table, so frames of two dimensions
        // always go particle by particle.
        bool inOrder = f.dims == 3;
        for (std::size_t i = 0; i < places.size(); ++i) {
            // The place found is within the group. The lookup needs no test for a missing id,
            // because the index was built from these same ids.
            places[i] = base + std::size_t(index.find((*f.ids)[i]));
            inOrder = inOrder && places[i] == places[0] + i;
        }
        frameInOrder.push_back(inOrder);
    }
    runParallelParts(parts, [&](int part) {
        const std::int64_t firstRow = t.m_rows * part / parts;
        const std::int64_t endRow = t.m_rows * (part + 1) / parts;
        const std::size_t firstCell = std::size_t(firstRow) * particles, endCell = std::size_t(endRow) * particles;
        std::fill(t.m_points.begin() + std::ptrdiff_t(3 * firstCell), t.m_points.begin() + std::ptrdiff_t(3 * endCell), NaN);
        for (LargeColumn<float> &column : t.m_extras)
            std::fill(column.begin() + std::ptrdiff_t(firstCell), column.begin() + std::ptrdiff_t(endCell), NaN);
        for (std::size_t turn = 0; turn < turns; ++turn) {
            for (std::size_t c = 0; c < m_chunks.size(); ++c) {
                const RowChunk &chunk = m_chunks[c];
                const ParticleIndex &index = indexes[std::size_t(chunk.group)];
                const std::size_t base = std::size_t(groupStart[std::size_t(chunk.group)]);
                const auto [begin, end] = chunk.turnRows(turn);
                for (std::size_t i = begin; i < end; ++i) {
                    const std::int64_t row = chunk.tableRows[i];
                    // Each part goes through the rows of all chunks and takes only those of its
                    // own range, so rows may come in any order.
                    if (row < firstRow || row >= endRow)
                        continue;
                    const std::size_t particle = base + std::size_t(index.find(chunk.ids[i]));
                    const std::size_t cell = std::size_t(row) * particles + particle;
                    if (filled[cell]) {
                        duplicates[std::size_t(part)] = std::min(duplicates[std::size_t(part)], Visit(turn, c, i));
                        continue;
                    }
                    filled[cell] = 1;
                    std::copy_n(chunk.xyz.data() + 3 * i, 3, t.m_points.data() + 3 * cell);
                    // A chunk without exact points leaves NaN in exact, and its particles keep
                    // their rounded points at these steps.
                    if (unwrapping && chunk.exact.size() == 3 * chunk.size())
                        std::copy_n(chunk.exact.data() + 3 * i, 3, exact.data() + 3 * cell);
                    // A chunk holds its extras row by row, the tables column by column: with 2
                    // extras, column 1 of row 5 is read from place 11.
                    for (int e = 0; e < extraCount; ++e)
                        t.m_extras[std::size_t(e)][cell] = chunk.extras[i * std::size_t(extraCount) + std::size_t(e)];
                }
            }
        }
        // Runs after the last turn, so a point from a chunk is already marked and wins over a
        // frame's point for the same cell.
        for (std::size_t f = 0; f < m_frames.size(); ++f) {
            const Frames &frames = m_frames[f];
            const std::vector<std::size_t> &places = framePlaces[f];
            const std::size_t n = places.size(), dims = std::size_t(frames.dims);
            for (std::size_t k = 0; k < frames.tableRows->size(); ++k) {
                const std::int64_t row = (*frames.tableRows)[k];
                if (row < firstRow || row >= endRow)
                    continue;
                // Counted by k, the step's place within the frame, not by the table row: with 100
                // particles of 3 floats, k = 2 starts at byte 2400.
                const char *from = frames.points + k * n * dims * sizeof(float);
                const std::size_t rowCell = std::size_t(row) * particles;
                std::uint8_t *marks = filled.data() + rowCell;
                // The block copy would overwrite cells already filled, so one mark in the range is
                // enough to send the step through the loop below, which keeps the first point and
                // notes the duplicate.
                if (frameInOrder[f] && std::all_of(marks + places[0], marks + places[0] + n, [](std::uint8_t m) { return m == 0; })) {
                    std::memcpy(t.m_points.data() + 3 * (rowCell + places[0]), from, n * 3 * sizeof(float));
                    std::fill_n(marks + places[0], n, std::uint8_t(1));
                    continue;
                }
                for (std::size_t i = 0; i < n; ++i) {
                    const std::size_t cell = rowCell + places[i];
                    if (filled[cell]) {
                        duplicates[std::size_t(part)] = std::min(duplicates[std::size_t(part)], Visit(turns, f, k * n + i));
                        continue;
                    }
                    filled[cell] = 1;
                    float *point = t.m_points.data() + 3 * cell;
                    // Copied as bytes, since points is a plain char pointer that need not be
                    // aligned for floats.
                    std::memcpy(point, from + i * dims * sizeof(float), dims * sizeof(float));
                    if (dims == 2)
                        point[2] = 0.0f;
                }
            }
        }
    });
    const auto [turn, c, i] = *std::min_element(duplicates.begin(), duplicates.end());
    if (c != SIZE_MAX) {
        std::size_t particle = 0;
        std::int64_t row = 0;
        // Only frames are noted with this turn; for them c is the frame and i is k * n plus the
        // particle's place. With n = 5, i = 13 is the frame's step 2 and particle 3.
        if (turn == turns) {
            const std::size_t n = framePlaces[c].size();
            particle = framePlaces[c][i % n];
            row = (*m_frames[c].tableRows)[i / n];
            if (duplicateLine != nullptr)
                *duplicateLine = -1;
        } else {
            const RowChunk &chunk = m_chunks[c];
            particle = std::size_t(groupStart[std::size_t(chunk.group)])
                       + std::size_t(indexes[std::size_t(chunk.group)].find(chunk.ids[i]));
            row = chunk.tableRows[i];
            if (duplicateLine != nullptr)
                *duplicateLine = chunk.lineOf(i);
        }
        if (duplicate != nullptr) {
            *duplicate = QStringLiteral("particle %1 has two rows at drawing step %2")
                             .arg(t.particleText(std::int64_t(particle)))
                             .arg(t.drawingStep(row));
        }
    }
    // The rows and frames are copied by now and are let go before the unwrapping. The duplicate's
    // text and line must be taken before this.
    m_chunks.clear();
    m_frames.clear();
    if (unwrapping)
        unwrap(t, exact);
    // The tables carry the cells of one group, the first that has any. This list may be shorter
    // than the number of rows.
    for (const auto &cells : m_cells) {
        if (std::any_of(cells.begin(), cells.end(), [](const auto &c) { return c.has_value(); })) {
            t.m_cells = cells;
            break;
        }
    }
    finishInPlace(t, lastDrawingStep, std::move(summary));
    return tables;
}

// The particles are set before the cells are counted, and nothing is filled with NaN here, unlike
// in finish().
std::shared_ptr<ParticleTables> TableBuilder::layOut(std::vector<ParticleName> particles, std::int64_t lastDrawingStep)
{
    auto tables = emptyTables(lastDrawingStep);
    ParticleTables &t = *tables;
    t.m_particles = std::move(particles);
    const std::size_t cells = std::size_t(t.m_rows) * t.m_particles.size();
    t.m_points.resize(cells * 3);
    t.m_extras.resize(std::size_t(m_extraNames.size()));
    for (LargeColumn<float> &column : t.m_extras)
        column.resize(cells);
    return tables;
}

// Turns the codes of names into categories, drops empty extra columns, and lays out labels, times
// and the summary. The columns are matched by the builder's own m_extraNames, so the tables must
// still hold all of them in that order on entry.
void TableBuilder::finishInPlace(ParticleTables &t, std::int64_t lastDrawingStep, ReadSummary summary)
{
    const int extraCount = int(m_extraNames.size());
    const std::size_t particles = t.m_particles.size();
    // Names become categories: the distinct names sorted, each value its place.
    t.m_categories.assign(std::size_t(extraCount), QStringList());
    for (int e = 0; e < extraCount; ++e) {
        if (!m_wordColumns.contains(m_extraNames[e]))
            continue;
        LargeColumn<float> &column = t.m_extras[std::size_t(e)];
        // Few names, mostly repeated: each cell compared with the last.
        std::vector<std::uint32_t> codes;
        std::uint32_t last = 0;
        for (const float v : column) {
            // A name is carried in the bits of a float, so cells are compared as bits and not as
            // numbers.
            const std::uint32_t c = std::bit_cast<std::uint32_t>(v);
            if (c == last || std::isnan(v))
                continue;
            if (std::find(codes.begin(), codes.end(), c) == codes.end())
                codes.push_back(c);
            last = c;
        }
        QStringList names;
        for (const std::uint32_t c : codes)
            names << RowParser::wordText(std::bit_cast<float>(c));
        names.sort();
        if (names.isEmpty())
            continue;
        std::vector<float> places;
        // Runs parallel to codes: names met as O, H, C sort to C, H, O, and their places are 2, 1,
        // 0.
        for (const std::uint32_t c : codes)
            places.push_back(float(names.indexOf(RowParser::wordText(std::bit_cast<float>(c)))));
        last = 0;
        float lastPlace = 0;
        for (float &v : column) {
            // The code is read before the cell is overwritten with its place, and last keeps the
            // code, so runs of one name are looked up once.
            const std::uint32_t c = std::bit_cast<std::uint32_t>(v);
            if (c != last && !std::isnan(v)) {
                last = c;
                lastPlace = places[std::size_t(std::find(codes.begin(), codes.end(), c) - codes.begin())];
            }
            if (!std::isnan(v))
                v = lastPlace;
        }
        t.m_categories[std::size_t(e)] = names;
    }
    // A column without a single number (text, as a dump's element column)
    // has nothing to colour by: it is no quantity the data carries.
    for (int e = extraCount - 1; e >= 0; --e) {
        // Going backwards keeps the numbers of the columns still to be tested valid. The values,
        // the name and the categories go together, as all three lists are addressed by the same
        // number.
        const LargeColumn<float> &column = t.m_extras[std::size_t(e)];
        // This also holds for a column without cells, so tables with no rows or no particles end
        // up with no extra columns.
        if (std::all_of(column.begin(), column.end(), [](float v) { return std::isnan(v); })) {
            t.m_extras.erase(t.m_extras.begin() + e);
            t.m_extraNames.removeAt(e);
            t.m_categories.erase(t.m_categories.begin() + e);
        }
    }

    // The first label or time of a step stands (H5MD's first group).
    const auto lay = [&](std::vector<double> &column, const std::vector<std::pair<std::int64_t, double>> &given) {
        column.assign(std::size_t(t.m_rows), std::numeric_limits<double>::quiet_NaN());
        for (const auto &[row, value] : given) {
            // Labels may have been given for steps after the last one laid out; those rows do not
            // exist and are skipped. NaN means not yet set, so a later value never replaces an
            // earlier number.
            if (row < t.m_rows && std::isnan(column[std::size_t(row)]))
                column[std::size_t(row)] = value;
        }
    };
    lay(t.m_stepLabels, m_labels);
    lay(t.m_stepTimes, m_times);

    summary.particles = std::int64_t(particles);
    // Counts every drawing step from 0, not only the rows: a last step of 27 gives 28, and -1
    // gives 0.
    summary.steps = lastDrawingStep + 1;
    t.m_summary = std::move(summary);
}
