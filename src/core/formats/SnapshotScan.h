#pragma once

#include "ParticleTables.h"
#include "PeriodicCell.h"
#include "RowParser.h"
#include "SnapshotBox.h"
#include "TableBuilder.h"

#include <memory>
#include <optional>
#include <vector>

class TextBlocks;

// The reading of formats made of snapshots (a few lines that describe one,
// then one row per particle): blocks of text are scanned line by line, the
// rows of each block parsed on every core, and each complete snapshot goes
// to the tables. Reading stops once the last requested snapshot is
// complete and the next one begins. A subclass reads the lines around the rows.
class SnapshotScan
{
public:
    SnapshotScan(const StepSelection &selection, QString name, QString format);
    virtual ~SnapshotScan();

    // Throws FormatError, with the complete snapshots before the fault.
    std::shared_ptr<ParticleTables> run(TextBlocks &blocks);

protected:
    // Thrown by line(): the reason, at the line being read.
    struct Fault
    {
        QString reason;
    };

    // How a snapshot's coordinates become points. Coordinates read in
    // extended precision (RowParser's ScaledX..Z) are unscaled with the box
    // when scaled, unwrapped by it with the rows' image flags when images,
    // and rounded once. The cell is the snapshot's periodic box; with
    // minimumImage it unwraps the snapshot by the minimum image from the one
    // before (when the selection asks to unwrap).
    struct Placement
    {
        std::optional<SnapshotBox> box;
        bool precise = false;
        bool scaled = false;
        bool images = false;
        std::optional<PeriodicCell> cell;
        bool minimumImage = false;
    };

    // A line outside the rows.
    virtual void line(const char *s) = 0;
    // Why the data cannot end where it does, outside a snapshot's rows;
    // empty when it can.
    virtual QString endedInside() const = 0;

    // The columns, once known: the tables are laid out for them.
    // Extras named among wordColumns hold names (RowParser::Role::Word);
    // categories names the columns of names, read or not.
    void setColumns(const QStringList &recognised, const QStringList &extraNames,
                    const QStringList &wordColumns = {}, const QStringList &categories = {});
    const QStringList &extraNames() const { return m_summary.extraColumns; }

    void beginSnapshot(double label);
    // The current snapshot's own time, where the file tells one.
    void setCurrentTime(double time);
    // What the snapshots' labels are in the file ("TIMESTEP", "Time").
    void nameLabels(const QString &name) { m_summary.stepLabelName = name; }
    bool inSnapshot() const { return m_current != nullptr; }
    void setCurrentLabel(double label);
    // The file's unit style, for the summary.
    void setUnits(const QString &units) { m_summary.units = units; }
    // The current snapshot's count rows follow, parsed by parser; rows of a
    // snapshot that is not requested are parsed by idParser (ids only).
    // Without ids, a particle is its row's place. A box turns scaled
    // coordinates into points.
    void startRows(std::int64_t count, std::shared_ptr<const RowParser> parser,
                   std::shared_ptr<const RowParser> idParser, bool idsByPlace,
                   const std::optional<SnapshotBox> &box);
    void startRows(std::int64_t count, std::shared_ptr<const RowParser> parser,
                   std::shared_ptr<const RowParser> idParser, bool idsByPlace, const Placement &placement);
    // Whether coordinates are kept exact for unwrapping by the minimum image.
    bool unwrapping() const { return m_selection.unwrap; }
    // Whether columns of names are read (else skipped, only named).
    bool readsCategories() const { return m_selection.categories; }

    static QByteArray lineText(const char *s);

private:
    struct Snapshot;
    struct RowJob;

    void scanBlock(const char *s, const char *end);
    void finishSnapshot();
    static void parseJob(RowJob &job);
    void parseJobs();

    StepSelection m_selection;
    QString m_name;
    ReadSummary m_summary;
    std::int64_t m_line = 1;
    std::int64_t m_snapshots = 0;
    bool m_inRows = false;
    bool m_pastLast = false; // the last requested snapshot is complete
    bool m_stopped = false;
    std::unique_ptr<Snapshot> m_current;
    std::vector<RowJob> m_jobs;
    std::vector<std::unique_ptr<Snapshot>> m_done;
    std::optional<TableBuilder> m_builder;
    std::int64_t m_lastComplete = -1;
    // The rows of every snapshot, and how many belong to complete ones.
    RowChunk m_rows;
    std::size_t m_keptRows = 0;
    std::size_t m_keptSeen = 0;
};
