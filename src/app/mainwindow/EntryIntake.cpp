#include "EntryIntake.h"

#include "BoxOwner.h"
#include "ColumnDialog.h"
#include "ColumnError.h"
#include "ErrorReport.h"
#include "FilePaths.h"
#include "OffThread.h"
#include "ParticleEntry.h"
#include "ParticleFormats.h"
#include "ParticleStore.h"
#include "VelliskError.h"

#include <QApplication>
#include <QFileInfo>

namespace {

// A wait cursor while a large file is read.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

EntryIntake::EntryIntake(QWidget *parent, EventWait &wait) : m_parent(parent), m_wait(wait) {}

QStringList EntryIntake::entriesOf(const QStringList &names, const PointSelection &selection) const
{
    QStringList entries;
    for (const QString &name : names) {
        if (FilePaths::IsDataFileName(name))
            entries.append(name);
        else if (ParticleFormats::isParticleFile(name))
            entries.append(particlesOf(QFileInfo(name).absoluteFilePath(), selection));
    }
    return entries;
}

QStringList EntryIntake::particlesOf(const QString &fileName, const PointSelection &selection) const
{
    for (;;) {
        try {
            ParticleStore::Loaded loaded;
            {
                const BusyCursor busy;
                const StepSelection steps = ParticleStore::stepsOf(selection);
                loaded = offThread(m_wait, [&] { return ParticleStore::load(fileName, steps); });
            }
            if (!loaded.error.isEmpty())
                ErrorReport::show(loaded.error);
            return ParticleEntry::allOf(fileName, *loaded.tables);
        } catch (const ColumnError &e) {
            ColumnDialog dialog(m_parent, fileName, e.headerNames(), ParticleStore::columnsOf(fileName));
            BoxOwner::keepAbove(dialog);
            if (dialog.exec() != QDialog::Accepted)
                return {};
            ParticleStore::setColumns(fileName, dialog.choice());
        } catch (const VelliskError &e) {
            ErrorReport::show(e.message());
            return {};
        }
    }
}
