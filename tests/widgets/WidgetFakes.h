// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-ins for the widgets' collaborators: a settable input level, a sound player that
// records what it was asked to play and finishes playbacks on command, a recording delegate,
// and delayed calls that run only when the test moves its clock on.
#pragma once

#include "QELStrInteractView.h"
#include "WidgetServices.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <functional>

class FakeLevel final : public LevelSource {
public:
    float averagePower() const override { return level; }
    float level = 0.0f;
};

class FakePlayer final : public StringSoundPlayer {
public:
    int play(const QString& path, float volume) override
    {
        calls.append({path, volume});
        return refuse ? 0 : ++lastId;
    }
    void finish(int id, bool ok = true) { emit finished(id, ok); }

    QList<QPair<QString, float>> calls;
    int lastId = 0;
    bool refuse = false;
};

class RecordingDelegate final : public QELStrInteractDelegate {
public:
    void playSound(int stringIndex) override { played.append(stringIndex); }
    QList<int> played;
};

// Delayed calls on a clock that only the test moves (install with callLater()).
class ManualTimers {
public:
    DelayedCall callLater()
    {
        return [this](int ms, QObject* context, std::function<void()> call) {
            m_pending.append({m_now + ms, m_order++, context, std::move(call)});
        };
    }
    // Moves the clock to `ms`, running every call due by then in the order of its time.
    void advanceTo(int ms)
    {
        for (;;) {
            auto next = std::min_element(m_pending.begin(), m_pending.end(),
                                         [](const Pending& a, const Pending& b) {
                                             return a.at != b.at ? a.at < b.at : a.order < b.order;
                                         });
            if (next == m_pending.end() || next->at > ms)
                break;
            const Pending due = *next;
            m_pending.erase(next);
            m_now = due.at;
            if (due.context)
                due.call();
        }
        m_now = ms;
    }
    int now() const { return m_now; }

private:
    struct Pending {
        int at;
        int order;
        QPointer<QObject> context;
        std::function<void()> call;
    };
    QList<Pending> m_pending;
    int m_now = 0;
    int m_order = 0;
};
