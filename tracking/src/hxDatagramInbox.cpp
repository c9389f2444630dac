/*
 * Hands datagrams from a reading thread to an analysing one through a mutex-guarded vector, each
 * stamped with now()'s microseconds.
 */
#include "hxDatagramInbox.h"

#include "hxStreamCheck.h"

#include <chrono>

qint64 hxDatagramInbox::now()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(since).count();
}

void hxDatagramInbox::put(qint64 arrivalUs, const char* data, std::size_t length)
{
    // Copying before taking the lock keeps the lock held only for the append.
    QByteArray copy(data, int(length));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waiting.emplace_back(arrivalUs, std::move(copy));
}

void hxDatagramInbox::takeInto(hxStreamCheck& check)
{
    std::vector<std::pair<qint64, QByteArray> > taken;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping empties the inbox under the lock, and the check runs after the lock is
        // released, so put never waits on the analysis.
        taken.swap(m_waiting);
    }
    for (const auto& datagram : taken)
        check.add(datagram.first, datagram.second);
}
