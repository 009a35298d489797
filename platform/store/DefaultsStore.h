// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user defaults store: small named preferences (strings, integers, numbers, booleans)
// kept between runs, over QSettings.
#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

class DefaultsStore {
public:
    // The platform's own per-user store; when the home directory is overridden (--home,
    // TAVRIN_HOME) it is the file Preferences/defaults.ini under that home instead, so a run
    // with a home of its own never touches the user's preferences.
    DefaultsStore();
    // A store kept in one INI file (tests, tools).
    explicit DefaultsStore(const QString& iniPath);
    ~DefaultsStore();
    DefaultsStore(const DefaultsStore&) = delete;
    DefaultsStore& operator=(const DefaultsStore&) = delete;

    // The process-wide store, default-constructed on first use: take --home out of the
    // arguments (AppHome::takeHomeOption) before the first call.
    static DefaultsStore& standard();

    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;  // invalid when absent
    QString string(const QString& key) const;  // empty when absent
    int integer(const QString& key) const;     // 0 when absent or not a number
    double number(const QString& key) const;   // 0 when absent or not a number
    bool boolean(const QString& key) const;    // false when absent

    void setValue(const QString& key, const QVariant& value);
    void setString(const QString& key, const QString& value);
    void setInteger(const QString& key, int value);
    void setNumber(const QString& key, double value);
    void setBoolean(const QString& key, bool value);
    void remove(const QString& key);

    // Writes pending changes to disk; false when the store could not be written.
    bool flush();

    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};
