// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/singleinstance.h"

#include "app/socketfolder.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QSocketNotifier>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int AnswerTimeoutMs = 1000;
// A start that lost the race asks the winner again this often.
constexpr int HandOverRetryMs = 50;
// Short of descriptors: the server waits this long before it tries again,
// the waiting starts queued on the socket meanwhile.
constexpr int AcceptPauseMs = 200;
// Descriptors the server leaves to the rest of the program. Qt and the X
// connection need a few now and then (a window's shared memory arrives as
// one, every new thread opens one), and they do not survive their absence:
// the X connection waits for ever for the one it could not take, and GLib
// aborts. So the server stops accepting long before the last is gone.
constexpr int SpareDescriptors = 16;

// At least `count` more descriptors can be opened now. Asks the kernel by
// opening them: the limit is on descriptor numbers, not on their count.
bool descriptorsFree(int anyOpen, int count)
{
    std::vector<int> taken;
    taken.reserve(size_t(count));
    while (int(taken.size()) < count) {
        const int fd = ::fcntl(anyOpen, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            break;
        taken.push_back(fd);
    }
    const bool enough = int(taken.size()) == count;
    for (const int fd : taken)
        ::close(fd);
    return enough;
}

QString safe(QString text)
{
    for (QChar &c : text) {
        if (!c.isLetterOrNumber())
            c = u'_';
    }
    return text;
}

// Only a process of this user may hand over or take a start.
bool peerIsThisUser(int descriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return descriptor >= 0 && getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && peer.uid == getuid();
}

// False when the path is too long for a socket's address.
bool socketAddress(const QString &name, sockaddr_un *address)
{
    const QByteArray path = QFile::encodeName(name);
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address->sun_path))
        return false;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Waits until the descriptor is ready for `events`, at most until the
// deadline; false when it passed first or poll failed.
bool waitUntilReady(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd ready{fd, events, 0};
        const int found = ::poll(&ready, 1, int(deadline.remainingTime()));
        if (found > 0)
            return true;
        if (found == 0 || errno != EINTR)
            return false;
    }
}

// The request: "front", then the tokens, one "key=value" line each.
QByteArray request(const LaunchTokens &tokens)
{
    QByteArray text = "front\n";
    if (!tokens.startupId.isEmpty())
        text += "startup-id=" + tokens.startupId + '\n';
    if (!tokens.activationToken.isEmpty())
        text += "activation-token=" + tokens.activationToken + '\n';
    return text;
}

std::optional<LaunchTokens> parseRequest(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.value(0) != "front")
        return std::nullopt;
    LaunchTokens tokens;
    for (const QByteArray &line : lines) {
        if (line.startsWith("startup-id="))
            tokens.startupId = line.mid(int(qstrlen("startup-id=")));
        else if (line.startsWith("activation-token="))
            tokens.activationToken = line.mid(int(qstrlen("activation-token=")));
    }
    return tokens;
}

} // namespace

LaunchTokens LaunchTokens::fromEnvironment()
{
    return {qgetenv("DESKTOP_STARTUP_ID"), qgetenv("XDG_ACTIVATION_TOKEN")};
}

SingleInstance::SingleInstance(QObject *parent) : QObject(parent)
{
    const SocketFolder folder = SocketFolder::find(socketName());
    if (folder.path.isEmpty())
        m_error = folder.problem;
    else
        m_name = QDir(folder.path).filePath(socketName());
}

SingleInstance::SingleInstance(QString name, QObject *parent) : QObject(parent), m_name(std::move(name)) {}

SingleInstance::~SingleInstance()
{
    if (m_listener >= 0) {
        ::close(m_listener);
        // Only the socket this game made goes.
        struct stat info {};
        const QByteArray path = QFile::encodeName(m_name);
        if (::lstat(path.constData(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode)
            ::unlink(path.constData());
    }
    if (m_lock >= 0)
        ::close(m_lock); // the next start may take the socket from here on
}

SingleInstance::Outcome SingleInstance::start(const LaunchTokens &tokens)
{
    if (askRunningGame(tokens))
        return Outcome::HandedOver;
    if (m_beforeTakingSocket)
        m_beforeTakingSocket();
    else if (const int pause = qEnvironmentVariableIntValue("ONDAMAR_TEST_START_PAUSE_MS"); pause > 0)
        QThread::msleep(ulong(pause));
    const QDeadlineTimer deadline(HandOverWaitMs);
    while (!listen()) {
        if (!m_heldElsewhere)
            return Outcome::Unreachable;
        // Another start took the lock: it answers as soon as it listens.
        if (askRunningGame(tokens))
            return Outcome::HandedOver;
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("otro arranque tiene el socket «%1» y no responde").arg(m_name);
            return Outcome::Unreachable;
        }
        QThread::msleep(HandOverRetryMs);
    }
    return Outcome::Serving;
}

QString SingleInstance::displayKey(const QString &display)
{
    // [host]:number[.screen], the host "unix" being none.
    const qsizetype colon = display.lastIndexOf(u':');
    if (colon < 0)
        return {};
    const QStringView rest = QStringView(display).mid(colon + 1);
    const qsizetype dot = rest.indexOf(u'.');
    const QStringView number = dot < 0 ? rest : rest.left(dot);
    const auto digits = [](QStringView text) {
        return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (!digits(number) || (dot >= 0 && !digits(rest.mid(dot + 1))))
        return {};
    QString host = display.left(colon);
    if (host == QLatin1String("unix"))
        host.clear();
    return host + u':' + QString::number(number.toUInt());
}

QString SingleInstance::socketName()
{
    QString display = displayKey(qEnvironmentVariable("DISPLAY"));
    if (display.isEmpty())
        display = QStringLiteral("wayland-") + qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("0"));
    return QStringLiteral("ondamar-") + safe(display);
}

bool SingleInstance::askRunningGame(const LaunchTokens &tokens)
{
    sockaddr_un address;
    if (m_name.isEmpty() || !socketAddress(m_name, &address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    const QDeadlineTimer deadline(AnswerTimeoutMs);
    // A game whose queue of waiting starts is full refuses for a moment
    // (EAGAIN): asked again until the deadline.
    while (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno != EINTR && (errno != EAGAIN || deadline.hasExpired()))
            return false;
        if (errno == EAGAIN)
            QThread::msleep(10);
    }
    // A socket that another user holds is not a game of ours.
    if (!peerIsThisUser(fd))
        return false;
    const QByteArray text = request(tokens);
    for (qsizetype sent = 0; sent < text.size();) {
        const ssize_t n = ::send(fd, text.constData() + sent, size_t(text.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno == EAGAIN && !waitUntilReady(fd, POLLOUT, deadline))
            return false;
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            return false;
    }
    return true; // hanging up ends the request
}

// The socket is made here rather than by QLocalServer, which closes it and
// removes its file for good when an accept fails (out of descriptors).
bool SingleInstance::listen()
{
    if (m_listener >= 0)
        return true;
    if (m_name.isEmpty()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("no hay ningún socket");
        return false;
    }
    const QByteArray path = QFile::encodeName(m_name);
    sockaddr_un address;
    if (!socketAddress(m_name, &address)) {
        m_error = QStringLiteral("el nombre del socket «%1» es demasiado largo").arg(m_name);
        return false;
    }
    const auto failed = [this](int fd) {
        m_error = QStringLiteral("no se puede crear el socket «%1»: %2")
                      .arg(m_name, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        // Without a socket, the lock would only keep later starts waiting.
        ::close(m_lock);
        m_lock = -1;
        return false;
    };
    if (!takeLock())
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return failed(fd);
    const auto bound = [&] { return ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0; };
    // Under the lock, a socket left there belongs to a game that ended
    // without closing it (killed, or its X server gone): no live game holds it.
    if (!bound() && (errno != EADDRINUSE || ::unlink(path.constData()) != 0 || !bound()))
        return failed(fd);
    struct stat info {};
    if (::chmod(path.constData(), 0600) != 0 || ::listen(fd, 16) != 0 || ::lstat(path.constData(), &info) != 0)
        return failed(fd);
    m_device = info.st_dev;
    m_inode = info.st_ino;
    m_listener = fd;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptWaiting);
    return true;
}

bool SingleInstance::takeLock()
{
    m_heldElsewhere = false;
    if (m_lock >= 0)
        return true;
    const int fd = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = QStringLiteral("no se puede crear «%1»: %2").arg(lockPath(), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        m_heldElsewhere = errno == EWOULDBLOCK;
        m_error = m_heldElsewhere ? QStringLiteral("otro arranque tiene el socket «%1»").arg(m_name)
                                  : QStringLiteral("no se puede bloquear «%1»: %2")
                                        .arg(lockPath(), QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return false;
    }
    m_lock = fd;
    return true;
}

void SingleInstance::acceptWaiting()
{
    for (;;) {
        // One for the start, the rest for everything else.
        if (!descriptorsFree(m_listener, SpareDescriptors + 1)) {
            pauseAccepting();
            return;
        }
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // Out of descriptors or memory all the same (another thread took
            // them): a moment's pause, the socket kept.
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                pauseAccepting();
            return;
        }
        if (!peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        serve(fd);
    }
}

void SingleInstance::pauseAccepting()
{
    m_notifier->setEnabled(false);
    QTimer::singleShot(AcceptPauseMs, m_notifier, [notifier = m_notifier] { notifier->setEnabled(true); });
}

// The request is complete when the later start hangs up. One that says
// nothing for long, or too much, is dropped unheard.
void SingleInstance::serve(int fd)
{
    auto *connection = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    auto text = std::make_shared<QByteArray>();
    auto finished = std::make_shared<bool>(false);
    // Once only (the request's end and its time may meet): the notifier goes
    // with its descriptor.
    const auto finish = [this, connection, fd, finished](std::optional<LaunchTokens> tokens) {
        if (*finished)
            return;
        *finished = true;
        connection->disconnect();
        connection->setEnabled(false);
        connection->deleteLater();
        ::close(fd);
        if (tokens)
            Q_EMIT activationRequested(*tokens);
        else
            Q_EMIT requestIgnored();
    };
    QTimer::singleShot(RequestTimeoutMs, connection, [finish] { finish(std::nullopt); });
    connect(connection, &QSocketNotifier::activated, connection, [fd, text, finish] {
        char buffer[1024];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                text->append(buffer, qsizetype(n));
                if (text->size() > MaxRequestBytes)
                    return finish(std::nullopt);
            } else if (n == 0) {
                return finish(parseRequest(*text));
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return;
            } else if (errno != EINTR) {
                return finish(std::nullopt);
            }
        }
    });
}
