#include "H5mdReader.h"

#include "FormatError.h"
#include "H5Handle.h"
#include "Hdf5Lock.h"
#include "TableBuilder.h"

#include <QFile>

#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

namespace {

struct H5Fault
{
    QString where;
    QString reason;
};

bool exists(hid_t location, const QByteArray &path)
{
    // Every link on the way must exist before the next is asked about.
    QByteArray prefix;
    for (const QByteArray &part : path.split('/')) {
        if (part.isEmpty())
            continue;
        prefix += '/' + part;
        const QByteArray relative = path.startsWith('/') ? prefix : prefix.mid(1);
        if (H5Lexists(location, relative.constData(), H5P_DEFAULT) <= 0)
            return false;
    }
    return true;
}

bool isDataset(hid_t location, const QByteArray &path)
{
    if (!exists(location, path))
        return false;
    H5O_info_t info;
    return H5Oget_info_by_name2(location, path.constData(), &info, H5O_INFO_BASIC, H5P_DEFAULT) >= 0
           && info.type == H5O_TYPE_DATASET;
}

H5Handle openDataset(hid_t file, const QByteArray &path)
{
    H5Handle set(H5Dopen2(file, path.constData(), H5P_DEFAULT));
    if (!set.valid())
        throw H5Fault{QString::fromUtf8(path), QStringLiteral("cannot be opened")};
    return set;
}

std::vector<hsize_t> dimensions(const H5Handle &set, const QByteArray &path)
{
    const H5Handle space(H5Dget_space(set.id()));
    const int rank = space.valid() ? H5Sget_simple_extent_ndims(space.id()) : -1;
    if (rank < 0)
        throw H5Fault{QString::fromUtf8(path), QStringLiteral("has no readable shape")};
    std::vector<hsize_t> dims(static_cast<std::size_t>(rank));
    H5Sget_simple_extent_dims(space.id(), dims.data(), nullptr);
    return dims;
}

// Reads [start..start+count) of the first axis of a dataset whose other axes
// are read whole, converted to the memory type.
void readSlab(const H5Handle &set, const QByteArray &path, const std::vector<hsize_t> &dims, hsize_t start,
              hsize_t count, hid_t memoryType, void *into)
{
    const H5Handle fileSpace(H5Dget_space(set.id()));
    std::vector<hsize_t> offset(dims.size(), 0), counts = dims;
    if (!dims.empty()) {
        offset[0] = start;
        counts[0] = count;
    }
    const H5Handle memorySpace(H5Screate_simple(int(counts.size()), counts.data(), nullptr));
    if (!fileSpace.valid() || !memorySpace.valid()
        || (!dims.empty() && H5Sselect_hyperslab(fileSpace.id(), H5S_SELECT_SET, offset.data(), nullptr, counts.data(), nullptr) < 0)
        || H5Dread(set.id(), memoryType, memorySpace.id(), fileSpace.id(), H5P_DEFAULT, into) < 0)
        throw H5Fault{QString::fromUtf8(path), QStringLiteral("cannot be read at sample %1").arg(start)};
}

herr_t collectName(hid_t, const char *name, const H5L_info_t *, void *data)
{
    static_cast<QStringList *>(data)->append(QString::fromUtf8(name));
    return 0;
}

// One particle group's datasets.
struct Group
{
    QString name;
    QByteArray valuePath;
    H5Handle value;
    std::vector<hsize_t> dims; // samples, particles, dimensions
    std::vector<double> labels;
    H5Handle ids;
    QByteArray idPath;
    std::vector<hsize_t> idDims;
    bool idsPerSample = false;
    std::optional<std::int64_t> idFill;
};

std::vector<double> sampleLabels(hid_t file, const QByteArray &base, hsize_t samples)
{
    std::vector<double> labels(samples, std::numeric_limits<double>::quiet_NaN());
    for (const char *element : {"step", "time"}) {
        const QByteArray path = base + "/position/" + element;
        if (!isDataset(file, path))
            continue;
        const H5Handle set = openDataset(file, path);
        const auto dims = dimensions(set, path);
        if (dims.size() == 1) {
            if (dims[0] < samples)
                throw H5Fault{QString::fromUtf8(path), QStringLiteral("has %1 entries for %2 samples").arg(dims[0]).arg(samples)};
            readSlab(set, path, dims, 0, samples, H5T_NATIVE_DOUBLE, labels.data());
        } else if (dims.empty()) {
            // A fixed interval: sample i is offset + i * interval.
            double interval = 0;
            readSlab(set, path, dims, 0, 1, H5T_NATIVE_DOUBLE, &interval);
            double offset = 0;
            if (H5Aexists(set.id(), "offset") > 0) {
                const H5Handle attribute(H5Aopen(set.id(), "offset", H5P_DEFAULT));
                if (attribute.valid())
                    H5Aread(attribute.id(), H5T_NATIVE_DOUBLE, &offset);
            }
            for (hsize_t i = 0; i < samples; ++i)
                labels[i] = offset + double(i) * interval;
        }
        return labels;
    }
    return labels;
}

} // namespace

H5mdReader::H5mdReader(const StepSelection &selection)
    : m_selection(selection)
{
}

std::shared_ptr<ParticleTables> H5mdReader::read(const QString &fileName)
{
    const std::lock_guard lock(hdf5Lock());
    // Faults are reported by the messages here, not printed by the library.
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    const QByteArray encoded = QFile::encodeName(fileName);
    ReadSummary summary;
    summary.format = QStringLiteral("H5MD");
    summary.columns << QStringLiteral("x=position/value") << QStringLiteral("y=position/value");

    std::optional<TableBuilder> builder;
    std::int64_t lastDrawingStep = -1;
    std::optional<H5Fault> fault;
    QStringList groupNames;
    try {
        if (encoded.isEmpty() || encoded.contains('\0') || !QFile::exists(fileName))
            throw H5Fault{QString(), QStringLiteral("cannot be opened")};
        if (H5Fis_hdf5(encoded.constData()) <= 0)
            throw H5Fault{QString(), QStringLiteral("is not an HDF5 file")};
        const H5Handle file(H5Fopen(encoded.constData(), H5F_ACC_RDONLY, H5P_DEFAULT));
        if (!file.valid())
            throw H5Fault{QString(), QStringLiteral("cannot be opened")};
        if (!exists(file.id(), "/particles"))
            throw H5Fault{QStringLiteral("/particles"), QStringLiteral("is missing: this is no H5MD file")};
        QStringList names;
        {
            const H5Handle particles(H5Gopen2(file.id(), "/particles", H5P_DEFAULT));
            if (!particles.valid())
                throw H5Fault{QStringLiteral("/particles"), QStringLiteral("is not a group")};
            hsize_t index = 0;
            H5Literate(particles.id(), H5_INDEX_NAME, H5_ITER_INC, &index, collectName, &names);
        }
        std::vector<Group> groups;
        for (const QString &name : names) {
            const QByteArray base = "/particles/" + name.toUtf8();
            Group g;
            g.name = name;
            g.valuePath = base + "/position/value";
            if (!isDataset(file.id(), g.valuePath))
                continue;
            g.value = openDataset(file.id(), g.valuePath);
            g.dims = dimensions(g.value, g.valuePath);
            if (g.dims.size() != 3 || g.dims[2] < 2 || g.dims[2] > 3)
                throw H5Fault{QString::fromUtf8(g.valuePath), QStringLiteral("is not [step][particle][dimension] with 2 or 3 dimensions")};
            g.labels = sampleLabels(file.id(), base, g.dims[0]);
            for (const QByteArray &idPath : {base + "/id/value", base + "/id"}) {
                if (!isDataset(file.id(), idPath))
                    continue;
                g.ids = openDataset(file.id(), idPath);
                g.idPath = idPath;
                g.idDims = dimensions(g.ids, idPath);
                g.idsPerSample = idPath.endsWith("/value");
                const bool fits = g.idsPerSample ? g.idDims.size() == 2 && g.idDims[0] >= g.dims[0] && g.idDims[1] == g.dims[1]
                                                 : g.idDims.size() == 1 && g.idDims[0] == g.dims[1];
                if (!fits)
                    throw H5Fault{QString::fromUtf8(idPath), QStringLiteral("does not match position/value's shape")};
                const H5Handle plist(H5Dget_create_plist(g.ids.id()));
                H5D_fill_value_t defined;
                std::int64_t fill = 0;
                if (plist.valid() && H5Pfill_value_defined(plist.id(), &defined) >= 0 && defined == H5D_FILL_VALUE_USER_DEFINED
                    && H5Pget_fill_value(plist.id(), H5T_NATIVE_INT64, &fill) >= 0)
                    g.idFill = fill;
                break;
            }
            groupNames << name;
            groups.push_back(std::move(g));
        }
        if (groups.empty())
            throw H5Fault{QStringLiteral("/particles"), QStringLiteral("holds no group with position/value")};
        if (groups.size() > 1)
            summary.columns << QStringLiteral("particle=group and id");
        else
            summary.columns.prepend(groups[0].ids.valid() ? QStringLiteral("particle=id") : QStringLiteral("particle=row"));
        builder.emplace(m_selection, QStringList(), groupNames);

        for (std::size_t gi = 0; gi < groups.size(); ++gi) {
            Group &g = groups[gi];
            const hsize_t samples = g.dims[0], particles = g.dims[1], dims = g.dims[2];
            std::vector<std::int64_t> fixedIds;
            if (g.ids.valid() && !g.idsPerSample) {
                fixedIds.resize(particles);
                readSlab(g.ids, g.idPath, g.idDims, 0, particles, H5T_NATIVE_INT64, fixedIds.data());
            }
            std::vector<float> buffer(particles * dims);
            std::vector<std::int64_t> ids(particles);
            const hsize_t lastSample = std::min<hsize_t>(samples, hsize_t(std::max<std::int64_t>(m_selection.lastStep() + 1, 0)));
            if (lastSample < samples)
                summary.stop = ReadSummary::Stop::LastRequestedStep;
            for (hsize_t s = 0; s < lastSample; ++s) {
                const std::int64_t row = m_selection.rowOf(std::int64_t(s));
                if (row < 0 && !g.idsPerSample)
                    continue;
                if (g.idsPerSample)
                    readSlab(g.ids, g.idPath, g.idDims, s, 1, H5T_NATIVE_INT64, ids.data());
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
                    builder->add(std::move(chunk));
                    continue;
                }
                readSlab(g.value, g.valuePath, g.dims, s, 1, H5T_NATIVE_FLOAT, buffer.data());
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
                }
                builder->add(std::move(chunk));
                builder->setStepLabel(std::int64_t(s), g.labels[s]);
                lastDrawingStep = std::max(lastDrawingStep, std::int64_t(s));
            }
            // A particle that appears only later still has its entry.
            if (!fixedIds.empty()) {
                RowChunk chunk;
                chunk.group = int(gi);
                chunk.seenIds.assign(fixedIds.begin(), fixedIds.end());
                builder->add(std::move(chunk));
            }
            lastDrawingStep = std::max(lastDrawingStep, std::int64_t(lastSample) - 1);
        }
    } catch (const H5Fault &f) {
        fault = f;
    }
    if (!builder)
        builder.emplace(m_selection, QStringList(), groupNames.isEmpty() ? QStringList{QString()} : groupNames);
    if (fault) {
        summary.stop = ReadSummary::Stop::Error;
        summary.stopWhere = fault->where.isEmpty() ? QString() : QStringLiteral("dataset %1").arg(fault->where);
        summary.stopReason = fault->reason;
    }
    QString duplicate;
    auto tables = builder->finish(lastDrawingStep, summary, &duplicate);
    if (fault) {
        const QString where = fault->where.isEmpty() ? QString() : QStringLiteral("dataset %1 ").arg(fault->where);
        throw FormatError(QStringLiteral("%1: %2%3").arg(fileName, where, fault->reason), tables);
    }
    if (!duplicate.isEmpty()) {
        tables->summary().stop = ReadSummary::Stop::Error;
        tables->summary().stopReason = duplicate;
        throw FormatError(QStringLiteral("%1: %2").arg(fileName, duplicate), tables);
    }
    return tables;
}
