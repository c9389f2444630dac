// Datagrams with their arrival times, handed in by the thread that reads a
// socket and taken out by the thread that analyses them. Handing in takes a
// short lock and copies the bytes; nothing else waits.
#ifndef HXDATAGRAMINBOX_H
#define HXDATAGRAMINBOX_H

#include <QByteArray>

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

class hxStreamCheck;

class hxDatagramInbox
{
public:
    // Microseconds of the steady clock, the time base of every arrival.
    static qint64 now();

    void put(qint64 arrivalUs, const char* data, std::size_t length);
    // Feeds everything handed in so far to the check, oldest first, and
    // empties the inbox.
    void takeInto(hxStreamCheck& check);

private:
    std::mutex m_mutex;
    std::vector<std::pair<qint64, QByteArray> > m_waiting;
};

#endif // HXDATAGRAMINBOX_H
