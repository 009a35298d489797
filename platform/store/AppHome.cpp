// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstring>

namespace {

// Holds the command-line override set by setOverride; an empty string means none. As a
// function-local static it exists on first use, whatever order other statics start in.
QString& commandLineHome()
{
    static QString dir;
    return dir;
}

// Makes a relative path absolute against the current directory and folds ".", ".." and a trailing
// slash. Symbolic links are not resolved, so "a/../b" becomes "<cwd>/b" even when "a" is a link.
QString cleanDir(const QString& dir)
{
    return QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
}

} // namespace

void AppHome::applyApplicationNames()
{
    // Fixed names: with an application object Qt would take the executable's (or, for a
    // sub-command, argv[0]'s) name, and every command must find the same folders.
    QCoreApplication::setOrganizationName(QStringLiteral("Tavrin"));
    QCoreApplication::setApplicationName(QStringLiteral("tavrin-tuner"));
}

QString AppHome::path()
{
    // Precedence is command line, then TAVRIN_HOME, then the per-user data location. The
    // command-line value was already cleaned by setOverride, so it is returned as stored.
    if (!commandLineHome().isEmpty())
        return commandLineHome();
    const QString env = qEnvironmentVariable("TAVRIN_HOME");
    if (!env.isEmpty())
        return cleanDir(env);
    // AppDataLocation is built from the organisation and application names, so they must be set
    // before it is asked for.
    applyApplicationNames();
    return cleanDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString AppHome::documentsPath()
{
    const QString dir = path() + QStringLiteral("/Documents");
    // The result of mkpath is not checked: the path comes back even when the folder could not be
    // made, and ensureUsable is where that gets reported.
    QDir().mkpath(dir);
    return dir;
}

QString AppHome::documentPath(const QString& name) { return documentsPath() + QLatin1Char('/') + name; }

bool AppHome::ensureUsable(QString* error)
{
    const QString home = path();
    const QFileInfo info(home);
    QString problem;
    // The first failing check wins. The writability test builds a fresh QFileInfo because `info`
    // was taken before mkpath and may still report the folder as missing.
    if (info.exists() && !info.isDir())
        problem = QStringLiteral("the home %1 is a file, not a folder").arg(home);
    else if (!info.exists() && !QDir().mkpath(home))
        problem = QStringLiteral("the home folder %1 cannot be created").arg(home);
    else if (!QFileInfo(home).isWritable())
        problem = QStringLiteral("the home folder %1 cannot be written to").arg(home);
    else if (const QFileInfo documents(home + QStringLiteral("/Documents")); documents.exists() && !documents.isDir())
        problem = QStringLiteral("%1 is a file, not a folder").arg(documents.filePath());
    if (problem.isEmpty())
        return true;
    if (error)
        *error = problem;
    return false;
}

bool AppHome::isOverridden()
{
    return !commandLineHome().isEmpty() || !qEnvironmentVariable("TAVRIN_HOME").isEmpty();
}

void AppHome::setOverride(const QString& dir) { commandLineHome() = dir.isEmpty() ? QString() : cleanDir(dir); }

bool AppHome::takeHomeOption(int& argc, char** argv, QString* error)
{
    int out = 0;
    bool ok = true;
    // Index 0 is the program name and is always kept, even when it reads "--home". Each accepted
    // option calls setOverride, so the last one wins.
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        if (i > 0 && std::strcmp(arg, "--home") == 0) {
            // With an empty next argument the "--home" is dropped without consuming it. The empty
            // argument is then copied through on the next pass, so "prog --home ''" leaves argv as
            // {"prog", ""}.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                if (error)
                    *error = QStringLiteral("--home needs a directory");
                ok = false;
                continue;
            }
            setOverride(QString::fromLocal8Bit(argv[++i]));
            continue;
        }
        if (i > 0 && std::strncmp(arg, "--home=", 7) == 0) {
            if (arg[7] == '\0') {
                if (error)
                    *error = QStringLiteral("--home needs a directory");
                ok = false;
                continue;
            }
            setOverride(QString::fromLocal8Bit(arg + 7));
            continue;
        }
        argv[out++] = argv[i];
    }
    // Clears the slots freed by removed options, so argv[argc] and everything after it are null.
    for (int i = out; i < argc; ++i)
        argv[i] = nullptr;
    argc = out;
    return ok;
}
