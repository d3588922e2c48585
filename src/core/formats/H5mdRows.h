#pragma once

#include "ParticleTables.h"
#include "RowChunk.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// What the HDF5 reading of an H5MD file found: the rows of its groups, the
// steps' labels, and where and why it stopped. The reader process writes it
// to a file descriptor; the program reads it back, trusting none of it, and
// builds the tables from it.
struct H5mdRows
{
    QStringList groups;  // the particle groups, in the file's order
    QStringList columns; // the roles recognised, for the summary
    std::vector<RowChunk> chunks;
    // A group's plain points at whole samples: the same particles (ids,
    // each once) at every sample, their dims values each in the file's
    // order, no row records. The reader process fills points; the program
    // reads them where they lie in the answer (at), never copied to rows.
    struct Frames
    {
        std::int32_t group = 0;
        std::uint32_t dims = 3;
        LargeColumn<std::int64_t> ids;
        std::vector<std::int64_t> tableRows; // one for each sample
        LargeColumn<float> points;           // the reader process's
        const char *at = nullptr;            // the program's: tableRows.size() * ids.size() * dims floats
    };
    std::vector<Frames> frames;
    std::vector<std::pair<std::int64_t, double>> labels; // drawing step, label
    // A group's box/edges at a drawing step: its edge vectors as rows.
    struct Box
    {
        std::int32_t group = 0;
        std::int64_t drawingStep = 0;
        std::array<double, 9> edges{};
    };
    std::vector<Box> boxes;
    std::vector<std::pair<std::int64_t, double>> times;  // drawing step, the sample's own time
    QString labelName;                                   // "step" or "time", empty for none
    std::int64_t lastDrawingStep = -1;
    std::int64_t fileSteps = 0; // the drawing steps the file holds, read or not
    bool stoppedAtLastStep = false;
    bool faulty = false;
    QString faultWhere; // "dataset /particles/all/id/value", or empty
    QString faultReason;

    // Writes everything to fd; false when a write fails.
    bool writeTo(int fd) const;
    // What writeTo wrote, or nothing when the bytes are not such a record
    // (a chunk of another group, of unequal columns, cut short...). The
    // frames' points stay in data, which must outlive tables().
    static std::optional<H5mdRows> read(const char *data, std::size_t size);

    // The tables of fileName built from the rows. Throws FormatError (with
    // the rows before a fault) for a fault, two rows of a particle at one
    // step, or tables larger than this machine's memory.
    std::shared_ptr<ParticleTables> tables(const QString &fileName, const StepSelection &selection) &&;

    void fail(QString where, QString reason)
    {
        faulty = true;
        faultWhere = std::move(where);
        faultReason = std::move(reason);
    }
};
