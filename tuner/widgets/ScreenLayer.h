// SPDX-License-Identifier: GPL-3.0-or-later
// Finds the tuner view's screen layer: the item, covering the 320 x 480 tuner view in its own
// coordinates, into which the screens presented over the tuner are placed.
#pragma once

#include <QString>

class QObject;
class QQuickItem;

// The object name of the screen layer item in the tuner view.
inline const QString kScreenLayerName = QStringLiteral("screenLayer");

// The screen layer under `root`: a QQuickWindow (the application window), or any item that
// holds the tuner view. Null when there is none.
QQuickItem* findScreenLayer(QObject* root);

// The render scale of the tuner view holding `item` (its nearest "renderScale": 2 or 4 on a
// tablet), at which screens placed in the layer draw their pictures; 1 when none is set.
double screenRenderScale(const QQuickItem* item);
