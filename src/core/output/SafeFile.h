#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// A file that appears under its name only when complete: it is written as a
// temporary file in the same folder and then takes the name. Creating one
// checks that the name can be written and opens the temporary file; commit
// writes and names it. Either throws VelliskError "Cannot create file
// <name>"; a file never committed leaves nothing behind.
//
// Where the file system allows it the temporary file has no name at all
// (O_TMPFILE) until it is linked in complete, so that even a process killed
// outright leaves nothing. Elsewhere it is named ".vellisk-*.tmp" and
// registered with InterruptCleanup while it exists.
//
// A name that is a symbolic link stands for the file it points to: that file
// is replaced and the link stays. A link is followed only where the kernel
// would follow it (protected_symlinks): in a sticky folder everyone may
// write, only a link of this user's or of the folder's owner. Where the folder takes no new file but the
// existing file may be written, no temporary file can be made; the file's
// contents are then replaced in place, once room for all of the new
// contents is reserved: a full disk fails before the old contents change.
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

    // For a writer that opens the temporary file by a name of its own: a
    // path that opens it ("/proc/self/fd/N" for a file without a name),
    // and the naming once that writer has closed it. Where the file is
    // replaced in place, the writer writes a file without a name in the
    // temporary folder, whose contents commit() then puts in place, with
    // room reserved first as for bytes given at once.
    const QByteArray &writingPath();
    void commit();

    // What creating one checks first, without creating anything: throws when
    // the name's folder is missing or not writable, when the name is a
    // folder, or when a file of that name could not be opened for writing.
    static Target check(const QString &fileName);

private:
    static Target targetOf(const QString &fileName);
    static QByteArray followLinks(const QString &fileName, QByteArray path);
    [[noreturn]] static void fail(const QString &fileName);
    static QByteArray temporaryName(const QByteArray &folder);
    bool openUnnamed(const QByteArray &folder);
    bool openNamed(const QByteArray &folder);
    void openInPlace();
    void reserve(std::size_t size);
    void openStage();
    void copyStage();
    bool linkUnnamed(const QByteArray &to) const;
    void nameUnnamed();
    void forgetTemporary();

    QString m_fileName;
    QByteArray m_target;
    QByteArray m_folder;
    QByteArray m_temporary;   // the named temporary file, or a name linked to the unnamed one
    QByteArray m_writingPath; // where a writer of its own opens the file
    bool m_replacing = false;
    bool m_unnamed = false;
    bool m_inPlace = false;
    int m_fd = -1;
    int m_stageFd = -1; // the in-place writer's contents, until committed
    int m_cleanupSlot = -1; // m_temporary, removed on an interrupt while it exists
};
