#include "session/hostinfo.h"

#include <QSysInfo>

#ifdef Q_OS_WIN
// Winsock 2 before windows.h, which would otherwise bring in the old winsock.h.
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace kalvenor::hostinfo {

QString computerName()
{
    return QSysInfo::machineHostName();
}

QString networkAddress()
{
#ifdef Q_OS_WIN
    // Winsock must be started before gethostname; each start has its cleanup.
    struct Winsock {
        bool ok = false;
        Winsock()
        {
            WSADATA data;
            ok = WSAStartup(MAKEWORD(2, 2), &data) == 0;
        }
        ~Winsock()
        {
            if (ok)
                WSACleanup();
        }
    } winsock;
    if (!winsock.ok)
        return {};
#endif
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0 || !list)
        return {};
    QString last;
    for (addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            last = QString::fromLatin1(text);
    }
    freeaddrinfo(list);
    return last;
}

QString accountName()
{
#ifdef Q_OS_WIN
    wchar_t buffer[257] = {};
    DWORD size = 257;
    return GetUserNameW(buffer, &size) ? QString::fromWCharArray(buffer) : QString();
#else
    if (const passwd* pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    const QByteArray user = qgetenv("USER");
    return QString::fromLocal8Bit(user);
#endif
}

} // namespace kalvenor::hostinfo
