#pragma once

#include "H5mdRows.h"
#include "StepSelection.h"

#include <hdf5.h>

#include <QByteArray>

#include <cstdint>
#include <functional>

// The HDF5 side of the H5MD reader: every group under /particles with
// position/value [sample][particle][dimension] (2 or 3 dimensions), its
// ids (id/value [sample][particle], or id [particle]; a row whose id is the
// dataset's fill value holds none) and its samples' steps (position/step,
// else position/time). The samples of all groups lie on one step axis: the
// drawing step of a sample is the place of its step among the steps of
// every group, or of its time among their times when no group has steps
// (the sample's own place when only some have).
//
// Nothing is read before its type, rank and size are checked, nothing is
// allocated beyond what the file's stored bytes can hold, and nothing
// outside the file is read: external links, external raw storage, virtual
// datasets and filter plugins are refused. The library itself is trusted
// with nothing more: this runs in a process of its own (H5mdReader).
class H5mdRowReader
{
public:
    // memoryLimit bounds the bytes of rows kept.
    H5mdRowReader(const StepSelection &selection, std::uint64_t memoryLimit);

    // Told, before each sample is read, the samples passed of all.
    void setProgress(std::function<void(std::uint64_t passed, std::uint64_t all)> progress) { m_progress = std::move(progress); }

    // The file at path (a regular file).
    H5mdRows readFile(const QByteArray &path);
    // An open HDF5 file (an image in memory, for one).
    H5mdRows read(hid_t file);

private:
    StepSelection m_selection;
    std::uint64_t m_memoryLimit;
    std::function<void(std::uint64_t, std::uint64_t)> m_progress;
};
