#include "BatchHost.h"

#include "Animations.h"
#include "DrawCommands.h"
#include "PlotFrame.h"
#include "SaveSnapshot.h"
#include "VelliskError.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void cannotCreate(const QString &fileName)
{
    throw VelliskError(QStringLiteral("Cannot create file ") + fileName);
}

bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// As every picture file is written: into a temporary file beside the target,
// renamed into place when complete, an existing file's permissions kept, no
// file under the name after a failure.
void writeFile(const QString &fileName, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(fileName);
    if (target.isEmpty() || bytes.isEmpty())
        cannotCreate(fileName);
    struct stat existing {};
    const bool replaces = ::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (replaces && ::access(target.constData(), W_OK) != 0)
        cannotCreate(fileName);

    const QByteArray folder = target.left(target.lastIndexOf('/') + 1);
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = folder + ".vellisk-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        cannotCreate(fileName);
    if (replaces)
        ::fchmod(fd, existing.st_mode & 07777);
    const bool written = writeAll(fd, bytes.constData(), std::size_t(bytes.size()));
    if (::close(fd) != 0 || !written || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        cannotCreate(fileName);
    }
}

} // namespace

BatchHost::BatchHost(const Settings &settings, const QStringList &files) : m_settings(settings), m_files(files) {}

void BatchHost::draw()
{
    DrawCommands::DrawAll(*this, m_settings.beam);
    writeDueSnapshot();
}

void BatchHost::showPicture()
{
    // A drawing starts: the last one's final snapshot shows the picture as it
    // left it.
    writeDueSnapshot();
    // Like the picture window: the first showing resets the picture.
    if (!m_shown) {
        m_shown = true;
        resetPicture();
    }
    m_drawingStep = 0;
    // The names the animations give their snapshots: the data file's own
    // name when drawn alone (it stands at FileNumber in the list), the beam's
    // base from the list and the extra name.
    if (m_settings.beam)
        m_snapshotBase = Animations::SnapshotBase(entryCount() > 0 ? entryCaption(0) : QString(), reloadPending(),
                                                  extraName());
    else
        m_snapshotBase = entryCaption(Run.FileNumber);
}

void BatchHost::resetPicture()
{
    ResetPending = 0;
    PlotFrame::draw(m_picture, m_settings.texts, m_settings.insetOn);
}

void BatchHost::pause(std::int32_t milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void BatchHost::pumpMessages()
{
    // The previous step has drawn everything it draws.
    writeDueSnapshot();
    const int step = m_drawingStep++;
    if (m_settings.snapshotsOn && step % std::max(Run.SnapshotInterval, 1) == 0)
        m_due = step;
    ++m_steps;
    if (onStep)
        onStep(m_steps);
}

void BatchHost::writeDueSnapshot()
{
    if (!m_due)
        return;
    const int step = *m_due;
    m_due.reset();
    const QString name = Snapshot::fileName(m_snapshotBase, step, std::max(Run.SnapshotInterval, 1));
    // Everything drawn goes through the surface, which keeps track of it.
    writeFile(name, m_jpeg.encode(m_picture.image(), m_picture.takeChanged()));
}
