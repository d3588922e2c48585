/*
 * Turns XYZ and extended XYZ text into particle tables, frame by frame. A count line comes first,
 * then a comment line that settles row layout, time and cell, and then the rows, which startRows()
 * leaves to the base scan. The row parsers outlive a frame and are rebuilt when Properties=
 * changes. Malformed text raises a Fault, except that a bad Lattice= or pbc= is passed over when
 * nothing is to be unwrapped. Each read makes a new scan, so no state passes between files.
 */
#include "XyzReader.h"

#include "SnapshotScan.h"
#include "TextBlocks.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using Role = RowParser::Role;

// The value of key=value in an extended XYZ comment, quotes removed; a null
// text when the key is not there. Keys are matched ignoring case.
QByteArray commentValue(const QByteArray &comment, const QByteArray &key)
{
    // One pass from left to right. A quoted or braced value is consumed whole, so a key=value
    // written inside it is not taken for a key.
    qsizetype i = 0;
    const qsizetype n = comment.size();
    while (i < n) {
        while (i < n && (comment[i] == ' ' || comment[i] == '\t'))
            ++i;
        const qsizetype keyStart = i;
        while (i < n && comment[i] != '=' && comment[i] != ' ' && comment[i] != '\t')
            ++i;
        const QByteArray name = comment.mid(keyStart, i - keyStart);
        // A bare word, or a key with a blank before its '=', yields no value: "Time = 3" does not
        // give Time. The step may go one past the end, which ends the loop.
        if (i >= n || comment[i] != '=') {
            ++i;
            continue;
        }
        ++i;
        QByteArray value;
        if (i < n && (comment[i] == '"' || comment[i] == '{')) {
            const char close = comment[i] == '"' ? '"' : '}';
            const qsizetype end = comment.indexOf(close, i + 1);
            // For pbc="T T F" the quote is at 4 and its partner at 10, so five bytes from 5 are
            // taken. Without a closing mark the value runs to the end of the comment.
            value = comment.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
        } else {
            const qsizetype start = i;
            while (i < n && comment[i] != ' ' && comment[i] != '\t')
                ++i;
            value = comment.mid(start, i - start);
        }
        // The first match wins over later duplicates. An empty value comes back non-null, because
        // callers take null to mean the key is absent.
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value.isNull() ? QByteArray("") : value;
    }
    return QByteArray();
}

// line() alternates between two states, told apart by m_expectComment: waiting for a count, and
// waiting for the comment after it. Rows are not handled here.
class XyzScan : public SnapshotScan
{
public:
    XyzScan(const StepSelection &selection, const QString &name)
        : SnapshotScan(selection, name, QStringLiteral("XYZ"))
    {
    }

private:
    void line(const char *s) override;
    QString endedInside() const override
    {
        // A text ending after a count line is incomplete, even when that count is 0.
        return m_expectComment ? QStringLiteral("the frame ends before its comment line") : QString();
    }
    void layout(const QByteArray &properties);
    std::optional<PeriodicCell> cellOf(const QByteArray &comment) const;

    bool m_expectComment = false;
    std::int64_t m_count = 0;
    std::int64_t m_frames = 0;
    // -1 until a frame has been accepted, so the first has nothing to be compared with.
    std::int64_t m_lastCount = -1; // the frame before's count

    QByteArray m_properties = "-"; // the layout last made, for reuse
    // Shared and const: whoever holds a copy keeps its parser when layout() replaces these.
    std::shared_ptr<const RowParser> m_parser, m_idParser;
    bool m_hasId = false;
};

// Builds one field per column, in row order, then both parsers from that list. For
// species:S:1:pos:R:3:force:R:3 without categories the fields are Skip, X, Y, Z and Extra 0 to 2,
// named force_0 to force_2. With categories species takes extra 0 and the forces move to 1 to 3.
void XyzScan::layout(const QByteArray &properties)
{
    // m_hasId still holds from the earlier call, since it depends on the same text.
    if (properties == m_properties && m_parser)
        return;
    std::vector<RowParser::Field> fields;
    QStringList extras;
    QStringList recognised;
    QStringList words;
    bool ignoreRest = false;
    m_hasId = false;
    if (properties.isNull()) {
        // The first column names the element: a category to colour by.
        fields = {{Role::Skip, 0}, {Role::X, 0}, {Role::Y, 0}, {Role::Z, 0}};
        words << QStringLiteral("element");
        if (readsCategories()) {
            fields[0] = {Role::Word, 0};
            extras << QStringLiteral("element");
        }
        recognised << QStringLiteral("x=column 2") << QStringLiteral("y=column 3") << QStringLiteral("z=column 4");
        ignoreRest = true;
    } else {
        const QList<QByteArray> parts = properties.split(':');
        if (parts.size() % 3 != 0)
            throw Fault{QStringLiteral("Properties=%1 is not a list of name:type:count").arg(QString::fromUtf8(properties))};
        bool hasPos = false;
        for (qsizetype p = 0; p < parts.size(); p += 3) {
            const QByteArray name = parts[p];
            const QByteArray type = parts[p + 1].toUpper();
            bool ok = false;
            const int count = parts[p + 2].toInt(&ok);
            if (!ok || count < 1 || count > 1000 || (type != "S" && type != "R" && type != "I" && type != "L"))
                throw Fault{QStringLiteral("Properties=%1 is not a list of name:type:count").arg(QString::fromUtf8(properties))};
            if (name.compare("pos", Qt::CaseInsensitive) == 0 && type == "R" && (count == 2 || count == 3) && !hasPos) {
                hasPos = true;
                // Relies on X, Y and Z being consecutive roles. A second pos, or one of another
                // type or count, falls through to the general columns below.
                for (int c = 0; c < count; ++c)
                    fields.push_back({Role(int(Role::X) + c), 0});
                recognised << QStringLiteral("x=pos") << QStringLiteral("y=pos");
                if (count == 3)
                    recognised << QStringLiteral("z=pos");
            } else if (name.compare("id", Qt::CaseInsensitive) == 0 && type == "I" && count == 1 && !m_hasId) {
                m_hasId = true;
                fields.push_back({Role::Id, 0});
                recognised.prepend(QStringLiteral("particle=id"));
            } else {
                if (type == "S" && count == 1) {
                    // Names (species:S:1): categories to colour by, read when asked.
                    words << QString::fromUtf8(name);
                    if (readsCategories()) {
                        // Words and numbers share one numbering, the place in extras, so the field
                        // must be pushed before its name is appended.
                        fields.push_back({Role::Word, int(extras.size())});
                        extras << QString::fromUtf8(name);
                    } else {
                        fields.push_back({Role::Skip, 0});
                    }
                    continue;
                }
                for (int c = 0; c < count; ++c) {
                    if (type == "R" || type == "I") {
                        fields.push_back({Role::Extra, int(extras.size())});
                        extras << (count == 1 ? QString::fromUtf8(name) : QStringLiteral("%1_%2").arg(QString::fromUtf8(name)).arg(c));
                    } else {
                        // Logical columns and multi-word names still take up their places, or the
                        // later columns would shift.
                        fields.push_back({Role::Skip, 0});
                    }
                }
            }
        }
        if (!hasPos)
            throw Fault{QStringLiteral("Properties=%1 has no pos:R:3").arg(QString::fromUtf8(properties))};
    }
    // Unwrapping needs the coordinates unrounded.
    if (unwrapping()) {
        for (RowParser::Field &f : fields) {
            // Keeps the axis while changing the role: Y is 1 past X, so it becomes the role 1 past
            // ScaledX.
            if (f.role >= Role::X && f.role <= Role::Z)
                f.role = Role(int(f.role) - int(Role::X) + int(Role::ScaledX));
        }
        recognised << QStringLiteral("unwrapped by the minimum image where Lattice= is given");
    }
    setColumns(recognised, extras, words, words);
    // Copied before fields is moved from. Other columns become Skip rather than being removed, so
    // the id stays at its place in the row.
    std::vector<RowParser::Field> idOnly = fields;
    for (RowParser::Field &f : idOnly) {
        if (f.role != Role::Id)
            f = {Role::Skip, 0};
    }
    m_parser = std::make_shared<RowParser>(RowParser::Separator::Whitespace, std::move(fields), ignoreRest);
    m_idParser = std::make_shared<RowParser>(RowParser::Separator::Whitespace, std::move(idOnly), ignoreRest);
    m_properties = properties;
}

// Lattice="ax ay az bx by bz cx cy cz" (rows are the cell's edges) and
// pbc="T T F", the directions that repeat (all without it).
std::optional<PeriodicCell> XyzScan::cellOf(const QByteArray &comment) const
{
    const QByteArray lattice = commentValue(comment, "Lattice");
    if (lattice.isNull())
        return std::nullopt;
    const QList<QByteArray> words = lattice.simplified().split(' ');
    std::array<PeriodicCell::Vector, 3> edges{};
    bool ok = words.size() == 9;
    for (qsizetype i = 0; ok && i < 9; ++i) {
        const QByteArray &w = words[i];
        // Word 5 goes to edge 1, component 2, which is bz.
        const char *e = DecimalText::toLongDouble(w.constData(), edges[std::size_t(i / 3)][std::size_t(i % 3)]);
        // The number must fill its word, so "1.0x" is refused.
        ok = e == w.constData() + w.size();
    }
    if (!ok)
        throw Fault{QStringLiteral("Lattice=\"%1\" is not nine numbers").arg(QString::fromUtf8(lattice))};
    std::array<bool, 3> periodic{true, true, true};
    const QByteArray pbc = commentValue(comment, "pbc");
    if (!pbc.isNull()) {
        const QList<QByteArray> flags = pbc.simplified().split(' ');
        if (flags.size() != 3)
            throw Fault{QStringLiteral("pbc=\"%1\" is not three of T and F").arg(QString::fromUtf8(pbc))};
        for (int i = 0; i < 3; ++i) {
            const QByteArray f = flags[i].toUpper();
            if (f != "T" && f != "F" && f != "TRUE" && f != "FALSE")
                throw Fault{QStringLiteral("pbc=\"%1\" is not three of T and F").arg(QString::fromUtf8(pbc))};
            // The check above leaves T, TRUE, F and FALSE, so the first letter decides.
            periodic[std::size_t(i)] = f.startsWith('T');
        }
    }
    return PeriodicCell(edges, periodic);
}

void XyzScan::line(const char *s)
{
    if (m_expectComment) {
        const QByteArray comment = lineText(s);
        // Must come before the count check below, which depends on this frame's m_hasId.
        layout(commentValue(comment, "Properties"));
        double time = std::numeric_limits<double>::quiet_NaN();
        const QByteArray timeText = commentValue(comment, "Time");
        if (!timeText.isNull()) {
            double value = 0;
            const char *e = DecimalText::toDouble(timeText.constData(), value);
            if (e == nullptr || e != timeText.constData() + timeText.size())
                throw Fault{QStringLiteral("Time=%1 is not a number").arg(QString::fromUtf8(timeText))};
            time = value;
        }
        m_expectComment = false;
        ++m_frames;
        // Without ids a particle is its row's place: with another count the
        // rows are other particles, and no place is any particle's.
        if (!m_hasId && m_lastCount >= 0 && m_count != m_lastCount) {
            // Frames are numbered from 1 here: counts of 100 and then 99 report frame 2 against
            // frame 1.
            throw Fault{QStringLiteral("frame %1 has %2 particles where frame %3 has %4; without an id column "
                                       "(Properties=...:id:I:1) a particle is its row, so every frame needs as many")
                            .arg(m_frames)
                            .arg(m_count)
                            .arg(m_frames - 1)
                            .arg(m_lastCount)};
        }
        m_lastCount = m_count;
        // Begun after the checks above, so a frame they refuse starts no snapshot.
        beginSnapshot(time);
        if (!std::isnan(time)) {
            setCurrentTime(time);
            nameLabels(QStringLiteral("Time"));
        }
        Placement placement;
        placement.precise = unwrapping();
        // A lattice that cannot be read is a fault only when it is to unwrap.
        try {
            // When cellOf() throws, the assignment does not happen and the frame goes on without a
            // cell.
            placement.cell = cellOf(comment);
        } catch (const Fault &) {
            if (unwrapping())
                throw;
        }
        placement.minimumImage = unwrapping();
        startRows(m_count, m_parser, m_idParser, !m_hasId, placement);
        return;
    }
    // Blank lines are skipped where a count is due. A blank comment line is not, as the branch
    // above takes it first.
    const QByteArray text = lineText(s).trimmed();
    if (text.isEmpty())
        return;
    std::int64_t count = 0;
    const char *e = DecimalText::toInteger(text.constData(), count);
    // The whole line must be the number, so "12 atoms" is refused; 0 is accepted.
    if (e == nullptr || e != text.constData() + text.size() || count < 0) {
        const QString shown = QString::fromUtf8(text.left(40));
        if (DecimalText::classifyInteger(text.constData()) == DecimalText::Whole::OutOfRange)
            throw Fault{QStringLiteral("'%1' is not a frame's particle count: beyond the 64-bit range of whole numbers").arg(shown)};
        throw Fault{QStringLiteral("'%1' is not a frame's particle count").arg(shown)};
    }
    m_count = count;
    m_expectComment = true;
}

} // namespace

XyzReader::XyzReader(const StepSelection &selection)
    : m_selection(selection)
{
}

std::shared_ptr<ParticleTables> XyzReader::read(const QString &fileName)
{
    // Lives for this call; the scan has finished with it before the tables are returned.
    TextBlocks blocks(fileName);
    return read(blocks, fileName);
}

std::shared_ptr<ParticleTables> XyzReader::read(TextBlocks &blocks, const QString &name)
{
    return XyzScan(m_selection, name).run(blocks);
}
