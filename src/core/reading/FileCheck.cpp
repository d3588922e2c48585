#include "FileCheck.h"

#include "DecimalNumber.h"
#include "ParticleCheck.h"
#include "PointLimit.h"
#include "SystemErrorText.h"
#include "TrajectoryReader.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <charconv>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileCheck {

namespace {

struct Point
{
    float x = UnreadCoordinate, y = UnreadCoordinate, z = UnreadCoordinate;
    QString reason; // why a coordinate is not a number read from the file
};

// Why a name could not be read as a file, in the words of the system.
QString openFailure(const QString &fileName)
{
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return systemErrorText(errno);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return systemErrorText(errno);
    ::close(fd);
    return QStringLiteral("cannot be opened");
}

// Nine significant digits give back every float exactly, -0 included.
QString number(float v)
{
    if (std::isnan(v))
        return QStringLiteral("-");
    // to_chars, unlike printf, writes '.' whatever the user's locale.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 9).ptr;
    return QString::fromLatin1(text, end - text);
}

const char *const axis[3] = {"x", "y", "z"};

// The rows are looked at only in the part of a file a drawing reads; a file
// that hides its numbers among more blanks than this gets no note.
constexpr qint64 MaxRowBytes = qint64(16) << 20;

struct Row
{
    std::int64_t line;
    int numbers;
};

// The lines that hold the first `numbers` numbers of a file, as the reader
// takes them, and how many each holds; `bytes` is what the reader took to
// read them.
std::vector<Row> rowsOf(const QString &fileName, std::int64_t numbers, std::int64_t bytes)
{
    std::vector<Row> rows;
    QFile file(fileName);
    if (numbers <= 0 || bytes > MaxRowBytes || !file.open(QIODevice::ReadOnly))
        return rows;
    // Ends in a NUL, which continues no number.
    QByteArray data = file.read(bytes);
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    if (const qsizetype mark = data.indexOf('\x1A'); mark >= 0)
        data.truncate(mark);
    const char *q = data.constData();
    const char *const end = q + data.size();
    std::int64_t line = 1;
    for (std::int64_t taken = 0; taken < numbers && q != end;) {
        if (*q == '\n')
            ++line;
        if (*q == ' ' || (*q >= '\t' && *q <= '\r')) {
            ++q;
            continue;
        }
        DecimalNumber::Parts parts;
        const char *const after = DecimalNumber::match(q, parts);
        if (!after)
            break;
        if (rows.empty() || rows.back().line != line)
            rows.push_back({line, 0});
        ++rows.back().numbers;
        ++taken;
        q = after;
    }
    return rows;
}

// Rows carry no meaning to the reader, but a user who writes one point per
// row expects them to: a row of another count shifts every later point.
QString rowNote(std::vector<Row> rows)
{
    // The last row may be cut where the drawing stops reading; a row counts
    // when more numbers follow it.
    if (rows.size() < 2)
        return {};
    rows.pop_back();
    const auto odd = std::find_if(rows.begin(), rows.end(), [](const Row &r) { return r.numbers % 3 != 0; });
    if (odd == rows.end())
        return {};
    const bool allAlike =
        std::all_of(rows.begin(), rows.end(), [&](const Row &r) { return r.numbers == odd->numbers; });
    const QString numbers = odd->numbers == 1 ? QStringLiteral("1 number") : QStringLiteral("%1 numbers").arg(odd->numbers);
    const QString holds = allAlike ? QStringLiteral("rows hold ") + numbers
                                   : QStringLiteral("line %1 holds ").arg(odd->line) + numbers;
    return holds + QStringLiteral("; points are taken three numbers at a time, so every later point is shifted");
}

Result read(const QString &fileName, std::vector<Point> *points)
{
    TrajectoryReader reader(fileName);
    Result result;
    float lastY = UnreadCoordinate;
    for (int k = 0; k < PointsPerTrajectory && reader.state() == TrajectoryReader::State::Good; ++k) {
        const std::int64_t before = reader.numbersRead();
        Point p;
        reader.ReadPoint(p.x, p.y, p.z);
        const auto stored = int(reader.numbersRead() - before);
        // The coordinate that met text which is not a number was set to 0.
        const bool zeroed = reader.state() == TrajectoryReader::State::Failed;
        const int set = stored + (zeroed ? 1 : 0);
        if (set == 0)
            break;
        if (zeroed)
            p.reason = QStringLiteral("%1 stored as 0 on meeting '%2'")
                           .arg(QLatin1String(axis[stored]), QString::fromUtf8(reader.stopInfo().text));
        if (set >= 2) {
            // Every drawing plots it, a beam's too.
            ++result.pointsUsed;
            result.completeLast = stored == 3;
            result.lastYZero = zeroed && stored == 1;
            lastY = p.y;
        } else {
            // x only: a one-by-one drawing keeps y from the point before and
            // plots it; a beam has no y for it. Without a point before, no
            // drawing plots it.
            if (k == 0)
                break;
            result.oneByOneOnly = true;
            p.y = lastY;
            const QString kept = QStringLiteral("y kept from the point before, drawn one by one only");
            p.reason = p.reason.isEmpty() ? QStringLiteral("the data ends after x; ") + kept : p.reason + "; " + kept;
        }
        if (points)
            points->push_back(p);
    }
    result.rowNote = rowNote(rowsOf(fileName, reader.numbersRead(), reader.bytesRead()));
    // After the most a drawing reads, one look further tells whether the file
    // ends there or goes on unused.
    bool moreFollows = false;
    if (result.pointsUsed == PointsPerTrajectory && reader.state() == TrajectoryReader::State::Good) {
        const std::int64_t before = reader.numbersRead();
        float x, y, z;
        reader.ReadPoint(x, y, z);
        moreFollows = reader.numbersRead() > before || reader.state() == TrajectoryReader::State::Failed;
    }
    const TrajectoryReader::StopInfo info = reader.stopInfo();
    if (info.openFailed) {
        result.stopReason = QStringLiteral("cannot open: ") + openFailure(fileName);
    } else if (moreFollows) {
        result.stopReason = QStringLiteral("more data follows, which no drawing uses");
    } else if (info.state == TrajectoryReader::State::Failed) {
        result.stopReason = QStringLiteral("line %1, column %2: '%3' is not a number")
                                .arg(info.line)
                                .arg(info.column)
                                .arg(QString::fromUtf8(info.text));
    } else if (info.readError != 0) {
        result.stopReason = QStringLiteral("the data ends at a read error after %1 bytes: %2")
                                .arg(reader.bytesRead())
                                .arg(systemErrorText(info.readError));
    } else {
        result.stopReason = QStringLiteral("end of data");
    }
    return result;
}

} // namespace

Result check(const QString &fileName)
{
    if (ParticleCheck::handles(fileName))
        return ParticleCheck::report(nullptr, fileName, false);
    return read(fileName, nullptr);
}

Result report(QTextStream &out, const QString &fileName, bool withPoints, bool unwrap)
{
    if (ParticleCheck::handles(fileName))
        return ParticleCheck::report(&out, fileName, withPoints, unwrap);
    std::vector<Point> points;
    const Result r = read(fileName, withPoints ? &points : nullptr);
    out << fileName << ": " << r.pointsUsed << (r.pointsUsed == 1 ? " point" : " points");
    if (r.lastYZero)
        out << " (the last with y stored as 0)";
    else if (!r.completeLast)
        out << " (the last without z)";
    if (r.oneByOneOnly)
        out << ", and one more drawn one by one only";
    out << "; " << r.stopReason;
    if (!r.rowNote.isEmpty())
        out << "; " << r.rowNote;
    out << '\n';
    for (const Point &p : points) {
        out << number(p.x) << ' ' << number(p.y) << ' ' << number(p.z) << '\n';
        if (!p.reason.isEmpty())
            out << "# " << p.reason << '\n';
    }
    return r;
}

} // namespace FileCheck
