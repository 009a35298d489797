// SPDX-License-Identifier: GPL-3.0-or-later
// Ends the event loop on SIGTERM, SIGINT or SIGHUP (the session ending, Ctrl+C in a terminal,
// the terminal closing), so the window's own way out runs: the usage log is written, the
// screen saver is let go and the home's lock is removed, as when the window is closed. The
// handler only writes a byte to a pipe; the event loop reads it. The same signal a second time
// takes the default action, so a stuck exit can still be ended. One object at a time.
#pragma once

#include <QObject>

class QSocketNotifier;

class QuitOnSignals : public QObject {
public:
    explicit QuitOnSignals(QObject* parent = nullptr);
    ~QuitOnSignals() override;

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
    bool m_quitting = false;
};
