#pragma once

#include "DrawnFile.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

class FileListView;
class PictureToolBar;

// What the drawings since the picture was last reset left to say of the
// files they drew nothing of: each such list entry greyed, with the reason
// as its tooltip, and one line on the picture window's status line ("3 个文件
// 没有画出点") that names them on hover. A file drawn again takes its new
// outcome; a file dropped on the picture has no entry and is named on the
// status line only.
class NothingDrawnNotes : public QObject
{
    Q_OBJECT
public:
    NothingDrawnNotes(FileListView *list, PictureToolBar *bar, QObject *parent);
    ~NothingDrawnNotes() override;

    // The outcome of one drawing.
    void take(const std::vector<DrawnFile> &files);
    // The picture was reset: nothing is left to say.
    void clear();

    // Why the entry drew nothing, or empty.
    QString reasonOf(std::uint64_t entryId) const;
    // A reason in the windows' language.
    static QString describe(const NothingDrawnReason &reason);

private:
    struct Note
    {
        QString fileName;
        QString reason;
    };
    void showSummary();

    QPointer<FileListView> m_list;
    PictureToolBar *m_bar;
    std::map<std::uint64_t, Note> m_entries;
    std::map<QString, Note> m_dropped; // by file name
};
