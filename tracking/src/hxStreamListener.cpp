#include "hxStreamListener.h"

#include "norvalib_p.h"

#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// The facade's buffer: a datagram it could not take is none here either.
constexpr int bufferSize = 10000;
// How soon close() is noticed while nothing arrives.
constexpr uint32_t waitUs = 100000;

} // namespace

hxStreamListener::~hxStreamListener()
{
    close();
}

bool hxStreamListener::open(int port, QString* error)
{
    close();
    m_handle = norvalib_init(quint16(port), nullptr, 0, bufferSize, waitUs);
    if (!m_handle) {
        *error = QStringLiteral("port %1 cannot be opened (another program may be using it)").arg(port);
        return false;
    }
    norvalib_set_tap(m_handle, &hxStreamListener::arrived, this);
    m_stopping = false;
    m_thread = std::thread(&hxStreamListener::run, this);
    return true;
}

void hxStreamListener::close()
{
    if (!m_handle)
        return;
    m_stopping = true;
    m_thread.join();
    norvalib_exit(m_handle);
    m_handle = nullptr;
}

int hxStreamListener::port() const
{
    if (!m_handle)
        return 0;
    sockaddr_in address = {};
    socklen_t size = sizeof address;
    if (::getsockname(norvalib_socket(m_handle), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 0;
    return ntohs(address.sin_port);
}

void hxStreamListener::arrived(void* listener, const char* data, std::size_t length)
{
    static_cast<hxStreamListener*>(listener)->m_inbox.put(hxDatagramInbox::now(), data, length);
}

void hxStreamListener::run()
{
    // Each receive reads what waits; the tap has stamped and kept every
    // datagram, so the decoded records are not needed here.
    while (!m_stopping)
        norvalib_receive(m_handle, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr,
                         nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0);
}
