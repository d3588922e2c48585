#pragma once

#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class FilmJob;

// Films cancelled from the windows, whose threads are still finishing the
// frame they were encoding (seconds, for a large one). The windows never
// wait for them: each is held until its thread has ended, by which time the
// unfinished film is gone, and let go then. Whatever still runs when this
// is destroyed, after the windows' event loop has ended, is waited for
// there, so the program never exits under a film's thread.
class CancelledFilms : public QObject
{
    Q_OBJECT
public:
    explicit CancelledFilms(QObject *parent = nullptr);
    ~CancelledFilms() override;

    // Cancels the job and holds it until its thread ends.
    void add(std::unique_ptr<FilmJob> job);
    // How many are still ending.
    int count() const { return int(m_jobs.size()); }

private:
    void letEndedGo();

    std::vector<std::unique_ptr<FilmJob>> m_jobs;
    QTimer m_check;
};
