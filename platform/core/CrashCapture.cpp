// SPDX-License-Identifier: GPL-3.0-or-later
#include "CrashCapture.h"

#include "AnalyticsRecorder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <string>
#include <typeinfo>
#include <unistd.h>

namespace {

// Everything the handlers touch exists before the first crash.
char g_reportPath[PATH_MAX] = {};
// The thread writing a report; others that crash meanwhile wait for it to end the process.
std::atomic<bool> g_handling{false};
std::atomic<pthread_t> g_handlingThread{};
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kMaxFrames = 64;
alignas(16) char g_altStack[64 * 1024];

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
    }
}

// Async-signal-safe output helpers: write(2) only, no formatting library.
void writeText(int fd, const char *text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= std::size_t(n);
    }
}

void writeNumber(int fd, long long value)
{
    char digits[24];
    int i = sizeof digits;
    digits[--i] = '\0';
    const bool negative = value < 0;
    unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value)
                                    : static_cast<unsigned long long>(value);
    do {
        digits[--i] = char('0' + v % 10);
        v /= 10;
    } while (v != 0 && i > 1);
    if (negative && i > 0)
        digits[--i] = '-';
    writeText(fd, digits + i);
}

// Writes the report. ownFrames is how many frames at the top of the stack
// belong to the capture itself (this function, the handler and, for signals,
// the kernel's return trampoline); the crash event starts after them.
__attribute__((noinline)) void writeReport(const char *reasonHead, const char *reasonTail, int sigNumber,
                                           int ownFrames)
{
    if (g_reportPath[0] == '\0')
        return;
    const int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    writeText(fd, "reason: ");
    writeText(fd, reasonHead);
    if (reasonTail)
        writeText(fd, reasonTail);
    if (sigNumber > 0) {
        writeText(fd, " (");
        writeNumber(fd, sigNumber);
        writeText(fd, ")");
    }
    writeText(fd, "\ntime: ");
    writeNumber(fd, static_cast<long long>(std::time(nullptr)));
    writeText(fd, "\npid: ");
    writeNumber(fd, static_cast<long long>(::getpid()));
    writeText(fd, "\nhandler frames: ");
    writeNumber(fd, ownFrames);
    writeText(fd, "\nbacktrace:\n");
    void *frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    ::fsync(fd);
    ::close(fd);
}

void restoreDefault(int sig)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
}

// True for the first thread to crash. A later crash on another thread waits
// for the first report to finish and the process to die; a crash inside the
// handler itself returns false and takes the default action at once.
bool claimReport()
{
    if (!g_handling.exchange(true)) {
        g_handlingThread.store(::pthread_self());
        return true;
    }
    if (!::pthread_equal(g_handlingThread.load(), ::pthread_self())) {
        for (int i = 0; i < 50; ++i)
            ::usleep(100 * 1000);
    }
    return false;
}

void onFatalSignal(int sig)
{
    if (!claimReport()) {
        restoreDefault(sig);
        ::raise(sig);
        return;
    }
    char head[32] = "signal ";
    std::strncat(head, signalName(sig), sizeof head - std::strlen(head) - 1);
    writeReport(head, nullptr, sig, 3);
    // Die of the same signal once the handler returns (the signal is blocked
    // until then), so exit status and core dumps stay what they would be.
    restoreDefault(sig);
    ::raise(sig);
}

[[noreturn]] void onTerminate()
{
    if (claimReport()) {
        std::string reason = "uncaught exception";
        if (const std::exception_ptr current = std::current_exception()) {
            if (const std::type_info *type = abi::__cxa_current_exception_type()) {
                int status = 0;
                char *demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
                reason += ' ';
                reason += status == 0 && demangled ? demangled : type->name();
                std::free(demangled);
            }
            try {
                std::rethrow_exception(current);
            } catch (const std::exception &e) {
                reason += ": ";
                reason += e.what();
            } catch (...) {
            }
        } else {
            reason = "terminate called without an active exception";
        }
        // One line: the reason must not break the report's layout.
        for (char &c : reason) {
            if (c == '\n' || c == '\r')
                c = ' ';
        }
        writeReport(reason.c_str(), nullptr, 0, 2);
    }
    restoreDefault(SIGABRT);
    std::abort();
}

// The runtime's own frames between the terminate handler and the throw.
bool isRuntimeTerminateFrame(const QString &frame)
{
    static const char *const names[] = {"_ZSt9terminatev", "__cxxabiv1", "__cxa_throw", "__cxa_rethrow",
                                        "_Unwind_Resume", "libstdc++"};
    return std::any_of(std::begin(names), std::end(names),
                       [&frame](const char *name) { return frame.contains(QLatin1String(name)); });
}

QString frameLines(const QStringList &lines, int from, int count)
{
    QStringList frames;
    while (from < lines.size() && isRuntimeTerminateFrame(lines.at(from)))
        ++from;
    for (int i = from; i < lines.size() && frames.size() < count; ++i) {
        const QString frame = lines.at(i).trimmed();
        if (!frame.isEmpty())
            frames << frame;
    }
    return frames.join(QLatin1Char('\n'));
}

void archiveReport(const QDir &dir, const QString &fileName)
{
    const QString archivePath = dir.filePath(QStringLiteral("archive"));
    QDir archive(archivePath);
    if (!QDir().mkpath(archivePath)) {
        QFile::remove(dir.filePath(fileName));
        return;
    }
    QFile::remove(archive.filePath(fileName));
    if (!QFile::rename(dir.filePath(fileName), archive.filePath(fileName))) {
        // Never report the same crash twice.
        QFile::remove(dir.filePath(fileName));
        return;
    }
    const QFileInfoList kept = archive.entryInfoList({QStringLiteral("crash-*.txt")}, QDir::Files, QDir::Time);
    for (qsizetype i = CrashCapture::maxArchived; i < kept.size(); ++i)
        QFile::remove(kept.at(i).absoluteFilePath());
}

} // namespace

bool CrashCapture::install(const QString &directory)
{
    if (!QDir().mkpath(directory))
        return false;
    const QString name = QStringLiteral("crash-%1-%2.txt")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch());
    const QByteArray path = QFile::encodeName(QDir(directory).absoluteFilePath(name));
    if (path.size() >= qsizetype(sizeof g_reportPath))
        return false;
    std::memcpy(g_reportPath, path.constData(), std::size_t(path.size()) + 1);

    // The first backtrace() loads the unwinder, which allocates: do it now.
    void *warmUp[4];
    ::backtrace(warmUp, 4);

    // A stack overflow leaves no stack for the handler; give it its own. The
    // spare stack serves the installing (UI) thread only, where overflows from
    // runaway recursion in view code would happen.
    stack_t stack;
    std::memset(&stack, 0, sizeof stack);
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : kFatalSignals)
        ::sigaction(sig, &action, nullptr);
    std::set_terminate(onTerminate);
    return true;
}

QString CrashCapture::reportPath()
{
    return QFile::decodeName(g_reportPath);
}

int CrashCapture::collectPending(AnalyticsRecorder &recorder, const QString &directory)
{
    const QDir dir(directory);
    const QString own = QFileInfo(reportPath()).fileName();
    int collected = 0;
    const QStringList reports = dir.entryList({QStringLiteral("crash-*.txt")}, QDir::Files, QDir::Name);
    for (const QString &fileName : reports) {
        if (fileName == own && QFileInfo(reportPath()).absolutePath() == dir.absolutePath())
            continue;
        QFile file(dir.filePath(fileName));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.read(64 * 1024)).split(QLatin1Char('\n'));
        file.close();

        QString reason;
        QString time;
        int ownFrames = 0;
        int backtraceAt = int(lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            if (line.startsWith(QLatin1String("reason: ")) && reason.isEmpty()) {
                reason = line.mid(8).trimmed();
            } else if (line.startsWith(QLatin1String("time: ")) && time.isEmpty()) {
                bool ok = false;
                const qint64 seconds = line.mid(6).trimmed().toLongLong(&ok);
                if (ok)
                    time = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
            } else if (line.startsWith(QLatin1String("handler frames: "))) {
                ownFrames = qBound(0, line.mid(16).trimmed().toInt(), 16);
            } else if (line.startsWith(QLatin1String("backtrace:"))) {
                backtraceAt = i + 1;
                break;
            }
        }
        if (reason.isEmpty())
            reason = QStringLiteral("unknown");
        QVariantMap params{{QStringLiteral("reason"), reason}};
        if (!time.isEmpty())
            params.insert(QStringLiteral("time"), time);
        const QString frames = frameLines(lines, backtraceAt + ownFrames, reportedFrames);
        if (!frames.isEmpty())
            params.insert(QStringLiteral("frames"), frames);
        recorder.event(QStringLiteral("crash"), reason, params);
        archiveReport(dir, fileName);
        ++collected;
    }
    return collected;
}
