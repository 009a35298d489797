// SPDX-License-Identifier: GPL-3.0-or-later
// A package overlay: the picture of a promotional package with its tappable areas, scrolling
// when the package asks for it, closed by a tap when asked to. Built from a package file in
// the rectangle the package names or in one the caller gives, and shown by adding its QML
// view (PromoOverlay.qml) to a host item: the tuner's screen layer, so every device form
// places and scales it like the tuner view.
#pragma once

#include "PromoServices.h"
#include "QELInteractionView.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class PromoPackage;
class QQuickItem;

class QELCustomView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built from a package file")

    Q_PROPERTY(QRectF frame READ frame CONSTANT FINAL)
    Q_PROPERTY(QVariant img READ imgValue CONSTANT FINAL)  // the decoded picture (a QImage)
    Q_PROPERTY(bool hasImage READ hasImage CONSTANT FINAL)
    // Whether the content scrolls, its size, and where the picture lies in it.
    Q_PROPERTY(bool scrolls READ scrolls CONSTANT FINAL)
    Q_PROPERTY(QSizeF contentSize READ contentSize CONSTANT FINAL)
    Q_PROPERTY(QRectF pictureRect READ pictureRect CONSTANT FINAL)
    Q_PROPERTY(bool tapClose READ tapClose CONSTANT FINAL)
    Q_PROPERTY(QQmlListProperty<QELInteractionView> list READ listProperty CONSTANT FINAL)
    Q_PROPERTY(int dataHash READ dataHash CONSTANT FINAL)
    Q_PROPERTY(bool closing READ closing NOTIFY closingChanged FINAL)

public:
    // The overlay's rectangle from the package's "Frame". Nothing when the file cannot be
    // read, is not a package, or has no "Frame". Begins the timed event "NotifView_Show" once
    // the file is read, before decoding.
    static std::unique_ptr<QELCustomView> initWithDataPath(const QString& path, const QString& key,
                                                           bool tapClose, const PromoServices& services);
    // The overlay in `frame`; scrolls by the package's "Content". Nothing when the file cannot
    // be read or is not a package; an archive with nothing under `key` gives an empty overlay.
    static std::unique_ptr<QELCustomView> initWithFrame(const QRectF& frame, const QString& path,
                                                        const QString& key, bool tapClose,
                                                        const PromoServices& services);
    ~QELCustomView() override;

    // Adds the overlay's view on top of `host` (fading in over 0.2 s when asked); the view owns
    // the overlay from then on. Returns the overlay, or null (and the overlay is gone) when
    // there is no host or the view could not be made.
    static QELCustomView* present(std::unique_ptr<QELCustomView> view, QQuickItem* host, bool fadeIn);
    QQuickItem* item() const { return m_item; }

    QRectF frame() const { return m_frame; }
    QImage img() const { return m_img; }
    QVariant imgValue() const { return m_img; }
    bool hasImage() const { return !m_img.isNull(); }
    bool scrolls() const { return m_scrolls; }
    QSizeF contentSize() const { return m_contentSize; }
    QRectF pictureRect() const { return m_pictureRect; }
    bool tapClose() const { return m_tapClose; }
    int dataHash() const { return m_dataHash; }
    bool closing() const { return m_closing; }
    const QList<QELInteractionView*>& list() const { return m_list; }

    // The close tap: starts the closing fade (0.2 s); the view calls finishRemoving() at its end.
    Q_INVOKABLE void action();
    // Ends "NotifView_Show" and removes the overlay's view (and with it the overlay).
    Q_INVOKABLE void finishRemoving();

    static constexpr const char* kViewUrl = "qrc:/Tavrin/Promo/qml/PromoOverlay.qml";

signals:
    void closingChanged();
    void removed();

private:
    explicit QELCustomView(const PromoServices& services);
    void build(const PromoPackage& package, const QRectF& frame, const std::optional<QSizeF>& scrollSize,
               bool pictureOverContent);
    QQmlListProperty<QELInteractionView> listProperty();
    QVariantMap hashParams() const;

    PromoServices m_services;
    QRectF m_frame;
    QImage m_img;
    bool m_scrolls = false;
    QSizeF m_contentSize;
    QRectF m_pictureRect;
    bool m_tapClose = false;
    bool m_timed = false;  // "NotifView_Show" was begun
    int m_dataHash = 0;
    bool m_closing = false;
    QList<QELInteractionView*> m_list;
    QPointer<QQuickItem> m_item;
};
