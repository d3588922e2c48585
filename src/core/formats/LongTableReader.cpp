#include "LongTableReader.h"

#include "ColumnError.h"
#include "Decompression.h"
#include "FormatError.h"
#include "ParallelParts.h"
#include "SampledSteps.h"
#include "SampledTimes.h"
#include "TableBuilder.h"
#include "TextBlocks.h"
#include "VelliskError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

using Separator = RowParser::Separator;
using Role = RowParser::Role;

// The rows one part of every block parsed, with their step keys, and the
// fault that stopped it in the last block (line counted within the part).
struct TablePart
{
    RowChunk chunk;
    LargeColumn<std::int64_t> steps;
    LargeColumn<double> times;
    std::int64_t lines = 0;
    std::int64_t gaps = 0; // rows whose point is not there
    // Word ids: each word's place in names, this part's own numbering.
    std::unordered_map<std::string, std::int64_t> nameIds;
    std::vector<std::string> names;
    bool failed = false;
    std::int64_t faultLine = 0;
    RowParser::Fault fault;

    // The rows before the last block, for taking back those after a fault.
    // Each block starts a turn of the chunk.
    std::size_t mark = 0;
    void setMark()
    {
        mark = chunk.ids.size();
        lines = 0;
        chunk.turnStarts.push_back(mark);
    }
    void backToMark(int extraCount)
    {
        chunk.ids.resize(mark);
        chunk.lineOffsets.resize(mark);
        chunk.xyz.resize(3 * mark);
        chunk.extras.resize(std::size_t(extraCount) * mark);
        if (!steps.empty())
            steps.resize(mark);
        if (!times.empty())
            times.resize(mark);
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

bool isBlankLine(const char *s)
{
    return *s == '\n' || (*s == '\r' && s[1] == '\n');
}

// Whether the text at s, ending its field, is a number: decides which of the
// other columns are numeric from the first data row.
bool numericField(const QByteArray &field)
{
    const QByteArray text = field.trimmed();
    if (text.isEmpty())
        return true;
    float value;
    const char *end = DecimalText::toFloat(text.constData(), value);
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

void parsePart(const RowParser &parser, bool byTime, bool wordIds, int extraCount, const char *s, const char *end,
               TablePart &part)
{
    RowParser::Values values;
    std::vector<float> extras(std::size_t(std::max(extraCount, 1)));
    values.extras = extras.data();
    RowChunk &chunk = part.chunk;
    while (s < end) {
        if (isBlankLine(s) || *s == '#') {
            s = RowParser::nextLine(s);
            ++part.lines;
            continue;
        }
        const char *next = parser.parse(s, values, part.fault);
        if (next == nullptr) {
            part.failed = true;
            part.faultLine = part.lines;
            return;
        }
        if (wordIds) {
            const auto [at, added] = part.nameIds.try_emplace(std::string(values.name, std::size_t(values.nameSize)),
                                                              std::int64_t(part.names.size()));
            if (added)
                part.names.push_back(at->first);
            values.id = at->second;
        }
        chunk.ids.push_back(values.id);
        chunk.lineOffsets.push_back(std::uint32_t(part.lines));
        // One coordinate not there: the whole point is not (and the values
        // stay as parsed, for a z the next row may not set).
        if (std::isnan(values.xyz[0]) || std::isnan(values.xyz[1]) || std::isnan(values.xyz[2])) {
            chunk.xyz.insert(chunk.xyz.end(), 3, std::numeric_limits<float>::quiet_NaN());
            ++part.gaps;
        } else {
            chunk.xyz.insert(chunk.xyz.end(), values.xyz, values.xyz + 3);
        }
        if (extraCount > 0)
            chunk.extras.insert(chunk.extras.end(), extras.begin(), extras.begin() + extraCount);
        if (byTime)
            part.times.push_back(values.time);
        else
            part.steps.push_back(values.step);
        ++part.lines;
        s = next;
    }
}

// The words of every part's rows as one sorted list, each part's ids
// renumbered to their word's place in it. A word met only in rows taken
// back after a fault names no particle: which those are depends on where
// the file was cut.
std::vector<QByteArray> mergeNames(std::vector<TablePart> &parts)
{
    std::vector<std::string> all;
    for (const TablePart &part : parts) {
        std::vector<bool> used(part.names.size(), false);
        for (const std::int64_t id : part.chunk.ids)
            used[std::size_t(id)] = true;
        for (const std::int64_t id : part.chunk.seenIds)
            used[std::size_t(id)] = true;
        for (std::size_t i = 0; i < used.size(); ++i) {
            if (used[i])
                all.push_back(part.names[i]);
        }
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (TablePart &part : parts) {
        std::vector<std::int64_t> place(part.names.size());
        for (std::size_t i = 0; i < place.size(); ++i)
            place[i] = std::lower_bound(all.begin(), all.end(), part.names[i]) - all.begin();
        for (std::int64_t &id : part.chunk.ids)
            id = place[std::size_t(id)];
        for (std::int64_t &id : part.chunk.seenIds)
            id = place[std::size_t(id)];
    }
    std::vector<QByteArray> names;
    names.reserve(all.size());
    for (const std::string &word : all)
        names.emplace_back(word.data(), qsizetype(word.size()));
    return names;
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

    // Each part of a block adds to the same rows block after block, so the
    // columns grow large (on huge pages) rather than many.
    const int partsPerBlock = parallelPartCount();
    std::vector<TablePart> parts(static_cast<std::size_t>(partsPerBlock));
    if (blocks.sizeHint() > 0) {
        // About 40 bytes a row: room once rather than growth.
        const std::size_t expected = std::size_t(blocks.sizeHint() / 40 / partsPerBlock) + 16;
        for (TablePart &part : parts) {
            part.chunk.ids.reserve(expected);
            part.chunk.lineOffsets.reserve(expected);
            part.chunk.xyz.reserve(3 * expected);
            part.chunk.extras.reserve(std::size_t(extraCount) * expected);
            (byTime ? void(part.times.reserve(expected)) : part.steps.reserve(expected));
        }
    }
    bool failed = false;
    std::int64_t faultLine = 0;
    QString faultReason;
    SampledSteps sampled; // of every row, kept or not
    const auto dropUnreachableRows = [&](std::vector<TablePart> &all, int extras) {
        // A row whose step has at least as many distinct smaller steps as
        // drawing steps are asked for is never drawn, whatever comes: only
        // its particle is kept. A table is thus held to the requested
        // steps, however long the file and in whatever order.
        for (const TablePart &part : all)
            sampled.add(part.steps.data() + part.mark, part.steps.size() - part.mark);
        const std::int64_t limit = sampled.reachLimit(m_selection.lastStep());
        if (limit == std::numeric_limits<std::int64_t>::max())
            return;
        for (TablePart &part : all) {
            RowChunk &c = part.chunk;
            std::size_t kept = part.mark;
            for (std::size_t i = part.mark; i < part.steps.size(); ++i) {
                if (part.steps[i] > limit) {
                    c.seenIds.push_back(c.ids[i]);
                    continue;
                }
                if (kept != i) {
                    part.steps[kept] = part.steps[i];
                    c.ids[kept] = c.ids[i];
                    c.lineOffsets[kept] = c.lineOffsets[i];
                    std::copy_n(c.xyz.data() + 3 * i, 3, c.xyz.data() + 3 * kept);
                    std::copy_n(c.extras.data() + std::size_t(extras) * i, extras, c.extras.data() + std::size_t(extras) * kept);
                }
                ++kept;
            }
            part.mark = kept;
            part.backToMark(extras);
        }
    };
    while (more && !failed) {
        // The block's lines in equal parts, each starting at a line start.
        std::vector<const char *> cuts{begin};
        for (int p = 1; p < partsPerBlock; ++p) {
            const char *cut = begin + (end - begin) * p / partsPerBlock;
            cut = std::max(cut, cuts.back());
            if (cut > begin && cut < end)
                cut = RowParser::nextLine(cut - 1);
            cuts.push_back(std::min(cut, end));
        }
        cuts.push_back(end);
        for (TablePart &part : parts)
            part.setMark();
        runParallelParts(partsPerBlock, [&](int p) {
            parsePart(parser, byTime, wordIds, extraCount, cuts[std::size_t(p)], cuts[std::size_t(p) + 1],
                      parts[std::size_t(p)]);
        });
        for (std::size_t p = 0; p < parts.size(); ++p) {
            summary.gaps += std::exchange(parts[p].gaps, 0);
            parts[p].chunk.turnLines.push_back(line);
            if (parts[p].failed) {
                failed = true;
                faultLine = line + parts[p].faultLine;
                const RowParser::Fault &fault = parts[p].fault;
                const QString field = fault.field >= 0 && fault.field < header.size()
                                          ? QStringLiteral(" (%1)").arg(header[fault.field])
                                          : QString();
                faultReason = fault.field >= 0 && fault.field < header.size()
                                  ? QStringLiteral("column %1%2: %3").arg(fault.field + 1).arg(field, fault.reason)
                                  : fault.reason;
                // The rows after the fault are not used.
                for (std::size_t q = p + 1; q < parts.size(); ++q) {
                    parts[q].backToMark(extraCount);
                    parts[q].gaps = 0;
                    parts[q].chunk.turnLines.push_back(line);
                }
                break;
            }
            line += parts[p].lines;
        }
        if (!byTime)
            dropUnreachableRows(parts, extraCount);
        if (!failed) {
            try {
                more = blocks.next(begin, end);
            } catch (const VelliskError &e) {
                // A compressed stream cut short: the rows before it are kept.
                failed = true;
                faultLine = line;
                faultReason = e.message().section(QStringLiteral(": "), -1);
            }
        }
    }

    // Drawing steps: the distinct steps, or the samples of the times, in order.
    std::optional<SampledTimes> times;
    if (byTime) {
        std::unordered_set<double> distinct;
        for (const TablePart &part : parts)
            distinct.insert(part.times.begin(), part.times.end());
        times.emplace(std::vector<double>(distinct.begin(), distinct.end()));
    }
    const std::int64_t lastDrawingStep = (times ? times->count() : sampled.count()) - 1;

    TableBuilder builder(m_selection, extraNames);
    if (wordIds)
        builder.setIdNames(mergeNames(parts));
    for (std::int64_t row = 0; row < m_selection.rowsUpTo(lastDrawingStep); ++row) {
        const std::int64_t drawingStep = m_selection.first + row * m_selection.stride;
        builder.setStepLabel(drawingStep, times ? times->label(drawingStep) : double(sampled.step(drawingStep)));
        if (times)
            builder.setStepTime(drawingStep, times->label(drawingStep));
    }
    for (TablePart &part : parts) {
        if (times) {
            const std::size_t n = part.chunk.ids.size();
            part.chunk.tableRows.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                part.chunk.tableRows[i] = m_selection.rowOf(times->drawingStep(part.times[i]));
            part.times = {};
        } else {
            // The step numbers become table rows in place.
            for (std::int64_t &step : part.steps)
                step = m_selection.rowOf(sampled.drawingStep(step));
            part.chunk.tableRows = std::move(part.steps);
        }
        builder.add(std::move(part.chunk));
    }
    parts.clear();

    QString duplicate;
    std::int64_t duplicateLine = -1;
    auto tables = builder.finish(lastDrawingStep, summary, &duplicate, &duplicateLine);
    const bool severalInOne = !duplicate.isEmpty() && oneTrajectory && !m_choice.noParticle();
    if (severalInOne && !failed) {
        // Several particles in a table whose particle column is not known.
        throw ColumnError(QStringLiteral("%1: no column recognised for the particle among the header's names: %2 "
                                         "(read as one trajectory, %3)")
                              .arg(name, header.join(QStringLiteral(", ")), duplicate),
                          header, {QStringLiteral("particle")});
    }
    // Every row kept lies before a fault that stopped the reading, and so
    // does a duplicate among them: it is the first fault.
    if (!duplicate.isEmpty() && !severalInOne) {
        failed = true;
        faultLine = duplicateLine;
        faultReason = duplicate;
    }
    if (failed) {
        ReadSummary &s = tables->summary();
        s.stop = ReadSummary::Stop::Error;
        s.stopWhere = QStringLiteral("line %1").arg(faultLine);
        s.stopReason = faultReason;
        throw FormatError(QStringLiteral("%1: line %2: %3").arg(name).arg(faultLine).arg(faultReason), tables);
    }
    return tables;
}
