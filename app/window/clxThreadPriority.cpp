#include "clxThreadPriority.h"

#include <QDir>

#include <sys/resource.h>

#include <cerrno>

void clxThreadPriority::favour(qint64 threadId)
{
    const QStringList threads = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : threads) {
        bool number = false;
        const qint64 thread = name.toLongLong(&number);
        if (!number || thread == threadId)
            continue;
        // On Linux a thread's nice value is its own: PRIO_PROCESS with a
        // thread ID sets that thread only.
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, id_t(thread));
        if (errno != 0 || nice >= niceIncrement)
            continue;
        setpriority(PRIO_PROCESS, id_t(thread), niceIncrement);
    }
}
