// SPDX-License-Identifier: GPL-3.0-or-later
#include "Screenshot.h"

#include "Assets.h"
#include "FFTListener.h"
#include "QELStringLabel.h"
#include "QELViewController.h"

#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

QJsonObject screenState(const QELViewController& vc, qint64 firstFrameMs)
{
    QJsonArray strings;
    // One entry per string label: its tag, its index, the x of its frame plus a fixed 7, and
    // whether it is highlighted.
    for (QELStringLabel* label : vc.stringWidgets()) {
        strings.append(QJsonObject{{"tag", label->tag()},
                                   {"iString", label->iString()},
                                   {"x", label->frame().x() + 7},
                                   {"lit", label->isHighlight()}});
    }
    // firstFrameMs is -1 when no frame has been shown yet.
    return QJsonObject{
        {"noteImage", vc.noteImage()},
        {"sharpImage", vc.sharpImage()},
        {"diffImage", vc.diffImage()},
        {"octave", vc.octaveText()},
        {"needleOpacity", vc.needleOpacity()},
        {"highlightOpacity", vc.highlightOpacity()},
        {"needleCenterX", vc.needleCenterX()},
        {"inputTypeImage", vc.inputTypeImage()},
        {"flagIsInput", vc.flagIsInput()},
        {"tuning", vc.tuningName()},
        {"tab", vc.currentTab()},
        {"a4", vc.a4()},
        {"preciseReadings", vc.preciseReadings()},
        {"aboutIsShown", vc.aboutIsShown()},
        {"theFreq", double(FFTListener::sharedListener()->theFreq())},
        {"firstFrameMs", double(firstFrameMs)},
        {"strings", strings},
    };
}

namespace {

void collectOverlays(QQuickItem* item, QJsonArray* out)
{
    // Walks the whole item tree. A visible overlay is recorded and its children are still
    // searched. Its hash is 0 when it has no view object.
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == QLatin1String("promoOverlay") && child->isVisible()) {
            const QObject* view = child->property("view").value<QObject*>();
            out->append(QJsonObject{{"x", child->x()},
                                    {"y", child->y()},
                                    {"width", child->width()},
                                    {"height", child->height()},
                                    {"hash", view ? view->property("dataHash").toInt() : 0}});
        }
        collectOverlays(child, out);
    }
}

} // namespace

QJsonArray overlayState(QQuickWindow& window)
{
    QJsonArray overlays;
    collectOverlays(window.contentItem(), &overlays);
    return overlays;
}

WindowCapture::WindowCapture(QQuickWindow& window, const QELViewController& vc, const QElapsedTimer& sinceStart)
    : m_window(window), m_vc(vc)
{
    // The lambda holds this and sinceStart by reference, so both must outlive the window's frames;
    // the window is the context that ends the connection.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this, &sinceStart] {
        // Only the first swapped frame sets the time, because later frames see a value that is no
        // longer negative.
        if (m_firstFrameMs < 0)
            m_firstFrameMs = sinceStart.elapsed();
    });
}

void WindowCapture::schedule(const QString& path, double afterSeconds, bool dumpState)
{
    // The delay is truncated to milliseconds: 2.5 s gives 2500, and the 3600 s maximum gives
    // 3600000, which fits an int. The window is the timer's context, so the timer is dropped if
    // the window goes first.
    QTimer::singleShot(int(afterSeconds * 1000), &m_window, [this, path, dumpState] {
        const QImage image = m_window.grabWindow();
        // A null grab and a failed save both set status 1. The state is still printed and the
        // application still quits.
        if (image.isNull() || !image.save(path, "PNG")) {
            std::fprintf(stderr, "tavrin-tuner: could not write the screenshot %s\n", qPrintable(path));
            m_status = 1;
        }
        if (dumpState) {
            QJsonObject state = screenState(m_vc, m_firstFrameMs);
            state.insert(QStringLiteral("assets"), Assets::directory());  // where sounds are read from
            state.insert(QStringLiteral("overlays"), overlayState(m_window));
            // Compact JSON keeps the state on one line, and the flush pushes it out before the
            // application quits.
            std::printf("%s\n", QJsonDocument(state).toJson(QJsonDocument::Compact).constData());
            std::fflush(stdout);
        }
        // Quits whatever happened above; the caller reads status() for the exit code.
        QCoreApplication::quit();
    });
}
