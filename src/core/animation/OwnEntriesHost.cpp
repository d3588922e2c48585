/*
 * Keeps a reference to the host it wraps, which must outlive it, and its own copies of the entries
 * and name.
 */
#include "OwnEntriesHost.h"

OwnEntriesHost::OwnEntriesHost(AnimationHost &host, QStringList entries, const QString &fileName)
    : m_host(host), m_entries(std::move(entries)), m_fileName(fileName)
{
}
