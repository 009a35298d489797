// SPDX-License-Identifier: GPL-3.0-or-later
#include "DefaultsStore.h"

#include "AppHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

DefaultsStore::DefaultsStore()
{
    // Sets the names first so that organizationName() and applicationName() in the native branch
    // are the fixed ones.
    AppHome::applyApplicationNames();
    // With an overridden home the store is an INI file inside it. The folder is made first so that
    // QSettings has a place to write.
    if (AppHome::isOverridden()) {
        const QString dir = AppHome::path() + QStringLiteral("/Preferences");
        QDir().mkpath(dir);
        m_settings = std::make_unique<QSettings>(dir + QStringLiteral("/defaults.ini"), QSettings::IniFormat);
    } else {
        m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                 QCoreApplication::organizationName(),
                                                 QCoreApplication::applicationName());
    }
}

DefaultsStore::DefaultsStore(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

DefaultsStore::~DefaultsStore() = default;

DefaultsStore& DefaultsStore::standard()
{
    // Built on the first call and kept for the whole process, so the home override must already be
    // set by then. Changing it later does not move this store.
    static DefaultsStore store;
    return store;
}

bool DefaultsStore::contains(const QString& key) const { return m_settings->contains(key); }

QVariant DefaultsStore::value(const QString& key) const { return m_settings->value(key); }

QString DefaultsStore::string(const QString& key) const { return m_settings->value(key).toString(); }

// INI files keep every value as text, so numbers are converted on the way out.
int DefaultsStore::integer(const QString& key) const
{
    // toInt fails on text such as "2.7", so the value is retried as a double and truncated toward
    // zero: "2.7" gives 2 and "-2.7" gives -2. Text that is no number at all gives 0.
    const QVariant v = m_settings->value(key);
    bool ok = false;
    const int i = v.toInt(&ok);
    if (ok)
        return i;
    const double d = v.toDouble(&ok);
    return ok ? int(d) : 0;
}

double DefaultsStore::number(const QString& key) const
{
    bool ok = false;
    const double d = m_settings->value(key).toDouble(&ok);
    return ok ? d : 0.0;
}

bool DefaultsStore::boolean(const QString& key) const
{
    const QVariant v = m_settings->value(key);
    // INI files return booleans as text. After trimming and lowering, "TRUE", " yes " and "1"
    // count as true, while "no", "on" and "0" count as false. Values of other types go through
    // QVariant::toBool.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("yes") || s.toInt() != 0;
    }
    return v.toBool();
}

void DefaultsStore::setValue(const QString& key, const QVariant& value) { m_settings->setValue(key, value); }
void DefaultsStore::setString(const QString& key, const QString& value) { m_settings->setValue(key, value); }
void DefaultsStore::setInteger(const QString& key, int value) { m_settings->setValue(key, value); }
void DefaultsStore::setNumber(const QString& key, double value) { m_settings->setValue(key, value); }
void DefaultsStore::setBoolean(const QString& key, bool value) { m_settings->setValue(key, value); }
void DefaultsStore::remove(const QString& key) { m_settings->remove(key); }

bool DefaultsStore::flush()
{
    // status() reports the outcome of the sync just made, so a false return means this write
    // failed.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString DefaultsStore::fileName() const { return m_settings->fileName(); }
