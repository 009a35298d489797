// SPDX-License-Identifier: GPL-3.0-or-later
// Where the mailing-list subscription goes: the service key, the list, and (for tests and
// private set-ups) a host that replaces the service's own. Read from the window's options, the
// environment and the defaults store; every value is checked, and a value that fails its check
// is dropped with a warning that never repeats it.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class PreferenceStore;

struct SubscribeConfig {
    QString apiKey;         // 32 lowercase hex digits, '-', data centre ("us1")
    QString listId;         // 10 lowercase hex digits
    QString hostOverride;   // "host" or "host:port" used instead of the service's host
    QString trustedCaFile;  // PEM file of certificates to trust instead of the system's

    // Both the key and the list are present and valid: subscribing can be offered.
    bool isSetUp() const { return isValidKey(apiKey) && isValidList(listId); }

    static bool isValidKey(const QString& key);
    static bool isValidList(const QString& list);
    // A host name or IPv4 address, with an optional port 1..65535.
    static bool isValidHost(const QString& host);
    // The key's data centre (the text after its first hyphen), when it is two lowercase
    // letters and a digit; empty otherwise. A key without a hyphen has none.
    static QString dataCentre(const QString& key);
    // The service's API host for a key: "<dc>.api.mailchimp.com", or the general host for a
    // key without a data centre. Empty for a key whose data centre is malformed: such a text
    // never becomes part of a host name.
    static QString serviceHost(const QString& key);
};

// The sources, strongest first: the command line, the environment, the defaults store.
struct SubscribeSources {
    QString optionKey, optionList, optionHost;  // --subscribe-key, --subscribe-list, --subscribe-host
    std::function<QString(const char*)> env;    // the process environment unless replaced
    const PreferenceStore* prefs = nullptr;     // "subscribeKey", "subscribeList", "subscribeHost"
};

// Reads the configuration. *warnings (when given) receives one sentence per value dropped for
// its format; the value itself is never included.
SubscribeConfig loadSubscribeConfig(const SubscribeSources& sources, QStringList* warnings = nullptr);

// The environment variables and defaults-store keys read by loadSubscribeConfig().
inline constexpr const char* kSubscribeKeyEnv = "TAVRIN_SUBSCRIBE_KEY";
inline constexpr const char* kSubscribeListEnv = "TAVRIN_SUBSCRIBE_LIST";
inline constexpr const char* kSubscribeHostEnv = "TAVRIN_SUBSCRIBE_HOST";
inline constexpr const char* kSubscribeCaEnv = "TAVRIN_SUBSCRIBE_CA_FILE";
