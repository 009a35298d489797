// SPDX-License-Identifier: GPL-3.0-or-later
// Opening links in other applications (browser, store, mail), behind an interface.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

// What controllers take to open a link; tests pass RecordingUrlOpener.
class UrlOpener
{
public:
    virtual ~UrlOpener();

    // True when some application on this system would take the link.
    virtual bool canOpenUrl(const QUrl &url) const = 0;
    // Hands the link over; true when that succeeded.
    virtual bool openUrl(const QUrl &url) = 0;
};

// The desktop's own handlers (QDesktopServices). canOpenUrl() accepts valid
// web, mail and file links only: a desktop has no application store, so store
// links ("itms-apps:", "market:") are refused and a list of candidates falls
// through to its web address.
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool canOpenUrl(const QUrl &url) const override;
    bool openUrl(const QUrl &url) override;
};

// Stand-in for tests: records every question and every link opened. Which
// links count as openable is a predicate (default: every valid URL with a scheme).
class RecordingUrlOpener final : public UrlOpener
{
public:
    std::function<bool(const QUrl &)> openable;
    mutable QList<QUrl> asked;  // every canOpenUrl() call, in order
    QList<QUrl> opened;         // every openUrl() call that succeeded, in order

    bool canOpenUrl(const QUrl &url) const override;
    bool openUrl(const QUrl &url) override;

private:
    bool accepts(const QUrl &url) const;
};

// Opens a jump link as carried by the "url" entry of a jump notification.
// A value beginning with "http" is opened as it stands, without asking first.
// Otherwise the value is split at every "|" and the first candidate that the
// opener reports it can open is opened; later candidates are not tried. An
// invalid candidate counts as one that cannot be opened. Returns true when a
// link was opened.
bool openJumpLink(UrlOpener &opener, const QString &value);

// A "mailto:" link with the given recipient (may be empty), subject and body,
// each percent-encoded as mail programs expect.
QUrl mailtoUrl(const QString &recipient, const QString &subject, const QString &body = QString());
