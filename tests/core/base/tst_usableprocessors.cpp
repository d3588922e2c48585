// The processor count follows the affinity mask the process runs under, as
// `taskset` leaves it, not the machine's number of cores.

#include "TestProgram.h"
#include "UsableProcessors.h"

#include <QTest>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace tst_usableprocessors {

// The processors this process may run on now, by number.
std::vector<int> allowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &set))
            cpus.push_back(c);
    }
    return cpus;
}

// The count a child process sees when held to the given processors; -1 when
// the child could not be held to them.
int countUnder(const std::vector<int> &cpus)
{
    const pid_t child = fork();
    if (child == 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int c : cpus)
            CPU_SET(c, &set);
        if (sched_setaffinity(0, sizeof set, &set) != 0)
            _exit(255);
        _exit(usableProcessorCount());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

class TestUsableProcessors : public QObject
{
    Q_OBJECT

private slots:
    void followsTheAffinityMask_data();
    void followsTheAffinityMask();
};

void TestUsableProcessors::followsTheAffinityMask_data()
{
    QTest::addColumn<int>("held");
    QTest::newRow("one processor") << 1;
    QTest::newRow("two processors") << 2;
    QTest::newRow("three processors") << 3;
}

void TestUsableProcessors::followsTheAffinityMask()
{
    QFETCH(int, held);
    const std::vector<int> allowed = allowedProcessors();
    if (int(allowed.size()) < held)
        QSKIP("the test itself runs on fewer processors");
    // The last ones allowed, so that processor 0 is not among them: a mask
    // that is not the first processors is counted, not measured by its top.
    const std::vector<int> cpus(allowed.end() - held, allowed.end());
    QCOMPARE(countUnder(cpus), held);
}

VELLISK_TEST_GUILESS_MAIN(TestUsableProcessors)

} // namespace tst_usableprocessors

#include "tst_usableprocessors.moc"
