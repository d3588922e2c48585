#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// A file that appears under its name only when complete: it is written as a
// temporary file in the same folder and renamed over the name. Creating one
// checks that the name can be written and opens the temporary file; commit
// writes and renames it. Either throws VelliskError "Cannot create file
// <name>"; a file never committed leaves nothing behind.
//
// A name that is a symbolic link stands for the file it points to: that file
// is replaced and the link stays. Where the folder takes no new file but the
// existing file may be written, no temporary file can be made; the file's
// contents are then replaced in place.
class SafeFile
{
public:
    // A name found writable, and whether a file there is being replaced.
    struct Target
    {
        QString fileName;
        QByteArray path;   // with symbolic links followed
        QByteArray folder; // with its closing '/', or empty for the current folder
        bool replacing = false;
        bool inPlace = false; // the folder takes no new file
        unsigned mode = 0;    // the replaced file's permissions
    };

    explicit SafeFile(const QString &fileName);
    // For a target check() gave, not looked at again.
    explicit SafeFile(const Target &target);
    ~SafeFile();
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    const QString &fileName() const { return m_fileName; }
    void commit(const char *data, std::size_t size);

    // For a writer that fills the temporary file through its own handle:
    // where it is, and the rename once that writer has closed it.
    const QByteArray &temporaryPath() const { return m_temporary; }
    void commit();

    // What creating one checks first, without creating anything: throws when
    // the name's folder is missing or not writable, when the name is a
    // folder, or when a file of that name could not be opened for writing.
    static Target check(const QString &fileName);

private:
    static Target targetOf(const QString &fileName);
    static QByteArray followLinks(const QString &fileName, QByteArray path);
    [[noreturn]] static void fail(const QString &fileName);
    void openInPlace();

    QString m_fileName;
    QByteArray m_target;
    QByteArray m_temporary;
    bool m_inPlace = false;
    int m_fd = -1;
    int m_cleanupSlot = -1; // removed on an interrupt while it exists
};
