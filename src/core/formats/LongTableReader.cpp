#include "LongTableReader.h"

#include "ColumnError.h"
#include "Decompression.h"
#include "FormatError.h"
#include "ParallelParts.h"
#include "ParticleIndex.h"
#include "SampledSteps.h"
#include "SampledTimes.h"
#include "SeenIds.h"
#include "TableBuilder.h"
#include "TextBlocks.h"
#include "VelliskError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

using Separator = RowParser::Separator;
using Role = RowParser::Role;

// What one part of a block found, in either pass: its lines, the fault
// that stopped it (line counted within the part) and, in the first pass,
// the keys that the blocks before did not hold; in the second, its gaps and
// the first row of a particle at a step that already had one.
struct PartScan
{
    std::int64_t lines = 0;
    bool failed = false;
    std::int64_t faultLine = 0;
    const char *faultAt = nullptr; // the start of the faulty line
    RowParser::Fault fault;
    std::vector<std::int64_t> ids;
    std::vector<std::string_view> names; // in the block's text
    std::vector<std::int64_t> steps;
    std::vector<double> times;
    std::int64_t gaps = 0;
    bool duplicate = false;
    std::int64_t duplicateLine = 0;
    std::int64_t duplicateCell = 0;

    void reset()
    {
        lines = 0;
        failed = duplicate = false;
        gaps = 0;
        ids.clear();
        names.clear();
        steps.clear();
        times.clear();
    }
    void fail(const char *s, RowParser::Fault why)
    {
        failed = true;
        faultLine = lines;
        faultAt = s;
        fault = std::move(why);
    }
};

QStringList splitHeader(QByteArray line, Separator separator)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    if (line.startsWith('#'))
        line.remove(0, 1);
    QStringList names;
    if (separator == Separator::Whitespace) {
        for (const QByteArray &part : line.simplified().split(' '))
            names << QString::fromUtf8(part);
    } else {
        const char sep = separator == Separator::Comma ? ',' : separator == Separator::Tab ? '\t' : ';';
        for (const QByteArray &part : line.split(sep)) {
            QString name = QString::fromUtf8(part).trimmed();
            if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
                name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
            names << name;
        }
    }
    if (names.size() == 1 && names[0].isEmpty())
        names.clear();
    return names;
}

// Only a line with nothing before its line end counts; one holding spaces does not. Looking at
// s[1] relies on the text ending with a line end, so a '\r' is never its last character.
bool isBlankLine(const char *s)
{
    return *s == '\n' || (*s == '\r' && s[1] == '\n');
}

// The next row of a part at or after s, blank and comment lines passed over
// (and counted); null at the part's end, or at stop.
const char *nextRow(PartScan &ps, const char *s, const char *to, const char *stop)
{
    for (; s < to && s < stop; s = RowParser::nextLine(s), ++ps.lines) {
        if (!isBlankLine(s) && *s != '#')
            return s;
    }
    return nullptr;
}

// Whether the text at s, ending its field, is a number: decides which of the
// other columns are numeric from the first data row.
bool numericField(const QByteArray &field)
{
    const QByteArray text = field.trimmed();
    // An empty field does not speak against a column, so one that is blank in the first data row
    // is still kept as numeric.
    if (text.isEmpty())
        return true;
    float value;
    const char *end = DecimalText::toFloat(text.constData(), value);
    // The number must reach to the end of the field: 1.5 passes, 1.5nm does not.
    return end != nullptr && end == text.constData() + text.size();
}

// NaN written as a word (pandas' NaN, C's nan, -nan): a gap, not a header.
bool nanField(const QByteArray &field)
{
    QByteArray text = field.trimmed().toLower();
    if (text.startsWith('-') || text.startsWith('+'))
        text.remove(0, 1);
    return text == "nan";
}

// Whether a line holds a name that is not a number, whatever its
// separators: a header, not a row of numbers.
bool holdsWord(const QByteArray &line)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]"));
    QString text = QString::fromUtf8(line).trimmed();
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) {
        if (!numericField(part.toUtf8()))
            return true;
    }
    return false;
}

QByteArray lineAt(const char *s)
{
    return QByteArray(s, RowParser::nextLine(s) - s - 1);
}

// Splits a data row the way splitHeader splits the header, so that field i belongs to name i. Used
// for the first data row only; the rows proper go through RowParser.
QList<QByteArray> splitFields(QByteArray line, Separator separator)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (separator == Separator::Whitespace)
        return line.simplified().split(' ');
    const char sep = separator == Separator::Comma ? ',' : separator == Separator::Tab ? '\t' : ';';
    QList<QByteArray> fields = line.split(sep);
    for (QByteArray &f : fields) {
        f = f.trimmed();
        if (f.size() >= 2 && f.startsWith('"') && f.endsWith('"'))
            f = f.mid(1, f.size() - 2);
    }
    return fields;
}

QString formatName(Separator separator)
{
    switch (separator) {
    case Separator::Comma:
        return QStringLiteral("CSV table");
    case Separator::Tab:
        return QStringLiteral("TSV table");
    case Separator::Semicolon:
        return QStringLiteral("CSV table (semicolons)");
    case Separator::Whitespace:
        break;
    }
    return QStringLiteral("text table");
}

} // namespace

LongTableReader::LongTableReader(const StepSelection &selection, ColumnChoice choice)
    : m_selection(selection), m_choice(std::move(choice))
{
}

std::shared_ptr<ParticleTables> LongTableReader::read(const QString &fileName)
{
    const QString suffix = QFileInfo(Decompression::plainName(fileName)).suffix().toLower();
    Separator separator = suffix == QLatin1String("csv")   ? Separator::Comma
                          : suffix == QLatin1String("tsv") ? Separator::Tab
                                                           : Separator::Whitespace;
    TextBlocks blocks(fileName);
    return read(blocks, fileName, separator);
}

bool LongTableReader::startsWithHeader(const QString &fileName)
{
    // A header is short; a first line longer than this is no header.
    constexpr qint64 Longest = 64 * 1024;
    QByteArray line;
    try {
        // Read as the reader will, compressed or not.
        TextBlocks blocks(fileName, std::size_t(Longest));
        const char *begin = nullptr, *end = nullptr;
        while (line.trimmed().isEmpty() && blocks.next(begin, end)) {
            for (const char *s = begin; s < end && line.trimmed().isEmpty(); s = RowParser::nextLine(s))
                line = QByteArray(s, std::min<qsizetype>(RowParser::nextLine(s) - s, Longest));
        }
    } catch (const VelliskError &) {
        return false;
    }
    return holdsWord(line);
}

std::shared_ptr<ParticleTables> LongTableReader::read(TextBlocks &blocks, const QString &name,
                                                      Separator separator)
{
    const char *begin = nullptr;
    const char *end = nullptr;
    bool more = blocks.next(begin, end);
    std::int64_t line = 1; // the line at begin
    // The next line, in this block or the next.
    const auto advance = [&] {
        begin = RowParser::nextLine(begin);
        ++line;
        if (begin == end)
            more = blocks.next(begin, end);
    };

    // Comment lines before the header are passed over; a last comment right
    // before the rows of numbers is the header ("# t,x,y", as numpy writes).
    QByteArray headerLine;
    bool commented = false;
    while (more && (isBlankLine(begin) || *begin == '#')) {
        if (*begin == '#') {
            headerLine = lineAt(begin);
            commented = true;
        }
        advance();
    }
    if (more && (!commented || holdsWord(lineAt(begin)))) {
        headerLine = lineAt(begin);
        advance();
    } else if (!commented) {
        throw ColumnError(QStringLiteral("%1: the table has no header row").arg(name), {}, {"particle", "step", "x", "y"});
    }
    if (headerLine.endsWith('\r'))
        headerLine.chop(1);
    if (separator == Separator::Comma && !headerLine.contains(',')) {
        if (headerLine.contains(';'))
            separator = Separator::Semicolon;
        else if (headerLine.contains('\t'))
            separator = Separator::Tab;
    }
    const QStringList header = splitHeader(headerLine, separator);
    const auto columns = m_choice.resolve(header);
    const bool oneTrajectory = columns[ColumnChoice::Particle] < 0;
    QStringList missing;
    if (columns[ColumnChoice::Step] < 0 && columns[ColumnChoice::Time] < 0)
        missing << QStringLiteral("step");
    for (int r : {ColumnChoice::X, ColumnChoice::Y}) {
        if (columns[r] < 0)
            missing << ColumnChoice::roleName(ColumnChoice::Role(r));
    }
    // Without a particle column the table is one trajectory; but when other
    // names are not recognised either, the particle's likely is not.
    if (!missing.isEmpty() && oneTrajectory && !m_choice.noParticle())
        missing.prepend(QStringLiteral("particle"));
    if (!missing.isEmpty()) {
        throw ColumnError(QStringLiteral("%1: no column recognised for the %2 among the header's names: %3")
                              .arg(name, missing.join(QStringLiteral(", ")), header.join(QStringLiteral(", "))),
                          header, missing);
    }
    const bool byTime = columns[ColumnChoice::Step] < 0;
    const int labelColumn = columns[byTime ? ColumnChoice::Time : ColumnChoice::Step];
    const QString labelName = labelColumn >= 0 ? header[labelColumn] : QString();

    // Header rows after the first (TrackMate writes four) hold words, or
    // nothing, where the step, time and coordinates are: they are passed
    // over up to the first row of numbers. The other columns that hold
    // numbers in that row are kept, and a word as its particle makes the
    // ids words. The row may lie blocks further on.
    const auto headerRow = [&](const QList<QByteArray> &fields) {
        bool word = false;
        for (int r : {ColumnChoice::Step, ColumnChoice::Time, ColumnChoice::X, ColumnChoice::Y, ColumnChoice::Z}) {
            const int c = columns[r];
            if (c < 0 || c >= fields.size() || fields[c].isEmpty())
                continue;
            if (numericField(fields[c]) || nanField(fields[c]))
                return false;
            word = true;
        }
        return word;
    };
    std::vector<bool> numeric(std::size_t(header.size()), true);
    bool wordIds = false;
    while (more) {
        if (isBlankLine(begin) || *begin == '#') {
            advance();
            continue;
        }
        const QList<QByteArray> fields = splitFields(lineAt(begin), separator);
        if (headerRow(fields)) {
            advance();
            continue;
        }
        for (int i = 0; i < header.size() && i < fields.size(); ++i)
            numeric[std::size_t(i)] = numericField(fields[i]);
        const int particle = columns[ColumnChoice::Particle];
        wordIds = particle >= 0 && particle < fields.size() && !numeric[std::size_t(particle)];
        break;
    }
    std::vector<RowParser::Field> fields(std::size_t(header.size()));
    QStringList extraNames;
    ReadSummary summary;
    summary.format = formatName(separator);
    summary.stepLabelName = labelName;
    static constexpr Role roles[ColumnChoice::RoleCount] = {Role::Id, Role::Step, Role::Time, Role::X, Role::Y, Role::Z};
    for (int r = 0; r < ColumnChoice::RoleCount; ++r) {
        if (columns[r] >= 0) {
            fields[std::size_t(columns[r])].role = r == ColumnChoice::Particle && wordIds ? Role::Name : roles[r];
            summary.columns << ColumnChoice::roleName(ColumnChoice::Role(r)) + QLatin1Char('=') + header[columns[r]];
        }
    }
    if (oneTrajectory)
        summary.columns.prepend(QStringLiteral("particle=none"));
    for (int i = 0; i < header.size(); ++i) {
        // An unnamed column (pandas' index) has no name to colour by.
        if (fields[std::size_t(i)].role == Role::Skip && numeric[std::size_t(i)] && !header[i].isEmpty()) {
            fields[std::size_t(i)] = {Role::Extra, int(extraNames.size())};
            extraNames << header[i];
        }
    }
    summary.extraColumns = extraNames;
    const RowParser parser(separator, fields, false, true);
    const int extraCount = int(extraNames.size());

    // Rows come in any order, so the text is read twice: once for the
    // particles and steps (only their fields parsed), to lay the tables out,
    // and once for the points, which every part of a block writes in place.
    // Only the fields up to the last key are planned for the first pass:
    // what it refuses, the second refuses too, at that line or before.
    std::vector<RowParser::Field> keyFields(fields.size());
    std::size_t keyCount = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Role role = fields[i].role;
        if (role == Role::Id || role == Role::Name || role == Role::Step || role == Role::Time) {
            keyFields[i] = fields[i];
            keyCount = i + 1;
        }
    }
    keyFields.resize(keyCount);
    const RowParser keyParser(separator, keyFields, true, true);
    const int partsPerBlock = parallelPartCount();
    blocks.setPasses(2);

    // Where the rows start, to come back to.
    const auto offsetOf = [&](const char *s) { return blocks.bytesHandedOut() - (end - s); };
    const std::int64_t dataLine = line;
    const std::int64_t dataStart = more ? offsetOf(begin) : std::numeric_limits<std::int64_t>::max();

    // A fault that ends the reading, at a line (whose start lies at offset)
    // or where a compressed stream stops.
    struct Stop
    {
        std::int64_t line = 0;
        std::int64_t offset = std::numeric_limits<std::int64_t>::max();
        QString reason;
    };
    const auto reasonOf = [&](const RowParser::Fault &fault) {
        const QString field = fault.field >= 0 && fault.field < header.size() ? QStringLiteral(" (%1)").arg(header[fault.field])
                                                                             : QString();
        return fault.field >= 0 && fault.field < header.size()
                   ? QStringLiteral("column %1%2: %3").arg(fault.field + 1).arg(field, fault.reason)
                   : fault.reason;
    };

    // Reads the rows from their start, each block cut in parts for `part`
    // (from, to, stop: no line starting at or after stop is read), and
    // `after` each block; the first fault met, the blocks' lines counted.
    std::vector<PartScan> scans(static_cast<std::size_t>(partsPerBlock));
    const auto scan = [&](int parts, std::int64_t stopOffset,
                          const std::function<void(PartScan &, const char *, const char *, const char *)> &part,
                          const std::function<void(int parts, std::int64_t line)> &after) -> std::optional<Stop> {
        line = dataLine;
        while (more) {
            const std::int64_t blockStart = offsetOf(begin);
            if (blockStart >= stopOffset)
                return std::nullopt;
            const char *stop = stopOffset - blockStart < end - begin ? begin + (stopOffset - blockStart) : end;
            // The block's lines in equal parts, each starting at a line start.
            std::vector<const char *> cuts{begin};
            for (int p = 1; p < parts; ++p) {
                const char *cut = begin + (end - begin) * p / parts;
                cut = std::max(cut, cuts.back());
                if (cut > begin && cut < end)
                    cut = RowParser::nextLine(cut - 1);
                cuts.push_back(std::min(cut, end));
            }
            cuts.push_back(end);
            for (int p = 0; p < parts; ++p)
                scans[std::size_t(p)].reset();
            runParallelParts(parts, [&](int p) {
                part(scans[std::size_t(p)], cuts[std::size_t(p)], cuts[std::size_t(p) + 1], stop);
            });
            int used = parts;
            std::optional<Stop> fault;
            std::int64_t blockLine = line;
            for (int p = 0; p < parts; ++p) {
                const PartScan &ps = scans[std::size_t(p)];
                if (ps.failed) {
                    fault = Stop{line + ps.faultLine, blockStart + (ps.faultAt - begin), reasonOf(ps.fault)};
                    used = p + 1;
                    break;
                }
                line += ps.lines;
            }
            after(used, blockLine);
            if (fault)
                return fault;
            if (stop < end)
                return std::nullopt;
            try {
                more = blocks.next(begin, end);
            } catch (const VelliskError &e) {
                // A compressed stream cut short: the rows before it are kept.
                more = false;
                return Stop{line, std::numeric_limits<std::int64_t>::max(), e.message().section(QStringLiteral(": "), -1)};
            }
        }
        return std::nullopt;
    };
    // Back at the rows' start, for the next pass.
    const auto restart = [&] {
        blocks.rewind();
        more = blocks.next(begin, end);
        while (more && offsetOf(begin) < dataStart) {
            const std::int64_t blockStart = offsetOf(begin);
            if (dataStart - blockStart < end - begin) {
                begin += dataStart - blockStart;
                break;
            }
            more = blocks.next(begin, end);
        }
    };

    std::optional<Stop> cut; // a fault found in an earlier round, before which the rows end
    std::shared_ptr<ParticleTables> tables;
    std::optional<Stop> fault;
    bool duplicated = false;
    std::int64_t duplicateLine = -1, duplicateCell = 0;
    bool firstRound = true;
    for (;;) {
        if (!firstRound)
            restart();
        firstRound = false;
        // The first pass: the particles and steps of every row.
        SeenIds ids;
        std::deque<std::string> nameStore;
        std::unordered_set<std::string_view> nameSet;
        SampledSteps sampled;
        std::unordered_set<double> distinctTimes;
        const std::int64_t cutOffset = cut ? cut->offset : std::numeric_limits<std::int64_t>::max();
        std::int64_t scanned = 0; // the offset after the last line read
        const std::optional<Stop> keyFault = scan(
            partsPerBlock, cutOffset,
            [&](PartScan &ps, const char *s, const char *to, const char *stop) {
                RowParser::Values values;
                RowParser::Fault why;
                while ((s = nextRow(ps, s, to, stop)) != nullptr) {
                    const char *next = keyParser.parse(s, values, why);
                    if (next == nullptr)
                        return ps.fail(s, why);
                    if (wordIds) {
                        const std::string_view word(values.name, std::size_t(values.nameSize));
                        if ((ps.names.empty() || ps.names.back() != word) && !nameSet.count(word))
                            ps.names.push_back(word);
                    } else if ((ps.ids.empty() || ps.ids.back() != values.id) && !ids.contains(values.id)) {
                        ps.ids.push_back(values.id);
                    }
                    if (byTime) {
                        if (ps.times.empty() || !(ps.times.back() == values.time))
                            ps.times.push_back(values.time);
                    } else if (ps.steps.empty() || ps.steps.back() != values.step) {
                        ps.steps.push_back(values.step);
                    }
                    ++ps.lines;
                    s = next;
                }
            },
            [&](int parts, std::int64_t) {
                for (int p = 0; p < parts; ++p) {
                    PartScan &ps = scans[std::size_t(p)];
                    for (const std::int64_t id : ps.ids)
                        ids.add(id);
                    for (const std::string_view word : ps.names) {
                        if (!nameSet.count(word))
                            nameSet.insert(nameStore.emplace_back(word));
                    }
                    sampled.add(ps.steps.data(), ps.steps.size());
                    distinctTimes.insert(ps.times.begin(), ps.times.end());
                }
                scanned = blocks.bytesHandedOut();
            });

        // Drawing steps: the distinct steps, or the samples of the times, in order.
        std::optional<SampledTimes> times;
        if (byTime)
            times.emplace(std::vector<double>(distinctTimes.begin(), distinctTimes.end()));
        distinctTimes = {};
        const std::int64_t lastDrawingStep = (times ? times->count() : sampled.count()) - 1;

        TableBuilder builder(m_selection, extraNames);
        std::vector<ParticleName> particles;
        std::unordered_map<std::string_view, std::int32_t> namePlaces;
        std::optional<ParticleIndex> index;
        if (wordIds) {
            std::vector<std::string> words(nameStore.begin(), nameStore.end());
            nameSet = {};
            nameStore = {};
            std::sort(words.begin(), words.end());
            std::vector<QByteArray> names;
            names.reserve(words.size());
            for (const std::string &word : words)
                names.emplace_back(word.data(), qsizetype(word.size()));
            for (std::size_t i = 0; i < words.size(); ++i)
                particles.push_back(ParticleName{0, std::int64_t(i)});
            builder.setIdNames(std::move(names));
            nameStore.assign(words.begin(), words.end());
            for (std::size_t i = 0; i < nameStore.size(); ++i)
                namePlaces.emplace(nameStore[i], std::int32_t(i));
        } else {
            const LargeColumn<std::int64_t> sorted = ids.sorted();
            index.emplace(std::vector<const LargeColumn<std::int64_t> *>{&sorted});
            for (const std::int64_t id : sorted)
                particles.push_back(ParticleName{0, id});
        }
        for (std::int64_t row = 0; row < m_selection.rowsUpTo(lastDrawingStep); ++row) {
            const std::int64_t drawingStep = m_selection.first + row * m_selection.stride;
            builder.setStepLabel(drawingStep, times ? times->label(drawingStep) : double(sampled.step(drawingStep)));
            if (times)
                builder.setStepTime(drawingStep, times->label(drawingStep));
        }
        tables = builder.layOut(std::move(particles), lastDrawingStep);
        const std::int64_t particleCount = tables->particleCount();
        const std::size_t cells = std::size_t(tables->rowCount()) * std::size_t(particleCount);
        float *const points = TableBuilder::points(*tables);
        std::vector<float *> extraColumns;
        for (int e = 0; e < extraCount; ++e)
            extraColumns.push_back(TableBuilder::extras(*tables, e));

        // The second pass: every row parsed whole, its point written at its
        // cell. A cell's mark tells a second row of a particle at a step;
        // which of two parts wrote first is not the file's order, so a
        // table with such rows is read again in order, on one thread.
        // The rows end where the first pass found a fault, that line read
        // again for its whole reason, or where it ended.
        const std::int64_t rowsEnd = keyFault ? (keyFault->offset == std::numeric_limits<std::int64_t>::max()
                                                     ? std::numeric_limits<std::int64_t>::max()
                                                     : keyFault->offset + 1)
                                              : std::min(cutOffset, scanned);
        const std::int64_t rowCount = tables->rowCount();
        std::vector<std::uint64_t> marks(cells / 64 + 1, 0);
        const auto fill = [&](PartScan &ps, const char *s, const char *to, const char *stop) {
            RowParser::Values values;
            std::vector<float> extras(std::size_t(std::max(extraCount, 1)));
            values.extras = extras.data();
            RowParser::Fault why;
            // Rows come in runs of one step (or of one particle): the last
            // step's row is looked up once a run.
            bool known = false;
            std::int64_t lastStep = 0;
            double lastTime = 0;
            std::int64_t lastRow = -1;
            const auto changed = [&] {
                RowParser::Fault f;
                f.reason = QStringLiteral("the file changed while it was read");
                return f;
            };
            while ((s = nextRow(ps, s, to, stop)) != nullptr) {
                const char *next = parser.parse(s, values, why);
                if (next == nullptr)
                    return ps.fail(s, why);
                const bool gap = std::isnan(values.xyz[0]) || std::isnan(values.xyz[1]) || std::isnan(values.xyz[2]);
                ps.gaps += gap;
                std::int32_t place;
                if (wordIds) {
                    const auto found = namePlaces.find(std::string_view(values.name, std::size_t(values.nameSize)));
                    place = found != namePlaces.end() ? found->second : -1;
                } else {
                    place = index->placeOf(values.id);
                }
                if (place < 0)
                    return ps.fail(s, changed());
                if (byTime ? !known || !(values.time == lastTime) : !known || values.step != lastStep) {
                    std::int64_t drawingStep;
                    if (byTime) {
                        drawingStep = times->drawingStep(values.time);
                        if (drawingStep < 0 && !std::isnan(values.time))
                            return ps.fail(s, changed());
                    } else {
                        drawingStep = sampled.count() > 0 ? sampled.drawingStep(values.step) : -1;
                        if (drawingStep < 0 || drawingStep >= sampled.count() || sampled.step(drawingStep) != values.step)
                            return ps.fail(s, changed());
                    }
                    lastRow = m_selection.rowOf(drawingStep);
                    if (lastRow >= rowCount)
                        lastRow = -1;
                    lastStep = values.step;
                    lastTime = values.time;
                    known = true;
                }
                if (lastRow >= 0) {
                    const std::size_t cell = std::size_t(lastRow) * std::size_t(particleCount) + std::size_t(place);
                    const std::uint64_t bit = std::uint64_t(1) << (cell % 64);
                    if (std::atomic_ref<std::uint64_t>(marks[cell / 64]).fetch_or(bit, std::memory_order_relaxed) & bit) {
                        if (!ps.duplicate) {
                            ps.duplicate = true;
                            ps.duplicateLine = ps.lines;
                            ps.duplicateCell = std::int64_t(cell);
                        }
                    } else {
                        // One coordinate not there: the whole point is not.
                        float *point = points + 3 * cell;
                        if (gap)
                            std::fill_n(point, 3, std::numeric_limits<float>::quiet_NaN());
                        else
                            std::copy_n(values.xyz, 3, point);
                        for (int e = 0; e < extraCount; ++e)
                            extraColumns[std::size_t(e)][cell] = extras[std::size_t(e)];
                    }
                }
                ++ps.lines;
                s = next;
            }
        };
        const auto fillPass = [&](int parts) {
            std::int64_t gaps = 0;
            duplicated = false;
            const std::optional<Stop> stop = scan(parts, rowsEnd, fill, [&](int used, std::int64_t blockLine) {
                std::int64_t at = blockLine;
                for (int p = 0; p < used; ++p) {
                    const PartScan &ps = scans[std::size_t(p)];
                    gaps += ps.gaps;
                    if (ps.duplicate && !duplicated) {
                        duplicated = true;
                        duplicateLine = at + ps.duplicateLine;
                        duplicateCell = ps.duplicateCell;
                    }
                    at += ps.lines;
                }
            });
            summary.gaps = gaps;
            return stop;
        };
        restart();
        std::optional<Stop> rowFault = fillPass(partsPerBlock);
        if (rowFault && (!keyFault || rowFault->offset < keyFault->offset)) {
            // A fault the first pass did not see: the rows end before it,
            // and a particle or step met only after it is none.
            cut = rowFault;
            continue;
        }
        if (duplicated && partsPerBlock > 1) {
            std::fill(marks.begin(), marks.end(), 0);
            restart();
            rowFault = fillPass(1);
        }
        // The cells no row wrote: no point. (A table without gaps has none:
        // its cells were first touched as they were written.)
        const std::size_t words = marks.size();
        const int fillParts = std::max(1, std::min<int>(partsPerBlock, int(words / 4096) + 1));
        runParallelParts(fillParts, [&](int part) {
            constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
            for (std::size_t w = words * std::size_t(part) / std::size_t(fillParts); w < words * std::size_t(part + 1) / std::size_t(fillParts); ++w) {
                for (std::uint64_t empty = ~marks[w]; empty != 0; empty &= empty - 1) {
                    const std::size_t cell = 64 * w + std::size_t(std::countr_zero(empty));
                    if (cell >= cells)
                        break;
                    std::fill_n(points + 3 * cell, 3, NaN);
                    for (float *column : extraColumns)
                        column[cell] = NaN;
                }
            }
        });
        fault = cut ? cut : rowFault ? rowFault : keyFault;
        builder.finishInPlace(*tables, lastDrawingStep, summary);
        break;
    }

    const bool failed = fault.has_value();
    QString duplicate;
    if (duplicated) {
        const std::int64_t particle = duplicateCell % std::max<std::int64_t>(tables->particleCount(), 1);
        const std::int64_t row = duplicateCell / std::max<std::int64_t>(tables->particleCount(), 1);
        duplicate = QStringLiteral("particle %1 has two rows at drawing step %2")
                        .arg(tables->particleText(particle))
                        .arg(tables->drawingStep(row));
    }
    const bool severalInOne = !duplicate.isEmpty() && oneTrajectory && !m_choice.noParticle();
    if (severalInOne && !failed) {
        // Several particles in a table whose particle column is not known.
        throw ColumnError(QStringLiteral("%1: no column recognised for the particle among the header's names: %2 "
                                         "(read as one trajectory, %3)")
                              .arg(name, header.join(QStringLiteral(", ")), duplicate),
                          header, {QStringLiteral("particle")});
    }
    std::int64_t faultLine = failed ? fault->line : 0;
    QString faultReason = failed ? fault->reason : QString();
    // Every row kept lies before a fault that stopped the reading, and so
    // does a duplicate among them: it is the first fault.
    if (!duplicate.isEmpty() && !severalInOne) {
        faultLine = duplicateLine;
        faultReason = duplicate;
    }
    if (failed || !duplicate.isEmpty()) {
        ReadSummary &s = tables->summary();
        s.stop = ReadSummary::Stop::Error;
        s.stopWhere = QStringLiteral("line %1").arg(faultLine);
        s.stopReason = faultReason;
        throw FormatError(QStringLiteral("%1: line %2: %3").arg(name).arg(faultLine).arg(faultReason), tables);
    }
    return tables;
}
