#include "H5mdRowReader.h"

#include "H5Handle.h"

#include <H5PLpublic.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

struct H5Fault
{
    QByteArray path; // the dataset or link, empty for the file itself
    QString reason;
};

QString dataset(const QByteArray &path)
{
    return QStringLiteral("dataset %1").arg(QString::fromUtf8(path));
}

// What the file's stored bytes of a dataset can hold: its own size when
// stored plainly; compressed, this many times as much (deflate, the usual
// filter, cannot reach more than about 1,030 to 1).
constexpr long double MostCompression = 1100;
// The most bytes of points one read takes.
constexpr std::size_t BlockBytes = std::size_t(16) << 20;
// Below this, a declared size is taken whatever the stored bytes.
constexpr long double SmallSize = 16 << 20;

// The property lists every read goes through, and what their callbacks saw.
struct Access
{
    H5Handle links;       // dataset and link access: external links are never followed
    H5Handle groups;      // group access, the same
    H5Handle wholeNumber; // transfers into 64-bit integers that stop at a value that is no whole number
    QByteArray externalFile;
    bool notWhole = false;
};

herr_t refuseExternalLink(const char *, const char *, const char *file, const char *, unsigned *, hid_t, void *data)
{
    static_cast<Access *>(data)->externalFile = file ? QByteArray(file) : QByteArray("?");
    return -1;
}

H5T_conv_ret_t refuseInexact(H5T_conv_except_t kind, hid_t, hid_t, void *, void *, void *data)
{
    if (kind == H5T_CONV_EXCEPT_PRECISION)
        return H5T_CONV_UNHANDLED;
    static_cast<Access *>(data)->notWhole = true;
    return H5T_CONV_ABORT;
}

// After a call that followed the links to path: refused when one of them
// led to another file.
void refuseExternal(const Access &a, const QByteArray &path)
{
    if (!a.externalFile.isEmpty())
        throw H5Fault{path, QStringLiteral("leads to another file (%1) through an external link: a data file is read only from itself")
                                .arg(QString::fromUtf8(a.externalFile))};
}

// Every link on the way must exist, and lie in the file, before the next is
// asked about.
bool exists(Access &a, hid_t location, const QByteArray &path)
{
    QByteArray prefix;
    for (const QByteArray &part : path.split('/')) {
        if (part.isEmpty())
            continue;
        prefix += '/' + part;
        const htri_t there = H5Lexists(location, prefix.constData(), a.links.id());
        refuseExternal(a, prefix);
        if (there <= 0)
            return false;
        H5L_info_t info;
        if (H5Lget_info(location, prefix.constData(), &info, a.links.id()) < 0)
            return false;
        if (info.type == H5L_TYPE_EXTERNAL)
            throw H5Fault{prefix, QStringLiteral("is an external link to another file: a data file is read only from itself")};
        if (info.type != H5L_TYPE_HARD && info.type != H5L_TYPE_SOFT)
            throw H5Fault{prefix, QStringLiteral("is a link of a kind that is not followed")};
    }
    return true;
}

bool isDataset(Access &a, hid_t location, const QByteArray &path)
{
    if (!exists(a, location, path))
        return false;
    H5O_info_t info;
    const bool found = H5Oget_info_by_name2(location, path.constData(), &info, H5O_INFO_BASIC, a.links.id()) >= 0;
    refuseExternal(a, path);
    return found && info.type == H5O_TYPE_DATASET;
}

QString shapeText(const std::vector<hsize_t> &dims)
{
    QStringList parts;
    for (const hsize_t d : dims)
        parts << QString::number(d);
    return parts.join(QStringLiteral(" × "));
}

// Whether a type is a plain number: an integer of up to 64 bits or a
// floating-point number of 16, 32 or 64.
bool isNumber(hid_t type)
{
    const H5T_class_t kind = H5Tget_class(type);
    const std::size_t size = H5Tget_size(type);
    if (kind == H5T_INTEGER)
        return size == 1 || size == 2 || size == 4 || size == 8;
    return kind == H5T_FLOAT && (size == 2 || size == 4 || size == 8);
}

// A dataset of numbers read from this file alone, its shape checked.
struct Dataset
{
    QByteArray path;
    H5Handle set;
    std::vector<hsize_t> dims; // empty for a scalar
};

Dataset openNumbers(Access &a, hid_t file, const QByteArray &path, bool scalarTaken)
{
    Dataset d{path, H5Handle(H5Dopen2(file, path.constData(), a.links.id())), {}};
    refuseExternal(a, path);
    if (!d.set.valid())
        throw H5Fault{path, QStringLiteral("cannot be opened")};
    const H5Handle creation(H5Dget_create_plist(d.set.id()));
    if (!creation.valid())
        throw H5Fault{path, QStringLiteral("cannot be opened")};
    const H5D_layout_t layout = H5Pget_layout(creation.id());
    if (layout == H5D_VIRTUAL)
        throw H5Fault{path, QStringLiteral("is a virtual dataset, made of other datasets and files: a data file is read only from itself")};
    if (H5Pget_external_count(creation.id()) != 0)
        throw H5Fault{path, QStringLiteral("keeps its values in other files (external storage): a data file is read only from itself")};
    const int filters = layout == H5D_CHUNKED ? H5Pget_nfilters(creation.id()) : 0;
    for (int i = 0; i < filters; ++i) {
        unsigned flags = 0, config = 0;
        std::size_t values = 0;
        const H5Z_filter_t filter = H5Pget_filter2(creation.id(), unsigned(i), &flags, &values, nullptr, 0, nullptr, &config);
        if (filter != H5Z_FILTER_DEFLATE && filter != H5Z_FILTER_SHUFFLE && filter != H5Z_FILTER_FLETCHER32
            && filter != H5Z_FILTER_SZIP && filter != H5Z_FILTER_NBIT && filter != H5Z_FILTER_SCALEOFFSET)
            throw H5Fault{path, QStringLiteral("is compressed by filter %1, which is not read (deflate, shuffle, Fletcher-32, szip, n-bit and scale-offset are)").arg(filter)};
    }
    const H5Handle type(H5Dget_type(d.set.id()));
    if (!type.valid() || !isNumber(type.id()))
        throw H5Fault{path, QStringLiteral("does not hold plain numbers (integers or floating-point numbers)")};
    const H5Handle space(H5Dget_space(d.set.id()));
    const H5S_class_t kind = space.valid() ? H5Sget_simple_extent_type(space.id()) : H5S_NO_CLASS;
    if (kind == H5S_SCALAR && scalarTaken)
        return d;
    const int rank = kind == H5S_SIMPLE ? H5Sget_simple_extent_ndims(space.id()) : -1;
    if (rank < 1 || rank > H5S_MAX_RANK)
        throw H5Fault{path, kind == H5S_NULL ? QStringLiteral("holds no values") : QStringLiteral("has no readable shape")};
    d.dims.resize(std::size_t(rank));
    if (H5Sget_simple_extent_dims(space.id(), d.dims.data(), nullptr) != rank)
        throw H5Fault{path, QStringLiteral("has no readable shape")};

    // A declared size larger than the stored bytes can hold would be a
    // promise of memory that the file cannot keep.
    long double declared = H5Tget_size(type.id());
    for (const hsize_t n : d.dims)
        declared *= n;
    const long double stored = H5Dget_storage_size(d.set.id());
    const long double holds = filters > 0 ? stored * MostCompression : stored;
    if (declared > std::max(holds, SmallSize))
        throw H5Fault{path, QStringLiteral("declares %1 values (%2 bytes), more than its %3 stored bytes can hold%4")
                                .arg(shapeText(d.dims), QString::number(double(declared), 'g', 4))
                                .arg(std::uint64_t(stored))
                                .arg(filters > 0 ? QStringLiteral(" even compressed 1,100 to 1") : QString())};
    return d;
}

// Reads [start..start+count) of the first axis of a dataset whose other axes
// are read whole, converted to the memory type.
void readSlab(const Dataset &d, hsize_t start, hsize_t count, hid_t memoryType, void *into, hid_t transfer = H5P_DEFAULT)
{
    const H5Handle fileSpace(H5Dget_space(d.set.id()));
    std::vector<hsize_t> offset(d.dims.size(), 0), counts = d.dims;
    if (!d.dims.empty()) {
        offset[0] = start;
        counts[0] = count;
    }
    const H5Handle memorySpace(d.dims.empty() ? H5Screate(H5S_SCALAR) : H5Screate_simple(int(counts.size()), counts.data(), nullptr));
    if (!fileSpace.valid() || !memorySpace.valid()
        || (!d.dims.empty() && H5Sselect_hyperslab(fileSpace.id(), H5S_SELECT_SET, offset.data(), nullptr, counts.data(), nullptr) < 0)
        || H5Dread(d.set.id(), memoryType, memorySpace.id(), fileSpace.id(), transfer, into) < 0)
        throw H5Fault{d.path, QStringLiteral("cannot be read at sample %1").arg(start)};
}

// Reads whole numbers: a value that is no whole number in the 64-bit range
// (a fraction, NaN, 1e300, an unsigned 2^64 - 1) is refused, never clamped.
void readWhole(Access &a, const Dataset &d, hsize_t start, hsize_t count, std::int64_t *into, const char *what)
{
    a.notWhole = false;
    try {
        readSlab(d, start, count, H5T_NATIVE_INT64, into, a.wholeNumber.id());
    } catch (const H5Fault &) {
        if (!a.notWhole)
            throw;
        const QString sample = d.dims.size() > 1 ? QStringLiteral(" at sample %1").arg(start) : QString();
        throw H5Fault{d.path, QStringLiteral("holds %1 that is not a whole number within ±2^63%2").arg(QLatin1String(what), sample)};
    }
}

// The one number of an attribute: a scalar, or an array of one element.
std::optional<long double> numberAttribute(hid_t set, const char *name, const QByteArray &path)
{
    if (H5Aexists(set, name) <= 0)
        return std::nullopt;
    const H5Handle attribute(H5Aopen(set, name, H5P_DEFAULT));
    const H5Handle type(attribute.valid() ? H5Aget_type(attribute.id()) : H5I_INVALID_HID);
    const H5Handle space(attribute.valid() ? H5Aget_space(attribute.id()) : H5I_INVALID_HID);
    long double value = 0;
    if (!type.valid() || !space.valid() || !isNumber(type.id())
        || (H5Sget_simple_extent_type(space.id()) != H5S_SCALAR && H5Sget_simple_extent_npoints(space.id()) != 1)
        || H5Aread(attribute.id(), H5T_NATIVE_LDOUBLE, &value) < 0)
        throw H5Fault{path, QStringLiteral("has an attribute %1 that is not one number").arg(QLatin1String(name))};
    return value;
}

bool isWhole(long double v)
{
    return std::isfinite(v) && v == std::trunc(v) && v >= -0x1p63L && v < 0x1p63L;
}

herr_t collectName(hid_t, const char *name, const H5L_info_t *, void *data)
{
    static_cast<QList<QByteArray> *>(data)->append(QByteArray(name));
    return 0;
}

// One particle group's datasets.
struct Group
{
    QString name;
    Dataset value;
    hsize_t samples = 0; // none when it has no particles: nothing of it draws
    std::optional<Dataset> ids;
    bool idsPerSample = false;
    std::optional<std::int64_t> idFill;
    // The samples' steps or times, when the group has them.
    std::vector<std::int64_t> steps;
    std::vector<double> times;
    bool hasSteps = false, hasTimes = false;
    std::vector<std::int64_t> drawingSteps;
    // box/edges: one for every sample, or box/edges/value with one each.
    std::optional<Dataset> edges;
    bool edgesPerSample = false;
    std::array<double, 9> fixedEdges{};
};

// The edges of a box/edges dataset at a sample (fixed: the one box) as
// three rows: [D] is a rectangular box, [D][D] its edge vectors as rows.
std::array<double, 9> boxEdges(const Dataset &d, bool fixed, hsize_t sample, std::size_t dims)
{
    const bool matrix = d.dims.size() == (fixed ? 2u : 3u);
    std::vector<double> read(matrix ? dims * dims : dims);
    readSlab(d, fixed ? 0 : sample, fixed ? d.dims[0] : 1, H5T_NATIVE_DOUBLE, read.data());
    std::array<double, 9> edges{};
    for (std::size_t i = 0; i < dims; ++i) {
        for (std::size_t j = 0; j < dims; ++j)
            edges[3 * i + j] = matrix ? read[i * dims + j] : (i == j ? read[i] : 0.0);
    }
    for (const double v : edges) {
        if (!std::isfinite(v))
            throw H5Fault{d.path, QStringLiteral("holds an edge that is not a finite number")};
    }
    return edges;
}

// A group's box/edges in its D dimensions, after a sample axis
// (box/edges/value) when it changes.
void readBox(Access &a, hid_t file, const QByteArray &base, Group &g)
{
    const QByteArray fixedPath = base + "/box/edges", valuePath = fixedPath + "/value";
    const bool fixed = isDataset(a, file, fixedPath);
    if (!fixed && !isDataset(a, file, valuePath))
        return;
    Dataset d = openNumbers(a, file, fixed ? fixedPath : valuePath, false);
    const std::size_t dims = std::size_t(g.value.dims[2]), axes = d.dims.size() - (fixed ? 0 : 1);
    const bool fits = (axes == 1 || axes == 2) && d.dims.back() == dims && (axes == 1 || d.dims[d.dims.size() - 2] == dims)
                      && (fixed || d.dims[0] >= g.samples);
    if (!fits)
        throw H5Fault{d.path, fixed ? QStringLiteral("is not the box's edges in %1 dimensions").arg(dims)
                                    : QStringLiteral("is not the box's edges in %1 dimensions for each of %2 samples").arg(dims).arg(g.samples)};
    g.edgesPerSample = !fixed;
    if (fixed)
        g.fixedEdges = boxEdges(d, true, 0, dims);
    g.edges = std::move(d);
}

// Whether a step or time element holds an entry for each sample; else it
// is a fixed interval (a scalar).
bool onePerSample(const Dataset &d, hsize_t samples, const char *what)
{
    if (d.dims.size() > 1)
        throw H5Fault{d.path, QStringLiteral("is neither one %1 per sample nor a fixed interval").arg(QLatin1String(what))};
    if (!d.dims.empty() && d.dims[0] < samples)
        throw H5Fault{d.path, QStringLiteral("has %1 entries for %2 samples").arg(d.dims[0]).arg(samples)};
    return !d.dims.empty();
}

void readSteps(Access &a, hid_t file, const QByteArray &base, Group &g)
{
    const QByteArray stepPath = base + "/position/step", timePath = base + "/position/time";
    if (isDataset(a, file, stepPath)) {
        const Dataset d = openNumbers(a, file, stepPath, true);
        g.hasSteps = true;
        g.steps.resize(g.samples);
        if (onePerSample(d, g.samples, "step")) {
            if (g.samples > 0)
                readWhole(a, d, 0, g.samples, g.steps.data(), "a step");
        } else {
            // A fixed interval: sample i is offset + i * interval.
            std::int64_t interval = 0;
            readWhole(a, d, 0, 1, &interval, "a step");
            const long double offset = numberAttribute(d.set.id(), "offset", stepPath).value_or(0);
            if (!isWhole(offset))
                throw H5Fault{stepPath, QStringLiteral("has an offset that is not a whole number within ±2^63")};
            // The steps run from the offset to the last sample's, in 128 bits.
            const __int128 first = std::int64_t(offset);
            const __int128 last = first + __int128(interval) * __int128(g.samples > 0 ? g.samples - 1 : 0);
            if (last < std::numeric_limits<std::int64_t>::min() || last > std::numeric_limits<std::int64_t>::max())
                throw H5Fault{stepPath, QStringLiteral("gives steps beyond ±2^63")};
            for (hsize_t i = 0; i < g.samples; ++i)
                g.steps[i] = std::int64_t(first + __int128(i) * interval);
        }
        return;
    }
    if (!isDataset(a, file, timePath))
        return;
    const Dataset d = openNumbers(a, file, timePath, true);
    g.hasTimes = true;
    g.times.resize(g.samples);
    if (onePerSample(d, g.samples, "time")) {
        if (g.samples > 0)
            readSlab(d, 0, g.samples, H5T_NATIVE_DOUBLE, g.times.data());
    } else {
        double interval = 0;
        readSlab(d, 0, 1, H5T_NATIVE_DOUBLE, &interval);
        const double offset = double(numberAttribute(d.set.id(), "offset", timePath).value_or(0));
        for (hsize_t i = 0; i < g.samples; ++i)
            g.times[i] = offset + double(i) * interval;
    }
    for (const double t : g.times) {
        if (!std::isfinite(t))
            throw H5Fault{timePath, QStringLiteral("holds a time that is not a finite number")};
    }
}

// Every sample's drawing step: its step's place among all groups' steps.
template <typename T>
std::vector<T> commonAxis(std::vector<Group> &groups, std::vector<T> Group::*values)
{
    std::vector<T> axis;
    for (const Group &g : groups)
        axis.insert(axis.end(), (g.*values).begin(), (g.*values).end());
    std::sort(axis.begin(), axis.end());
    axis.erase(std::unique(axis.begin(), axis.end()), axis.end());
    for (Group &g : groups) {
        g.drawingSteps.resize(g.samples);
        for (hsize_t s = 0; s < g.samples; ++s)
            g.drawingSteps[s] = std::lower_bound(axis.begin(), axis.end(), (g.*values)[s]) - axis.begin();
    }
    return axis;
}

} // namespace

H5mdRowReader::H5mdRowReader(const StepSelection &selection, std::uint64_t memoryLimit)
    : m_selection(selection), m_memoryLimit(memoryLimit)
{
    // Faults are reported by the messages here, not printed by the library;
    // a file names the filters it needs, and none is loaded as a plugin.
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    H5PLset_loading_state(0);
}

H5mdRows H5mdRowReader::readFile(const QByteArray &path)
{
    H5mdRows rows;
    if (H5Fis_hdf5(path.constData()) <= 0) {
        rows.groups << QString();
        rows.fail(QString(), QStringLiteral("is not an HDF5 file"));
        return rows;
    }
    const H5Handle access(H5Pcreate(H5P_FILE_ACCESS));
    if (access.valid())
        H5Pset_fapl_sec2(access.id());
    const H5Handle file(H5Fopen(path.constData(), H5F_ACC_RDONLY, access.id()));
    if (!file.valid()) {
        rows.groups << QString();
        rows.fail(QString(), QStringLiteral("is damaged: the HDF5 library cannot open it"));
        return rows;
    }
    return read(file.id());
}

H5mdRows H5mdRowReader::read(hid_t file)
{
    H5mdRows rows;
    rows.columns << QStringLiteral("x=position/value") << QStringLiteral("y=position/value");
    Access a;
    a.links = H5Handle(H5Pcreate(H5P_DATASET_ACCESS));
    a.groups = H5Handle(H5Pcreate(H5P_GROUP_ACCESS));
    a.wholeNumber = H5Handle(H5Pcreate(H5P_DATASET_XFER));
    std::uint64_t kept = 0;
    try {
        if (!a.links.valid() || !a.groups.valid() || !a.wholeNumber.valid()
            || H5Pset_elink_cb(a.links.id(), refuseExternalLink, &a) < 0 || H5Pset_elink_cb(a.groups.id(), refuseExternalLink, &a) < 0
            || H5Pset_type_conv_cb(a.wholeNumber.id(), refuseInexact, &a) < 0)
            throw H5Fault{{}, QStringLiteral("cannot be read: the HDF5 library refuses its settings")};
        if (!exists(a, file, "/particles"))
            throw H5Fault{"/particles", QStringLiteral("is missing: this is no H5MD file")};
        QList<QByteArray> names;
        {
            const H5Handle particles(H5Gopen2(file, "/particles", a.groups.id()));
            refuseExternal(a, "/particles");
            if (!particles.valid())
                throw H5Fault{"/particles", QStringLiteral("is not a group")};
            hsize_t index = 0;
            H5Literate(particles.id(), H5_INDEX_NAME, H5_ITER_INC, &index, collectName, &names);
        }
        std::vector<Group> groups;
        for (const QByteArray &name : names) {
            const QByteArray base = "/particles/" + name;
            const QByteArray valuePath = base + "/position/value";
            if (!isDataset(a, file, valuePath))
                continue;
            Group g;
            g.name = QString::fromUtf8(name);
            g.value = openNumbers(a, file, valuePath, false);
            const auto &dims = g.value.dims;
            if (dims.size() != 3 || dims[2] < 2 || dims[2] > 3)
                throw H5Fault{valuePath, QStringLiteral("is not [step][particle][dimension] with 2 or 3 dimensions")};
            g.samples = dims[1] > 0 ? dims[0] : 0;
            for (const QByteArray &idPath : {base + "/id/value", base + "/id"}) {
                if (!isDataset(a, file, idPath))
                    continue;
                g.ids = openNumbers(a, file, idPath, false);
                const auto &idDims = g.ids->dims;
                g.idsPerSample = idPath.endsWith("/value");
                const bool fits = g.idsPerSample ? idDims.size() == 2 && idDims[0] >= dims[0] && idDims[1] == dims[1]
                                                 : idDims.size() == 1 && idDims[0] == dims[1];
                if (!fits)
                    throw H5Fault{idPath, QStringLiteral("does not match position/value's shape")};
                const H5Handle plist(H5Dget_create_plist(g.ids->set.id()));
                H5D_fill_value_t defined;
                std::int64_t fill = 0;
                if (plist.valid() && H5Pfill_value_defined(plist.id(), &defined) >= 0 && defined == H5D_FILL_VALUE_USER_DEFINED
                    && H5Pget_fill_value(plist.id(), H5T_NATIVE_INT64, &fill) >= 0)
                    g.idFill = fill;
                break;
            }
            readSteps(a, file, base, g);
            // A box that cannot be read stops the file only when it is to unwrap.
            try {
                readBox(a, file, base, g);
            } catch (const H5Fault &) {
                if (m_selection.unwrap)
                    throw;
                g.edges.reset();
            }
            rows.groups << g.name;
            groups.push_back(std::move(g));
        }
        if (groups.empty())
            throw H5Fault{"/particles", QStringLiteral("holds no group with position/value")};
        // z where a group's positions have it (a 2-D group's z reads as 0),
        // the particle's role first, as every other format tells them.
        if (std::any_of(groups.begin(), groups.end(), [](const Group &g) { return g.value.dims[2] == 3; }))
            rows.columns << QStringLiteral("z=position/value");
        rows.columns.prepend(groups.size() > 1 ? QStringLiteral("particle=group and id")
                             : groups[0].ids   ? QStringLiteral("particle=id")
                                               : QStringLiteral("particle=row"));

        // One step axis for all groups: by step, else by time, else (when
        // only some groups tell either) each sample's own place.
        const bool bySteps = std::all_of(groups.begin(), groups.end(), [](const Group &g) { return g.hasSteps; });
        const bool byTimes = !bySteps && std::all_of(groups.begin(), groups.end(), [](const Group &g) { return g.hasTimes; });
        std::vector<double> axisLabels;
        if (bySteps) {
            for (const std::int64_t step : commonAxis(groups, &Group::steps))
                axisLabels.push_back(double(step));
        } else if (byTimes) {
            axisLabels = commonAxis(groups, &Group::times);
        } else {
            for (Group &g : groups) {
                g.drawingSteps.resize(g.samples);
                for (hsize_t s = 0; s < g.samples; ++s)
                    g.drawingSteps[s] = std::int64_t(s);
            }
        }
        rows.labelName = bySteps ? QStringLiteral("step")
                         : byTimes ? QStringLiteral("time")
                         : groups[0].hasSteps ? QStringLiteral("step")
                         : groups[0].hasTimes ? QStringLiteral("time")
                                              : QString();
        if (!axisLabels.empty())
            rows.fileSteps = std::int64_t(axisLabels.size());
        for (const Group &g : groups) {
            for (const std::int64_t step : g.drawingSteps)
                rows.fileSteps = std::max(rows.fileSteps, step + 1);
        }
        const std::int64_t lastStep = m_selection.lastStep();
        for (std::size_t d = 0; d < axisLabels.size() && std::int64_t(d) <= lastStep; ++d) {
            if (m_selection.rowOf(std::int64_t(d)) >= 0)
                rows.labels.emplace_back(std::int64_t(d), axisLabels[d]);
        }

        // Progress: the samples passed of every group's.
        std::uint64_t samplesPassed = 0, samplesAll = 0;
        for (const Group &g : groups)
            samplesAll += g.samples;
        const auto tell = [&] {
            if (m_progress)
                m_progress(samplesPassed, samplesAll);
            ++samplesPassed;
        };
        for (std::size_t gi = 0; gi < groups.size(); ++gi) {
            Group &g = groups[gi];
            const hsize_t particles = g.value.dims[1], dims = g.value.dims[2];
            std::vector<std::int64_t> fixedIds;
            if (g.ids && !g.idsPerSample && particles > 0) {
                fixedIds.resize(particles);
                readWhole(a, *g.ids, 0, particles, fixedIds.data(), "an id");
            }
            std::vector<float> buffer(particles * dims);
            // Unwrapping by the box: the positions unrounded.
            const bool exact = m_selection.unwrap && g.edges;
            std::vector<double> precise(exact ? particles * dims : 0);
            if (exact && !rows.columns.contains(QStringLiteral("unwrapped by the minimum image")))
                rows.columns << QStringLiteral("unwrapped by the minimum image");
            // Plain points of the same particles, each once, at every sample
            // go as frames: one read per sample, no row records. They are
            // among the rows at once, to be kept up to a fault.
            H5mdRows::Frames plainFrames;
            bool plain = !exact && !g.idsPerSample;
            if (plain) {
                plainFrames.group = std::int32_t(gi);
                plainFrames.dims = std::uint32_t(dims);
                if (fixedIds.empty()) {
                    plainFrames.ids.resize(particles);
                    for (hsize_t p = 0; p < particles; ++p)
                        plainFrames.ids[p] = std::int64_t(p);
                } else {
                    std::vector<std::int64_t> sorted(fixedIds.begin(), fixedIds.end());
                    std::sort(sorted.begin(), sorted.end());
                    plain = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()
                            && (!g.idFill || !std::binary_search(sorted.begin(), sorted.end(), *g.idFill));
                    plainFrames.ids.assign(fixedIds.begin(), fixedIds.end());
                }
            }
            if (plain) {
                hsize_t samplesDrawn = 0;
                for (hsize_t s = 0; s < g.samples; ++s)
                    samplesDrawn += g.drawingSteps[s] <= lastStep && m_selection.rowOf(g.drawingSteps[s]) >= 0;
                if (samplesDrawn * particles * dims * sizeof(float) <= m_memoryLimit)
                    plainFrames.points.reserve(samplesDrawn * particles * dims);
                rows.frames.push_back(std::move(plainFrames));
            }
            H5mdRows::Frames &frames = plain ? rows.frames.back() : plainFrames;
            // What a sample drawn adds to the steps' lengths, times and labels.
            const auto drawn = [&](std::int64_t step, hsize_t s) {
                rows.lastDrawingStep = std::max(rows.lastDrawingStep, step);
                if (g.hasTimes)
                    rows.times.emplace_back(step, g.times[s]);
                if (!bySteps && !byTimes) {
                    const double label = g.hasSteps ? double(g.steps[s]) : g.hasTimes ? g.times[s] : std::numeric_limits<double>::quiet_NaN();
                    rows.labels.emplace_back(step, label);
                }
            };
            const auto box = [&](std::int64_t step, hsize_t s) {
                if (g.edges)
                    rows.boxes.push_back({std::int32_t(gi), step, g.edgesPerSample ? boxEdges(*g.edges, false, s, dims) : g.fixedEdges});
            };
            std::vector<std::int64_t> ids(particles);
            for (hsize_t s = 0; s < g.samples; ++s) {
                tell();
                const std::int64_t step = g.drawingSteps[s];
                if (step > lastStep) {
                    rows.stoppedAtLastStep = true;
                    continue;
                }
                const std::int64_t row = m_selection.rowOf(step);
                if (row < 0 && !g.idsPerSample) {
                    rows.lastDrawingStep = std::max(rows.lastDrawingStep, step);
                    continue;
                }
                kept += particles * (row < 0 ? sizeof(std::int64_t)
                                             : 2 * sizeof(std::int64_t) + 3 * sizeof(float) + (exact ? 3 * sizeof(long double) : 0));
                if (kept > m_memoryLimit)
                    throw H5Fault{g.value.path, QStringLiteral("needs more than the %1 bytes of memory this reading may take for the samples drawn (at sample %2)")
                                                    .arg(m_memoryLimit).arg(s)};
                if (plain) {
                    // The samples drawn that follow it are read with it, in
                    // one hyperslab up to a block's size, straight to where
                    // they go; a block that cannot be read whole is read a
                    // sample at a time, so that a sample that faults is not
                    // kept and those before it are, as their rows would be.
                    const std::uint64_t sampleKept = particles * (2 * sizeof(std::int64_t) + 3 * sizeof(float));
                    const std::size_t sampleValues = particles * dims;
                    hsize_t run = 1;
                    for (std::uint64_t runKept = kept; s + run < g.samples && (run + 1) * sampleValues * sizeof(float) <= BlockBytes; ++run) {
                        const std::int64_t next = g.drawingSteps[s + run];
                        if (next > lastStep || m_selection.rowOf(next) < 0 || runKept + sampleKept > m_memoryLimit)
                            break;
                        runKept += sampleKept;
                    }
                    const std::size_t at = frames.points.size();
                    frames.points.resize(at + run * sampleValues);
                    bool whole = run > 1;
                    if (whole) {
                        try {
                            readSlab(g.value, s, run, H5T_NATIVE_FLOAT, frames.points.data() + at);
                        } catch (const H5Fault &) {
                            whole = false;
                        }
                    }
                    for (hsize_t i = 0; i < run; ++i) {
                        const hsize_t sample = s + i;
                        const std::int64_t sampleStep = g.drawingSteps[sample];
                        if (i > 0) {
                            kept += sampleKept;
                            tell();
                        }
                        try {
                            if (!whole)
                                readSlab(g.value, sample, 1, H5T_NATIVE_FLOAT, frames.points.data() + at + i * sampleValues);
                            box(sampleStep, sample);
                        } catch (const H5Fault &) {
                            frames.points.resize(at + i * sampleValues);
                            throw;
                        }
                        frames.tableRows.push_back(m_selection.rowOf(sampleStep));
                        drawn(sampleStep, sample);
                    }
                    s += run - 1;
                    continue;
                }
                if (g.idsPerSample)
                    readWhole(a, *g.ids, s, 1, ids.data(), "an id");
                else if (!fixedIds.empty())
                    ids = fixedIds;
                else
                    for (hsize_t p = 0; p < particles; ++p)
                        ids[p] = std::int64_t(p);
                RowChunk chunk;
                chunk.group = int(gi);
                if (row < 0) {
                    for (const std::int64_t id : ids)
                        if (!g.idFill || id != *g.idFill)
                            chunk.seenIds.push_back(id);
                    rows.chunks.push_back(std::move(chunk));
                    rows.lastDrawingStep = std::max(rows.lastDrawingStep, step);
                    continue;
                }
                if (exact) {
                    readSlab(g.value, s, 1, H5T_NATIVE_DOUBLE, precise.data());
                    for (std::size_t i = 0; i < precise.size(); ++i)
                        buffer[i] = float(precise[i]);
                } else {
                    readSlab(g.value, s, 1, H5T_NATIVE_FLOAT, buffer.data());
                }
                box(step, s);
                chunk.ids.reserve(particles);
                chunk.tableRows.reserve(particles);
                chunk.xyz.reserve(3 * particles);
                for (hsize_t p = 0; p < particles; ++p) {
                    if (g.idFill && ids[p] == *g.idFill)
                        continue;
                    chunk.ids.push_back(ids[p]);
                    chunk.tableRows.push_back(row);
                    const float *point = buffer.data() + p * dims;
                    chunk.xyz.insert(chunk.xyz.end(), {point[0], point[1], dims == 3 ? point[2] : 0.0f});
                    if (exact) {
                        const double *w = precise.data() + p * dims;
                        chunk.exact.insert(chunk.exact.end(), {w[0], w[1], dims == 3 ? w[2] : 0.0L});
                    }
                }
                rows.chunks.push_back(std::move(chunk));
                drawn(step, s);
            }
            // A particle that appears only later still has its entry; the
            // fill value is none.
            if (!fixedIds.empty()) {
                RowChunk chunk;
                chunk.group = int(gi);
                for (const std::int64_t id : fixedIds)
                    if (!g.idFill || id != *g.idFill)
                        chunk.seenIds.push_back(id);
                rows.chunks.push_back(std::move(chunk));
            }
        }
    } catch (const H5Fault &f) {
        rows.fail(f.path.isEmpty() ? QString() : dataset(f.path), f.reason);
    }
    if (rows.groups.isEmpty())
        rows.groups << QString();
    return rows;
}
