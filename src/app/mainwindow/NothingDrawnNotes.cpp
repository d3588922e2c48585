/*
 * Keeps a worded reason for each file whose drawing showed nothing, by entry id for files in the
 * list and by file name for the others. take() merges a drawing's outcome into both maps, then
 * rebuilds the status line and has the model announce the new reasons; clear() empties them and
 * does the same. The model asks for a reason by id through the callback set in the constructor.
 */
#include "NothingDrawnNotes.h"

#include "ErrorReport.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "PictureToolBar.h"

#include <QFileInfo>

namespace {

// The status line's tooltip names at most this many files.
constexpr int NamedInTooltip = 20;

} // namespace

NothingDrawnNotes::NothingDrawnNotes(FileListView *list, PictureToolBar *bar, QObject *parent)
    : QObject(parent), m_list(list), m_bar(bar)
{
    m_list->entries()->setReason([this](std::uint64_t entryId) { return reasonOf(entryId); });
    // Entries taken off the list are no longer counted.
    ErrorReport::connect(m_list->entries(), &QAbstractItemModel::rowsRemoved, this, [this] { showSummary(); });
    // A model reset sends no rowsRemoved, so it needs its own connection.
    ErrorReport::connect(m_list->entries(), &QAbstractItemModel::modelReset, this, [this] { showSummary(); });
}

NothingDrawnNotes::~NothingDrawnNotes()
{
    if (m_list)
        m_list->entries()->setReason(nullptr);
}

QString NothingDrawnNotes::describe(const NothingDrawnReason &reason)
{
    using Kind = NothingDrawnReason::Kind;
    switch (reason.kind()) {
    case Kind::Missing:
        return tr("文件不存在");
    case Kind::NoPoints:
        // Why reading stopped, in the words of "vellisk --check".
        return tr("没有读到点：%1").arg(reason.whyNoPoints());
    case Kind::AllOutside:
        break;
    }
    // tr() fills in %n first; the single arg() call then replaces %1 to %6 in one pass, so a
    // percent sign in an axis name is not taken for a placeholder.
    return tr("%n 个点都在范围之外：数据的 %5 从 %1 到 %2，%6 从 %3 到 %4；试试“适合”", nullptr, reason.points())
        .arg(NothingDrawnReason::number(reason.xMin()), NothingDrawnReason::number(reason.xMax()),
             NothingDrawnReason::number(reason.yMin()), NothingDrawnReason::number(reason.yMax()),
             reason.horizontalName(), reason.verticalName());
}

void NothingDrawnNotes::take(const std::vector<DrawnFile> &files)
{
    for (const DrawnFile &file : files) {
        // Id 0 stands for a file without a list entry. Files not in this batch keep their earlier
        // notes, and one that now drew something loses its note.
        if (file.entryId != 0) {
            if (file.nothingDrawn)
                m_entries[file.entryId] = {file.fileName, describe(*file.nothingDrawn)};
            else
                m_entries.erase(file.entryId);
        } else if (file.nothingDrawn) {
            m_dropped[file.fileName] = {file.fileName, describe(*file.nothingDrawn)};
        } else {
            m_dropped.erase(file.fileName);
        }
    }
    showSummary();
    m_list->entries()->reasonsChanged();
}

void NothingDrawnNotes::clear()
{
    if (m_entries.empty() && m_dropped.empty())
        return;
    m_entries.clear();
    m_dropped.clear();
    showSummary();
    m_list->entries()->reasonsChanged();
}

QString NothingDrawnNotes::reasonOf(std::uint64_t entryId) const
{
    const auto it = m_entries.find(entryId);
    return it == m_entries.end() ? QString() : it->second.reason;
}

void NothingDrawnNotes::showSummary()
{
    // Entries removed from the list since are left out, in the list's order.
    std::vector<const Note *> notes;
    // Removing an entry does not erase its note from the map, so walking the list is what keeps it
    // out of the count.
    if (!m_entries.empty()) {
        for (int p = 0; p < m_list->entryCount(); ++p) {
            if (const auto it = m_entries.find(m_list->idAt(p)); it != m_entries.end())
                notes.push_back(&it->second);
        }
    }
    for (const auto &[name, note] : m_dropped)
        notes.push_back(&note);
    if (notes.empty()) {
        m_bar->showNote(QString(), QString());
        return;
    }
    QStringList named;
    for (const Note *note : notes) {
        // With 23 notes, 20 are named and a last line counts the other 3; the status line still
        // says 23.
        if (named.size() == NamedInTooltip) {
            named.append(tr("……还有 %n 个", nullptr, int(notes.size()) - NamedInTooltip));
            break;
        }
        named.append(tr("%1：%2").arg(QFileInfo(note->fileName).fileName(), note->reason));
    }
    m_bar->showNote(tr("%n 个文件没有画出点", nullptr, int(notes.size())), named.join(QLatin1Char('\n')));
}
