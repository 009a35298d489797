// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELCustomView.h"

#include "AnalyticsRecorder.h"
#include "PromoLog.h"
#include "PromoPackage.h"
#include "PropertyList.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace {

// Begun in initWithDataPath and ended in finishRemoving with this same label and the data hash in
// decimal, so the two calls pair up.
const QString kShowEvent = QStringLiteral("NotifView_Show");

// The whole file, or nothing when it is missing, unreadable or beyond the package cap.
std::optional<QByteArray> readPackageFile(const QString& path)
{
    QFile file(path);
    // An empty path is refused without being opened, and a path that cannot be opened for reading
    // also gives nothing.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.size() > PromoPackage::kMaxFileBytes) {
        qCWarning(lcPromo).noquote() << "package too large:" << path;
        return std::nullopt;
    }
    // The read is capped one byte past the limit, so even a file that grew after the size check is
    // not read without bound.
    return file.read(PromoPackage::kMaxFileBytes + 1);
}

// A keyed archive that holds nothing under `key` (it is whole, only the object is missing).
bool isArchiveWithout(const QByteArray& bytes, const QString& key)
{
    const QVariantMap document = PropertyList::parse(bytes, PropertyList::Root::Dictionary).toMap();
    const QVariant top = document.value(QStringLiteral("$top"));
    // True only for a whole archive: "$objects" must be a list and "$top" a map that lacks the
    // key. An unparsable file gives false.
    return document.value(QStringLiteral("$objects")).typeId() == QMetaType::QVariantList
        && top.typeId() == QMetaType::QVariantMap && !top.toMap().contains(key);
}

} // namespace

QELCustomView::QELCustomView(const PromoServices& services) : m_services(services) {}

QELCustomView::~QELCustomView() = default;

QVariantMap QELCustomView::hashParams() const
{
    return {{QStringLiteral("hash"), m_dataHash}};
}

std::unique_ptr<QELCustomView> QELCustomView::initWithDataPath(const QString& path, const QString& key,
                                                               bool tapClose, const PromoServices& services)
{
    const std::optional<QByteArray> bytes = readPackageFile(path);
    if (!bytes)
        return nullptr;
    std::unique_ptr<QELCustomView> view(new QELCustomView(services));
    // The hash comes from the raw bytes before decoding, so the event is begun even for a package
    // that then fails to decode.
    view->m_dataHash = PromoPackage::dataHash(*bytes);
    if (services.recorder) {
        services.recorder->beginTimedEvent(kShowEvent, QString::number(view->m_dataHash), view->hashParams());
        // finishRemoving ends the event only when this is set, and initWithFrame never sets it.
        view->m_timed = true;
    }
    QString error;
    const std::optional<PromoPackage> package = PromoPackage::decode(*bytes, &error, key, true);
    if (!package) {
        qCWarning(lcPromo).noquote() << "package not shown:" << path << "-" << error;
        return nullptr;
    }
    view->m_tapClose = tapClose;
    // The package's own frame places the overlay. When its content size is present, the overlay
    // scrolls and the picture spans all of that content.
    view->build(*package, *package->frame, package->contentSize, true);
    return view;
}

std::unique_ptr<QELCustomView> QELCustomView::initWithFrame(const QRectF& frame, const QString& path,
                                                            const QString& key, bool tapClose,
                                                            const PromoServices& services)
{
    const std::optional<QByteArray> bytes = readPackageFile(path);
    if (!bytes)
        return nullptr;
    QString error;
    std::optional<PromoPackage> package = PromoPackage::decode(*bytes, &error, key, false);
    // In a given rectangle, an archive with nothing under the key is an empty overlay.
    if (!package && isArchiveWithout(*bytes, key))
        package = PromoPackage();
    // The default-constructed package that stands in for an empty archive passes this check and is
    // built below like any decoded one.
    if (!package) {
        qCWarning(lcPromo).noquote() << "package not shown:" << path << "-" << error;
        return nullptr;
    }
    std::unique_ptr<QELCustomView> view(new QELCustomView(services));
    view->m_dataHash = PromoPackage::dataHash(*bytes);
    view->m_tapClose = tapClose;
    view->build(*package, frame, package->content, false);
    return view;
}

void QELCustomView::build(const PromoPackage& package, const QRectF& frame,
                          const std::optional<QSizeF>& scrollSize, bool pictureOverContent)
{
    m_frame = frame;
    m_img = PromoPackage::decodeImage(package.imageData);
    if (!package.imageData.isEmpty() && m_img.isNull())
        qCWarning(lcPromo) << "a package's picture could not be decoded; the overlay shows none";
    // Bounds sit at the origin: a frame at (40, 80) of 300 × 500 gives (0, 0, 300, 500). That is
    // the picture rectangle and, without scrolling, the content size.
    const QRectF bounds(0, 0, frame.width(), frame.height());
    m_scrolls = scrollSize.has_value();
    if (m_scrolls) {
        m_contentSize = *scrollSize;
        // From the package's own rectangle the picture spans the whole scrolling content;
        // in a given rectangle it covers the visible area only.
        m_pictureRect = pictureOverContent ? QRectF(QPointF(0, 0), *scrollSize) : bounds;
    } else {
        m_contentSize = bounds.size();
        m_pictureRect = bounds;
    }
    // Each area is parented to the overlay and deleted with it, and m_list keeps the areas in
    // package order for QML.
    for (const PromoChild& child : package.children)
        m_list.append(new QELInteractionView(child.frame, child.action, child.data, m_services, this));
}

QQmlListProperty<QELInteractionView> QELCustomView::listProperty()
{
    return QQmlListProperty<QELInteractionView>(this, &m_list);
}

QELCustomView* QELCustomView::present(std::unique_ptr<QELCustomView> view, QQuickItem* host, bool fadeIn)
{
    if (!view)
        return nullptr;
    QQmlEngine* engine = host ? qmlEngine(host) : nullptr;
    if (!engine) {
        qCWarning(lcPromo) << "no view to show the package in";
        return nullptr;
    }
    // C++ ownership keeps the QML engine from collecting the overlay once it is passed in as
    // "view", so its QObject parent alone decides its lifetime.
    QQmlEngine::setObjectOwnership(view.get(), QQmlEngine::CppOwnership);
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kViewUrl)));
    QObject* object = component.createWithInitialProperties(
        {{QStringLiteral("view"), QVariant::fromValue(view.get())}, {QStringLiteral("fadeIn"), fadeIn}});
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        qCWarning(lcPromo).noquote() << "the package view could not be made:" << component.errorString();
        // When nothing was made, or what was made is not an item, the object is deleted here and
        // the overlay goes with the unique_ptr on return.
        delete object;
        return nullptr;
    }
    // On top of whatever the host already shows.
    qreal top = 0;
    // The item goes one above the highest sibling: siblings at z 0 and 3 give 4, and a host with
    // no children gives 0.
    for (const QQuickItem* sibling : host->childItems())
        top = std::max(top, sibling->z() + 1);
    item->setZ(top);
    item->setParentItem(host);
    item->setParent(host);
    view->m_item = item;
    QELCustomView* overlay = view.release();
    overlay->setParent(item);
    return overlay;
}

void QELCustomView::action()
{
    // Repeated taps start the closing only once, so closingChanged is emitted at most once.
    if (m_closing)
        return;
    m_closing = true;
    emit closingChanged();
}

void QELCustomView::finishRemoving()
{
    if (m_timed && m_services.recorder)
        m_services.recorder->endTimedEvent(kShowEvent, QString::number(m_dataHash), hashParams());
    // Cleared so that a second call does not end the event again.
    m_timed = false;
    emit removed();
    // Deleting the item also deletes the overlay, which is its child. The QPointer is null when
    // the item is already gone, and then nothing is deleted.
    if (m_item)
        m_item->deleteLater();
}
