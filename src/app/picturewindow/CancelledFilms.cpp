/*
 * Cancels the film jobs handed to it and holds them, and on a 100 ms timer that runs only while
 * there are jobs destroys those whose threads have ended.
 */
#include "CancelledFilms.h"

#include "ErrorReport.h"
#include "FilmJob.h"

#include <algorithm>

CancelledFilms::CancelledFilms(QObject *parent) : QObject(parent)
{
    m_check.setInterval(100);
    ErrorReport::connect(&m_check, &QTimer::timeout, this, [this] { letEndedGo(); });
}

// Destroying a job joins its thread.
CancelledFilms::~CancelledFilms() = default;

void CancelledFilms::add(std::unique_ptr<FilmJob> job)
{
    job->cancel();
    m_jobs.push_back(std::move(job));
    m_check.start();
}

void CancelledFilms::letEndedGo()
{
    // Jobs still running move to the front and the ended ones gather from `ended` on, so one erase
    // drops them.
    const auto ended = std::stable_partition(m_jobs.begin(), m_jobs.end(),
                                             [](const std::unique_ptr<FilmJob> &job) { return !job->ended(); });
    // Their threads have ended: destroying them waits for nothing.
    m_jobs.erase(ended, m_jobs.end());
    if (m_jobs.empty())
        m_check.stop();
}
