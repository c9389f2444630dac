// Listens for measurement datagrams on a data port, as going online would,
// in a thread of its own, so that every datagram is stamped the moment it is
// read whatever the caller's thread is busy with. The datagrams wait in an
// inbox until taken.
#ifndef HXSTREAMLISTENER_H
#define HXSTREAMLISTENER_H

#include "hxDatagramInbox.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <thread>

struct norvalib_handle;

class hxStreamListener
{
public:
    hxStreamListener() = default;
    hxStreamListener(const hxStreamListener&) = delete;
    hxStreamListener& operator=(const hxStreamListener&) = delete;
    ~hxStreamListener();

    // Binds the port (0 lets the system choose) and starts listening; false
    // with the reason in `error` when the port cannot be opened.
    bool open(int port, QString* error);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    // The port bound, 0 while closed.
    int port() const;

    hxDatagramInbox& inbox() { return m_inbox; }

private:
    static void arrived(void* listener, const char* data, std::size_t length);
    void run();

    norvalib_handle* m_handle = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    hxDatagramInbox m_inbox;
};

#endif // HXSTREAMLISTENER_H
