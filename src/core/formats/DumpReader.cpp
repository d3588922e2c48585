/*
 * Walks a LAMMPS text dump line by line as a small state machine. An ITEM: line goes to item(),
 * which sets in m_expect what the next line must be, and line() then sends that line to its own
 * reader. TIMESTEP opens a snapshot, the count and the box fill the members, and ATOMS turns them
 * into column parsers and a Placement for startRows(). The order matters: the count must come
 * before ATOMS, and the box is taken as it stands when ATOMS is met.
 */
#include "DumpReader.h"

#include "SnapshotScan.h"
#include "TextBlocks.h"

#include <array>
#include <cstring>
#include <optional>

namespace {

using Role = RowParser::Role;

// Holds the state of one run over one file. DumpReader::read() makes a new one for each call, so
// units, labels and remembered columns do not pass into the next file.
class DumpScan : public SnapshotScan
{
public:
    DumpScan(const StepSelection &selection, const QString &name)
        : SnapshotScan(selection, name, QStringLiteral("LAMMPS dump"))
    {
        // Labels are timesteps until a TIME is met before its TIMESTEP, when line() renames them.
        nameLabels(QStringLiteral("TIMESTEP"));
    }

private:
    // What the next line must be. Timestep, Time, Units and AtomCount take one line and BoxLine
    // takes three, while Skip runs on to the next ITEM: line.
    enum class Expect { Item, Timestep, Time, Units, AtomCount, BoxLine, Skip };

    void line(const char *s) override;
    QString endedInside() const override;
    void item(const QByteArray &text);
    void atoms(const QByteArray &columns);
    std::int64_t wholeNumber(const char *s, const char *what) const;
    void timeLine(const char *s);
    void unitsLine(const char *s);
    void boxLine(const char *s);

    Expect m_expect = Expect::Item;
    std::int64_t m_timestep = 0;
    // The TIME of dump_modify time yes, written before the TIMESTEP it is of.
    std::optional<double> m_time;
    QString m_units;
    // -1 until the snapshot's NUMBER OF ATOMS is read. The count is kept after the rows, so that
    // item() can tell a row too many.
    std::int64_t m_atoms = -1;
    // Which of the three bounds lines comes next, from 0.
    int m_boxLine = 0;
    bool m_triclinic = false;
    // A general triclinic box (BOX BOUNDS abc origin): its edge vectors,
    // which the scaled coordinates are not read through.
    bool m_generalBox = false;
    // The snapshot has ENTRIES (dump local) rather than ATOMS.
    bool m_entries = false;
    SnapshotBox m_box;
    // The ATOMS columns last met, reused while the dump keeps them.
    QByteArray m_atomsLine;
    std::shared_ptr<const RowParser> m_parser, m_idParser;
    // These three flags go with m_atomsLine: atoms() sets them when it builds new parsers, and a
    // snapshot with the same columns uses them again.
    bool m_scaled = false;
    bool m_images = false;
    bool m_wrapped = false; // x y z or xs ys zs: inside the box
    std::array<bool, 3> m_periodic{true, true, true};
};

// Whether the line at s (its leading blanks passed) holds one number and
// blanks, read by parse.
template <typename T>
bool loneNumber(const char *&s, T &value, const char *(*parse)(const char *, T &))
{
    // Moves the caller's s too, so a fault message quotes the line without its leading blanks. "12
    // \r\n" passes, and "12 3\n" fails because something other than a blank stands before the
    // newline.
    while (*s == ' ' || *s == '\t')
        ++s;
    const char *e = parse(s, value);
    while (e != nullptr && (*e == ' ' || *e == '\t' || *e == '\r'))
        ++e;
    return e != nullptr && *e == '\n';
}

std::int64_t DumpScan::wholeNumber(const char *s, const char *what) const
{
    std::int64_t value = 0;
    if (!loneNumber(s, value, DecimalText::toInteger))
        throw Fault{QStringLiteral("%1 (%2)").arg(RowParser::wholeNumberFault(s, lineText(s)), QLatin1String(what))};
    return value;
}

void DumpScan::line(const char *s)
{
    switch (m_expect) {
    case Expect::Skip:
        if (std::strncmp(s, "ITEM:", 5) != 0)
            return;
        // The line that ends a skipped block is itself an item, so it is handled at once and not
        // lost.
        [[fallthrough]];
    case Expect::Item: {
        // Blank lines between items are passed over and leave m_expect as it is.
        const QByteArray text = lineText(s).trimmed();
        if (!text.isEmpty())
            item(text);
        return;
    }
    case Expect::Timestep:
        m_timestep = wholeNumber(s, "timestep");
        // A TIME met before wins over the timestep: TIME 0.5 and TIMESTEP 100 begin a snapshot
        // labelled 0.5, and without the TIME its label is 100.
        beginSnapshot(m_time.value_or(double(m_timestep)));
        // A TIME is the snapshot's own time: the time label shows it as it is.
        if (m_time) {
            setCurrentTime(*m_time);
            nameLabels(QStringLiteral("TIME"));
        }
        // Cleared so that the next snapshot cannot take over this time or count. With m_atoms at
        // -1, an ATOMS line without a count of its own is refused.
        m_time.reset();
        m_atoms = -1;
        m_entries = false;
        m_expect = Expect::Item;
        return;
    case Expect::Time:
        timeLine(s);
        m_expect = Expect::Item;
        return;
    case Expect::Units:
        unitsLine(s);
        m_expect = Expect::Item;
        return;
    case Expect::AtomCount:
        m_atoms = wholeNumber(s, "number of atoms");
        if (m_atoms < 0)
            throw Fault{QStringLiteral("NUMBER OF ATOMS is %1: a count cannot be negative").arg(m_atoms)};
        m_expect = Expect::Item;
        return;
    case Expect::BoxLine:
        boxLine(s);
        return;
    }
}

void DumpScan::item(const QByteArray &text)
{
    if (!text.startsWith("ITEM:")) {
        // A number where the next item should start: a row too many.
        float first = 0;
        // With NUMBER OF ATOMS 2 and three rows, the third row arrives here as if it were an item.
        // It starts with a number, so the message is about the count.
        const bool row = DecimalText::toFloat(text.constData(), first) != nullptr;
        throw Fault{row && m_atoms >= 0 && !inSnapshot()
                        ? QStringLiteral("more rows than NUMBER OF ATOMS (%1) in the snapshot of timestep %2").arg(m_atoms).arg(m_timestep)
                        : QStringLiteral("'%1' where an ITEM: line is expected").arg(QString::fromUtf8(text.left(40)))};
    }
    const QByteArray name = text.mid(5).trimmed();
    if (name == "TIMESTEP") {
        if (inSnapshot()) {
            throw Fault{m_entries ? QStringLiteral("the snapshot of timestep %1 has ENTRIES (a dump local) but no ATOMS").arg(m_timestep)
                                  : QStringLiteral("the snapshot of timestep %1 has no ATOMS").arg(m_timestep)};
        }
        m_expect = Expect::Timestep;
    } else if (name == "TIME") {
        m_expect = Expect::Time;
    } else if (name == "UNITS") {
        m_expect = Expect::Units;
    } else if (!inSnapshot()) {
        // The items of a snapshot need its TIMESTEP first; others (of other
        // dump styles) are passed over with their lines.
        if (name == "NUMBER OF ATOMS" || name.startsWith("BOX BOUNDS") || name.startsWith("ATOMS"))
            throw Fault{QStringLiteral("'%1' before ITEM: TIMESTEP").arg(QString::fromUtf8(text.left(40)))};
        m_expect = Expect::Skip;
    } else if (name == "NUMBER OF ATOMS") {
        m_expect = Expect::AtomCount;
    } else if (name.startsWith("BOX BOUNDS")) {
        m_generalBox = name.startsWith("BOX BOUNDS abc");
        m_triclinic = name.contains(" xy");
        // The boundary of each direction follows ("pp pp ff"); only pp repeats.
        m_periodic = {true, true, true};
        int d = 0;
        // "BOX BOUNDS xy xz yz pp pp ff" gives true, true, false: the tilt names are passed over
        // and use up no direction.
        for (const QByteArray &word : name.mid(10).simplified().split(' ')) {
            if (word.isEmpty() || word == "xy" || word == "xz" || word == "yz" || d >= 3)
                continue;
            m_periodic[std::size_t(d++)] = word == "pp";
        }
        // The box starts from nothing, so bounds of an earlier snapshot cannot stay behind, even
        // where boxLine() stores none.
        m_boxLine = 0;
        m_box = SnapshotBox();
        m_expect = Expect::BoxLine;
    } else if (name.startsWith("ATOMS")) {
        atoms(name.mid(5));
    } else {
        // Other items (NUMBER OF ENTRIES and ENTRIES of dump local, those of
        // dump grid) carry nothing that is drawn.
        m_entries = m_entries || name.startsWith("ENTRIES");
        m_expect = Expect::Skip;
    }
}

void DumpScan::timeLine(const char *s)
{
    double value = 0;
    if (!loneNumber(s, value, DecimalText::toDouble))
        throw Fault{QStringLiteral("'%1' is not a number (time)").arg(QString::fromUtf8(lineText(s)))};
    // Written before its TIMESTEP; after it, of the snapshot begun.
    if (inSnapshot())
        setCurrentLabel(value);
    else
        m_time = value;
}

void DumpScan::unitsLine(const char *s)
{
    const QString units = QString::fromUtf8(lineText(s).trimmed());
    if (units.isEmpty() || units.contains(QLatin1Char(' ')) || units.contains(QLatin1Char('\t')))
        throw Fault{QStringLiteral("'%1' is not a unit style (units)").arg(units)};
    // A repeat of the same units passes. Another style is refused, as one setting holds for the
    // whole file.
    if (!m_units.isEmpty() && units != m_units)
        throw Fault{QStringLiteral("the units change within the file (%1, then %2)").arg(m_units, units)};
    m_units = units;
    setUnits(units);
}

void DumpScan::boxLine(const char *s)
{
    long double v[4] = {0, 0, 0, 0};
    const char *p = s;
    int n = 0;
    const int most = m_generalBox ? 4 : 3;
    // n counts the numbers read. It becomes -1 when a word is no number or runs on into other
    // characters, as "10a" does, and the check below then refuses the line. Numbers beyond the
    // first `most` are not looked at.
    for (; n < most; ++n) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '\n' || *p == '\r')
            break;
        const char *e = DecimalText::toLongDouble(p, v[n]);
        if (e == nullptr || !(*e == ' ' || *e == '\t' || *e == '\r' || *e == '\n')) {
            n = -1;
            break;
        }
        p = e;
    }
    // A plain box needs lo and hi, a tilted one a third number, a general one four.
    if (n < 2 || (m_triclinic && n < 3) || (m_generalBox && n < 4))
        throw Fault{QStringLiteral("'%1' is not a line of box bounds").arg(QString::fromUtf8(lineText(s)))};
    if (!m_generalBox) {
        m_box.lo[m_boxLine] = v[0];
        m_box.hi[m_boxLine] = v[1];
        // Each line carries one tilt in third place: xy, then xz, then yz. In a tilted box, "0 10
        // 2.5" as the first line gives lo 0, hi 10 and xy 2.5. Without tilts, a third number is
        // read and dropped.
        long double *tilts[3] = {&m_box.xy, &m_box.xz, &m_box.yz};
        *tilts[m_boxLine] = m_triclinic ? v[2] : 0.0L;
    }
    // The bounds written for a tilted box are those of the upright box around it, and working back
    // from them takes all three tilts, so fromOutline() has to wait for the third line.
    if (++m_boxLine == 3) {
        if (m_triclinic)
            m_box.fromOutline();
        m_expect = Expect::Item;
    }
}

void DumpScan::atoms(const QByteArray &columnText)
{
    if (m_atoms < 0)
        throw Fault{QStringLiteral("ITEM: ATOMS before NUMBER OF ATOMS")};
    // The test on m_parser is for the first ATOMS line: if it names no columns, its text equals
    // the still empty m_atomsLine, and no parser would be there to use.
    if (columnText != m_atomsLine || !m_parser) {
        QList<QByteArray> names = columnText.simplified().split(' ');
        names.removeAll(QByteArray());
        // Both lists hold one field per column, in file order. idOnly gives a role to the id
        // column alone.
        std::vector<RowParser::Field> fields(std::size_t(names.size()));
        std::vector<RowParser::Field> idOnly(std::size_t(names.size()));
        const int id = int(names.indexOf("id"));
        if (id < 0)
            throw Fault{QStringLiteral("the ATOMS line has no id column")};
        fields[std::size_t(id)].role = Role::Id;
        idOnly[std::size_t(id)].role = Role::Id;
        QStringList recognised{QStringLiteral("particle=id")};
        // The order matters. The first set with both x and y wins, so x y z is taken where a dump
        // has xu yu zu as well. Sets 0 and 2 are wrapped, 2 and 3 are scaled, and the two flags
        // below are worked out from that: xsu ysu zsu is set 3, scaled but not wrapped.
        static const char *const sets[4][3] = {{"x", "y", "z"}, {"xu", "yu", "zu"}, {"xs", "ys", "zs"}, {"xsu", "ysu", "zsu"}};
        int chosen = -1;
        for (int set = 0; set < 4 && chosen < 0; ++set) {
            // z is not asked for, so a dump without it is accepted and no column gets the z role.
            if (names.contains(sets[set][0]) && names.contains(sets[set][1]))
                chosen = set;
        }
        if (chosen < 0)
            throw Fault{QStringLiteral("the ATOMS line has no x y columns (x, xu, xs or xsu)")};
        m_scaled = chosen >= 2;
        m_wrapped = chosen % 2 == 0;
        // Wrapped coordinates with image flags are unwrapped by them.
        static const char *const imageNames[3] = {"ix", "iy", "iz"};
        m_images = false;
        // Passed over for the unwrapped sets, whose ix iy iz then become extra columns. The role
        // is found by adding the axis to ImageX, so the three image roles must stay next to each
        // other in RowParser::Role; the same holds for those counted from X and ScaledX below.
        for (int c = 0; c < 3 && m_wrapped; ++c) {
            const int i = int(names.indexOf(imageNames[c]));
            if (i >= 0) {
                fields[std::size_t(i)].role = Role(int(Role::ImageX) + c);
                m_images = true;
            }
        }
        // Coordinates that still need arithmetic with the box take the ScaledX roles even when
        // they are not scaled. placement.scaled tells the two cases apart later.
        const bool precise = m_scaled || m_images || unwrapping();
        const Role first = precise ? Role::ScaledX : Role::X;
        static const char *const roleNames[3] = {"x=", "y=", "z="};
        for (int c = 0; c < 3; ++c) {
            const int i = int(names.indexOf(sets[chosen][c]));
            if (i >= 0) {
                fields[std::size_t(i)].role = Role(int(first) + c);
                recognised << QLatin1String(roleNames[c]) + QLatin1String(sets[chosen][c]);
            }
        }
        if (m_images)
            recognised << QStringLiteral("unwrapped by image flags");
        else if (m_wrapped && unwrapping())
            recognised << QStringLiteral("unwrapped by the minimum image");
        QStringList extras, categories;
        for (int i = 0; i < names.size(); ++i) {
            // Columns still without a role become extras, numbered as they are met: "id type x y z
            // vx" gives type the index 0 and vx the index 1.
            if (fields[std::size_t(i)].role != Role::Skip)
                continue;
            // The element names are categories to colour by, read when asked.
            if (names[i] == "element") {
                categories << QStringLiteral("element");
                // When categories are not read, element keeps the Skip role but is still listed.
                // Otherwise it takes a place among the extras as a Word.
                if (!readsCategories())
                    continue;
            }
            fields[std::size_t(i)] = {names[i] == "element" ? Role::Word : Role::Extra, int(extras.size())};
            extras << QString::fromUtf8(names[i]);
        }
        setColumns(recognised, extras, categories, categories);
        // Set after the checks above, so that a refused ATOMS line is not remembered as a good
        // one.
        m_atomsLine = columnText;
        m_parser = std::make_shared<RowParser>(RowParser::Separator::Whitespace, std::move(fields));
        m_idParser = std::make_shared<RowParser>(RowParser::Separator::Whitespace, std::move(idOnly));
    }
    // Tested outside the remembered part, since the box can change while the columns stay the
    // same.
    if (m_scaled && m_generalBox)
        throw Fault{QStringLiteral("scaled coordinates in a general triclinic box (BOX BOUNDS abc origin) are not read; dump x y z")};
    m_expect = Expect::Item;
    Placement placement;
    placement.precise = m_scaled || m_images || unwrapping();
    placement.scaled = m_scaled;
    placement.images = m_images;
    if (placement.precise)
        placement.box = m_box;
    placement.cell = PeriodicCell::fromBox(m_box, m_periodic);
    // The minimum image is for wrapped coordinates without image flags. Where flags exist, they
    // already tell how many boxes to add.
    placement.minimumImage = unwrapping() && m_wrapped && !m_images;
    startRows(m_atoms, m_parser, m_idParser, false, placement);
}

// An empty text means that no snapshot was open when the file ended.
QString DumpScan::endedInside() const
{
    if (!inSnapshot())
        return QString();
    return QStringLiteral("the snapshot of timestep %1 ends before its atoms").arg(m_timestep);
}

} // namespace

DumpReader::DumpReader(const StepSelection &selection)
    : m_selection(selection)
{
}

std::shared_ptr<ParticleTables> DumpReader::read(const QString &fileName)
{
    TextBlocks blocks(fileName);
    return read(blocks, fileName);
}

std::shared_ptr<ParticleTables> DumpReader::read(TextBlocks &blocks, const QString &name)
{
    return DumpScan(m_selection, name).run(blocks);
}
