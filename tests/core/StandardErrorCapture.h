#pragma once

// Takes what this process writes to its standard error while it lives
// (libraries' complaints among it), so that a test can say there was none.

#include <QByteArray>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        m_file = int(::syscall(SYS_memfd_create, "stderr-capture", unsigned(MFD_CLOEXEC)));
        ::dup2(m_file, 2);
    }
    ~StandardErrorCapture()
    {
        restore();
        ::close(m_file);
    }
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    // What was written, the standard error given back.
    QByteArray take()
    {
        restore();
        QByteArray written(qsizetype(::lseek(m_file, 0, SEEK_END)), '\0');
        if (!written.isEmpty() && ::pread(m_file, written.data(), std::size_t(written.size()), 0) != written.size())
            return QByteArrayLiteral("(the capture could not be read)");
        return written;
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    int m_saved = -1;
    int m_file = -1;
};
