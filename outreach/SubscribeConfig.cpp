// SPDX-License-Identifier: GPL-3.0-or-later
#include "SubscribeConfig.h"

#include "TunerServices.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& keyPattern()
{
    // \A and \z anchor the whole string: 32 lowercase hex digits, a hyphen, two lowercase letters
    // and a digit. Uppercase hex or a trailing space fails.
    static const QRegularExpression re(QStringLiteral("\\A[0-9a-f]{32}-[a-z]{2}[0-9]\\z"));
    return re;
}

const QRegularExpression& listPattern()
{
    static const QRegularExpression re(QStringLiteral("\\A[0-9a-f]{10}\\z"));
    return re;
}

const QRegularExpression& dataCentrePattern()
{
    static const QRegularExpression re(QStringLiteral("\\A[a-z]{2}[0-9]\\z"));
    return re;
}

const QRegularExpression& hostPattern()
{
    // Dot-separated labels of letters, digits and inner hyphens, then an optional port.
    static const QRegularExpression re(QStringLiteral(
        "\\A([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*"
        "(:([0-9]{1,5}))?\\z"));
    return re;
}

QString fromEnv(const SubscribeSources& s, const char* name)
{
    // An env function given in the sources replaces the process environment completely.
    if (s.env)
        return s.env(name);
    return qEnvironmentVariable(name);
}

QString fromPrefs(const SubscribeSources& s, const char* key)
{
    if (!s.prefs)
        return QString();
    const QVariant v = s.prefs->value(QString::fromLatin1(key));
    // A stored value that is not a string counts as empty.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// The first non-empty value, trimmed, and where it came from.
QString pick(const QString& option, const QString& env, const QString& pref, QString* from)
{
    // The order is command line, then environment, then defaults store. A value of only spaces
    // counts as empty, so "  " on the command line falls through to the environment. from always
    // names a source, and that is the defaults store even when its value is empty too.
    if (!option.trimmed().isEmpty()) {
        *from = QStringLiteral("the command line");
        return option.trimmed();
    }
    if (!env.trimmed().isEmpty()) {
        *from = QStringLiteral("the environment");
        return env.trimmed();
    }
    *from = QStringLiteral("the defaults store");
    return pref.trimmed();
}

} // namespace

bool SubscribeConfig::isValidKey(const QString& key)
{
    return keyPattern().match(key).hasMatch();
}

bool SubscribeConfig::isValidList(const QString& list)
{
    return listPattern().match(list).hasMatch();
}

bool SubscribeConfig::isValidHost(const QString& host)
{
    const QRegularExpressionMatch m = hostPattern().match(host);
    // The whole host is at most 260 characters, and the port must be 1 to 65535, so ":0" and
    // ":70000" fail.
    if (!m.hasMatch() || host.size() > 260)
        return false;
    if (m.capturedLength(6) > 0) {
        const int port = m.captured(6).toInt();
        return port >= 1 && port <= 65535;
    }
    return true;
}

QString SubscribeConfig::dataCentre(const QString& key)
{
    // The data centre is the text after the first hyphen, and it must be exactly two lowercase
    // letters and a digit: "x-ab1" gives "ab1", while "x-abc" gives an empty string.
    const qsizetype hyphen = key.indexOf(QLatin1Char('-'));
    if (hyphen < 0)
        return QString();
    const QString dc = key.mid(hyphen + 1);
    return dataCentrePattern().match(dc).hasMatch() ? dc : QString();
}

QString SubscribeConfig::serviceHost(const QString& key)
{
    // A key with no hyphen uses the base host. "x-ab1" gives "ab1.api.mailchimp.com", and a hyphen
    // followed by a bad data centre gives an empty host.
    if (!key.contains(QLatin1Char('-')))
        return QStringLiteral("api.mailchimp.com");
    const QString dc = dataCentre(key);
    return dc.isEmpty() ? QString() : dc + QStringLiteral(".api.mailchimp.com");
}

SubscribeConfig loadSubscribeConfig(const SubscribeSources& sources, QStringList* warnings)
{
    SubscribeConfig config;
    const auto warn = [warnings](const QString& text) {
        if (warnings)
            *warnings << text;
    };
    QString from;
    const QString key = pick(sources.optionKey, fromEnv(sources, kSubscribeKeyEnv),
                             fromPrefs(sources, "subscribeKey"), &from);
    // An invalid value is dropped with a warning naming its source, and an empty value is dropped
    // silently. Warnings are collected only when a list is passed in.
    if (SubscribeConfig::isValidKey(key))
        config.apiKey = key;
    else if (!key.isEmpty())
        warn(QStringLiteral("The subscription key from %1 is not 32 lowercase hexadecimal digits, a hyphen "
                            "and a data centre (two lowercase letters and a digit); it is ignored.").arg(from));

    const QString list = pick(sources.optionList, fromEnv(sources, kSubscribeListEnv),
                              fromPrefs(sources, "subscribeList"), &from);
    if (SubscribeConfig::isValidList(list))
        config.listId = list;
    else if (!list.isEmpty())
        warn(QStringLiteral("The mailing list from %1 is not 10 lowercase hexadecimal digits; it is ignored.").arg(from));

    const QString host = pick(sources.optionHost, fromEnv(sources, kSubscribeHostEnv),
                              fromPrefs(sources, "subscribeHost"), &from);
    // A rejected host leaves hostOverride empty, so the host comes from the key.
    if (SubscribeConfig::isValidHost(host))
        config.hostOverride = host;
    else if (!host.isEmpty())
        warn(QStringLiteral("The subscription host from %1 is not a host name with an optional port; "
                            "the service's own host is used.").arg(from));

    // The CA file comes only from the environment and is trimmed but not checked.
    config.trustedCaFile = fromEnv(sources, kSubscribeCaEnv).trimmed();
    return config;
}
