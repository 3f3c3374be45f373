// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/endingsignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Each of these three signals gets the handler in the constructor and is set back to its default
// action in the destructor.
constexpr std::array<int, 3> PoliteSignals{SIGTERM, SIGHUP, SIGINT};

// A signal handler may only write to a descriptor: this is the one, set
// once before the handlers are installed.
int g_writeFd = -1;

// errno is saved and restored so the interrupted code never sees it changed; the signal number
// fits in the one byte sent, and a failed write is left unchecked.
void onSignal(int signal)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t ignored = ::write(g_writeFd, &number, 1);
    errno = saved;
}

} // namespace

EndingSignals::EndingSignals(QObject *parent) : QObject(parent)
{
    int fds[2];
    // A second instance while one is live, or a failed socketpair, leaves m_readFd at -1: no
    // handler is installed and the destructor does nothing.
    if (g_writeFd >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0)
        return;
    // Stored before sigaction, so a handler running at once already has a descriptor.
    g_writeFd = fds[0];
    m_readFd = fds[1];
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndingSignals::readSignal);
    struct sigaction action{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : PoliteSignals)
        ::sigaction(signal, &action, nullptr);
}

EndingSignals::~EndingSignals()
{
    if (m_readFd < 0)
        return;
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : PoliteSignals)
        ::sigaction(signal, &action, nullptr);
    ::close(g_writeFd);
    ::close(m_readFd);
    g_writeFd = -1;
}

void EndingSignals::readSignal()
{
    // The read end is non-blocking, so the loop emits once per queued byte and stops when read
    // finds nothing left.
    unsigned char number = 0;
    while (::read(m_readFd, &number, 1) == 1)
        Q_EMIT endRequested(number);
}
