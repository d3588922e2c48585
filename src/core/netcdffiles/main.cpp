// The reader process of AMBER NetCDF trajectories: vellisk-netcdf-reader
// FIRST STRIDE COUNT stop|all FILE reads FILE (open as its descriptor 3)
// through the netCDF library (and, for netCDF-4, HDF5) for those frames and
// writes the frames (FrameAnswer) to its descriptor 4, telling how far it
// is on descriptor 5 (ReaderProcess). The program starts it for each file
// (FrameReaderProcess), so that what the libraries do with a damaged file
// ends with this process.

#include "ClassicNetcdfLayout.h"
#include "FrameAnswer.h"
#include "ReaderMain.h"
#include "ReaderProcess.h"

#include <QString>

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

struct NetcdfFault
{
    std::string where;
    std::string reason;
};

void check(int status, const std::string &where)
{
    if (status != NC_NOERR)
        throw NetcdfFault{where, nc_strerror(status)};
}

struct NetcdfFile
{
    int id = -1;
    ~NetcdfFile()
    {
        if (id >= 0)
            nc_close(id);
    }
};

QByteArray textAttribute(int file, int variable, const char *name)
{
    nc_type type = NC_NAT;
    std::size_t length = 0;
    if (nc_inq_att(file, variable, name, &type, &length) != NC_NOERR || type != NC_CHAR)
        return QByteArray();
    QByteArray text(qsizetype(length), '\0');
    if (nc_get_att_text(file, variable, name, text.data()) != NC_NOERR)
        return QByteArray();
    // Some writers count the closing NUL.
    return QByteArray(text.constData());
}

double scaleFactor(int file, int variable)
{
    double factor = 1;
    std::size_t length = 0;
    if (nc_inq_attlen(file, variable, "scale_factor", &length) == NC_NOERR && length == 1)
        nc_get_att_double(file, variable, "scale_factor", &factor);
    return factor;
}

// A variable [frame][atom][spatial], its id, or nothing when the file has none.
std::optional<int> frameVariable(int file, const char *name, const int (&dimensions)[3])
{
    int variable = -1;
    if (nc_inq_varid(file, name, &variable) != NC_NOERR)
        return std::nullopt;
    int rank = 0;
    check(nc_inq_varndims(file, variable, &rank), name);
    int dims[NC_MAX_VAR_DIMS];
    check(nc_inq_vardimid(file, variable, dims), name);
    if (rank != 3 || dims[0] != dimensions[0] || dims[1] != dimensions[1] || dims[2] != dimensions[2])
        throw NetcdfFault{std::string("variable ") + name, "is not [frame][atom][spatial]"};
    return variable;
}

// A variable of frames: its id, scale and the value that marks data never
// written (a file cut short reads as it, not as an error).
struct FrameData
{
    int variable = -1;
    double scale = 1;
    double fill = NC_FILL_FLOAT;
};

FrameData frameData(int file, int variable)
{
    FrameData data{variable, scaleFactor(file, variable), NC_FILL_FLOAT};
    nc_type type = NC_NAT;
    if (nc_inq_vartype(file, variable, &type) == NC_NOERR && type == NC_DOUBLE)
        data.fill = NC_FILL_DOUBLE;
    std::size_t length = 0;
    if (nc_inq_attlen(file, variable, "_FillValue", &length) == NC_NOERR && length == 1)
        nc_get_att_double(file, variable, "_FillValue", &data.fill);
    return data;
}

// A frame's points, scaled and rounded once to float; an atom with a fill
// value has no point there. Throws when the whole frame is fill.
void readFrame(int file, const FrameData &data, std::size_t frame, std::size_t atoms, std::vector<double> &buffer,
               float *into, const std::string &where)
{
    const std::size_t start[3] = {frame, 0, 0}, count[3] = {1, atoms, 3};
    buffer.resize(atoms * 3);
    check(nc_get_vara_double(file, data.variable, start, count, buffer.data()), where);
    std::size_t filled = 0;
    for (std::size_t a = 0; a < atoms; ++a) {
        const double *v = buffer.data() + 3 * a;
        const bool fill = v[0] == data.fill || v[1] == data.fill || v[2] == data.fill;
        filled += fill ? 1 : 0;
        for (int c = 0; c < 3; ++c)
            into[3 * a + std::size_t(c)] = fill ? std::numeric_limits<float>::quiet_NaN() : float(v[c] * data.scale);
    }
    if (atoms > 0 && filled == atoms)
        throw NetcdfFault{where, "holds no data: the file is cut short"};
}

std::string frameName(std::size_t index)
{
    return "frame " + std::to_string(index);
}

// Reads the file into the answer; throws NetcdfFault.
void readFile(const char *fileName, const StepSelection &selection, FrameAnswer &answer, ReaderProcess::Told *told)
{
    NetcdfFile file;
    if (const int status = nc_open(fileName, NC_NOWRITE, &file.id); status != NC_NOERR)
        throw NetcdfFault{{}, std::string("is not a NetCDF file (") + nc_strerror(status) + ")"};
    const QByteArray conventions = textAttribute(file.id, NC_GLOBAL, "Conventions");
    const bool amber = conventions.split(',').contains("AMBER") || conventions.split(' ').contains("AMBER");
    if (!amber) {
        throw NetcdfFault{{}, conventions.isEmpty() ? std::string("has no Conventions attribute: not an AMBER trajectory")
                                                    : "has Conventions '" + conventions.toStdString() + "': not an AMBER trajectory"};
    }
    int dimensions[3];
    std::size_t lengths[3];
    const char *names[3] = {"frame", "atom", "spatial"};
    for (int d = 0; d < 3; ++d) {
        if (nc_inq_dimid(file.id, names[d], &dimensions[d]) != NC_NOERR)
            throw NetcdfFault{{}, std::string("has no ") + names[d] + " dimension"};
        check(nc_inq_dimlen(file.id, dimensions[d], &lengths[d]), std::string("dimension ") + names[d]);
    }
    if (lengths[2] != 3)
        throw NetcdfFault{"dimension spatial", "is " + std::to_string(lengths[2]) + ", not 3"};
    const std::optional<int> coordinates = frameVariable(file.id, "coordinates", dimensions);
    if (!coordinates)
        throw NetcdfFault{{}, "has no coordinates variable"};
    const std::optional<int> velocities = frameVariable(file.id, "velocities", dimensions);
    int time = -1;
    if (nc_inq_varid(file.id, "time", &time) == NC_NOERR) {
        int rank = 0, dim = -1;
        if (nc_inq_varndims(file.id, time, &rank) != NC_NOERR || rank != 1
            || nc_inq_vardimid(file.id, time, &dim) != NC_NOERR || dim != dimensions[0])
            time = -1;
    }
    answer.begin((velocities ? FrameAnswer::Velocities : 0u) | (time >= 0 ? FrameAnswer::TimeLabels : 0u));

    const std::size_t frames = lengths[0], atoms = lengths[1];
    // A netCDF-3 file cut short reads as zeros past its end: its size
    // tells the frames it holds.
    std::size_t complete = frames;
    int format = 0;
    if (nc_inq_format(file.id, &format) == NC_NOERR && format != NC_FORMAT_NETCDF4 && format != NC_FORMAT_NETCDF4_CLASSIC) {
        for (const char *name : {"coordinates", "velocities"}) {
            if (const auto layout = ClassicNetcdfLayout::of(QString::fromUtf8(fileName), name))
                complete = std::min(complete, std::size_t(std::max<std::int64_t>(layout->completeRecords(), 0)));
        }
    }
    const FrameData coordinateData = frameData(file.id, *coordinates);
    const FrameData velocityData = velocities ? frameData(file.id, *velocities) : FrameData();
    std::vector<float> points(atoms * 3), extras(velocities ? atoms * 3 : 0);
    std::vector<double> buffer;
    // Progress in frames of those to be read.
    const std::int64_t toRead = selection.countAll ? std::int64_t(frames)
                                                    : std::min(std::int64_t(frames), selection.lastStep() + 1);
    if (told)
        told->total.store(toRead, std::memory_order_relaxed);
    for (std::size_t f = 0; f < frames; ++f) {
        const std::string where = frameName(f);
        if (f >= complete)
            throw NetcdfFault{where, "is cut short"};
        double label = std::numeric_limits<double>::quiet_NaN();
        // The first frame's points always: they vouch for the atom count.
        const bool requested = selection.rowOf(std::int64_t(f)) >= 0;
        if (requested) {
            readFrame(file.id, coordinateData, f, atoms, buffer, points.data(), where);
            if (velocities)
                readFrame(file.id, velocityData, f, atoms, buffer, extras.data(), where);
            if (time >= 0) {
                const std::size_t at = f;
                check(nc_get_var1_double(file.id, time, &at, &label), where);
            }
        } else if (f == 0) {
            // Not drawn: its faults are not the file's.
            std::fill(points.begin(), points.end(), std::numeric_limits<float>::quiet_NaN());
            try {
                readFrame(file.id, coordinateData, f, atoms, buffer, points.data(), where);
            } catch (const NetcdfFault &) {
            }
        }
        answer.frame(std::int64_t(atoms), requested || f == 0 ? points.data() : nullptr,
                     velocities && requested ? extras.data() : nullptr, label, label);
        if (told) {
            told->done.store(std::int64_t(f) + 1, std::memory_order_relaxed);
            told->items.store(std::int64_t(f) + 1, std::memory_order_relaxed);
        }
        if (selection.stopsAfter(std::int64_t(f))) {
            answer.end(f + 1 < frames ? FrameAnswer::Ending::StoppedEarly : FrameAnswer::Ending::EndOfFile);
            return;
        }
    }
    answer.end(FrameAnswer::Ending::EndOfFile);
}

} // namespace

int main(int argc, char *argv[])
{
    ReaderMain::run(argc, argv, "vellisk-netcdf-reader", [](const ReaderMain::Arguments &arguments) {
        FrameAnswer answer(4);
        try {
            readFile(arguments.fileName, arguments.selection, answer, ReaderProcess::toldPage());
        } catch (const NetcdfFault &fault) {
            answer.end(FrameAnswer::Ending::Fault, fault.where, fault.reason);
        }
        return answer.flush() ? 0 : 4;
    });
}
