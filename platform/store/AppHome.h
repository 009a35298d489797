// SPDX-License-Identifier: GPL-3.0-or-later
// The application's home directory: where the user's files ("Documents/...") live.
// It is the per-user data location unless overridden, first by --home DIR on the command line
// (takeHomeOption), then by the environment variable TAVRIN_HOME.
#pragma once

#include <QString>

class AppHome {
public:
    // The home directory (absolute, without a trailing slash). Not created here.
    static QString path();
    // "<home>/Documents", created when missing.
    static QString documentsPath();
    // "<home>/Documents/<name>" (the Documents folder is created when missing).
    static QString documentPath(const QString& name);

    // Makes sure the home is a folder the user's files can be written to, creating it when
    // missing. False, with *error set to one sentence naming the folder, when it is a file,
    // cannot be created or cannot be written.
    static bool ensureUsable(QString* error);

    // True when --home or TAVRIN_HOME chose the home.
    static bool isOverridden();
    // Sets (or, with an empty path, clears) the command-line override.
    static void setOverride(const QString& dir);

    // Removes "--home DIR" or "--home=DIR" from argv (argc shrinks; argv[argc] stays null)
    // and makes DIR the home. Returns false, with *error set, when --home has no value.
    static bool takeHomeOption(int& argc, char** argv, QString* error = nullptr);

    // Sets the organisation ("Tavrin") and application ("tavrin-tuner") names that the
    // per-user locations are made from, so every command finds the same folders.
    static void applyApplicationNames();
};
