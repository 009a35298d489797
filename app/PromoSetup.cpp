// SPDX-License-Identifier: GPL-3.0-or-later
#include "PromoSetup.h"

#include "AppHome.h"
#include "DefaultsStore.h"
#include "GuiOptions.h"
#include "QELADExangeDataSource.h"
#include "QELNotifController.h"
#include "S3PackageDownloads.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTimer>

#include <cstdio>

namespace {

// Depth-first search: an item before its children, and children in childItems order. The first
// match wins, and a null item gives nullptr.
QQuickItem* findNamed(QQuickItem* item, const QString& name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

QString AppPromo::packageServer(const QString& fromCommandLine, const DefaultsStore& defaults, std::string* warning)
{
    // The command line's address is returned unchecked here and wins over both other sources.
    if (!fromCommandLine.isEmpty())
        return fromCommandLine;
    // The text is trimmed before checking. A bad address sets the warning with its source and
    // returns empty, so a bad environment value does not fall through to the preference.
    const auto checked = [warning](const QString& text, const char* where) {
        std::string why;
        const QString address = checkPackageServer(text.trimmed(), &why);
        if (address.isEmpty())
            *warning = std::string(where) + ": " + why + "; no packages are fetched";
        return address;
    };
    const QString env = qEnvironmentVariable("TAVRIN_PACKAGE_SERVER");
    // A blank or whitespace-only variable counts as unset, and the preference is tried next.
    if (!env.trimmed().isEmpty())
        return checked(env, "TAVRIN_PACKAGE_SERVER");
    const QString stored = defaults.string(QStringLiteral("packageServer"));
    if (!stored.trimmed().isEmpty())
        return checked(stored, "the packageServer preference");
    return QString();
}

AppPromo::AppPromo(const PromoContext& base, const QString& server, std::function<QQuickItem*()> layer)
    : m_context(base), m_layer(std::move(layer))
{
    // The copied base context gets the shipped package resources, the local ad list path and the
    // store identifier.
    m_context.shippedNotice = QStringLiteral(":/Tavrin/Promo/assets/notif.qelpkg");
    m_context.shippedAd = QStringLiteral(":/Tavrin/Promo/assets/ad.qelpkg");
    m_context.shippedAdList = QStringLiteral(":/Tavrin/Promo/assets/defaultAD.plist");
    m_context.adListPath = AppHome::documentPath(QStringLiteral("ad.plist"));
    m_context.storeIdentifier = kTavrinStoreIdentifier;
    m_context.downloads = nullptr;
    // Without a server, downloads stays null and no URLs are set. m_downloads owns the downloader,
    // and the context only points at it.
    if (!server.isEmpty()) {
        m_downloads = std::make_unique<S3PackageDownloads>();
        m_context.downloads = m_downloads.get();
        m_noticeUrl = server + QLatin1String(kNoticePath);
        m_context.adListUrl = server + QLatin1String(kAdListPath);
    }
    // The shared context points at this object's member, so it stays valid only while this object
    // lives; the destructor clears it.
    PromoContext::setShared(&m_context);
}

AppPromo::~AppPromo()
{
    PromoContext::setShared(nullptr);
}

void AppPromo::showNotices()
{
    // The tuner's view loads before its window exists: the notice goes up once the event
    // loop runs, in the window's screen layer.
    QTimer::singleShot(0, [this] {
        // Runs only when the timer fires, so the layer function is called late enough to find the
        // window's item. Without one, nullptr is passed.
        const auto controller = QELNotifController::initNotifControl(
            m_context, m_noticeUrl, AppHome::documentPath(QStringLiteral("notif.qelpkg")), QStringLiteral("showed"));
        controller->showViewIn(m_layer ? m_layer() : nullptr);
    });
}

void AppPromo::checkNewAD()
{
    QELADExangeDataSource::currentADExangeDataSource()->checkNewAD();
}

bool AppPromo::placeExchangeList(QQuickItem* root)
{
    QQuickItem* area = findNamed(root, QStringLiteral("moreAppsArea"));
    // qmlEngine gives null for an item that no QML engine created, and then nothing is placed.
    QQmlEngine* engine = area ? qmlEngine(area) : nullptr;
    if (!engine)
        return false;
    // An existing list means an earlier call placed it, so repeated calls place it only once.
    if (findNamed(area, QStringLiteral("adExchangeList")))
        return true;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Tavrin/Promo/qml/QELADExchangerTabelView.qml")));
    auto* list = qobject_cast<QQuickItem*>(component.create());
    if (!list) {
        std::fprintf(stderr, "tavrin-tuner: the list of more apps could not be made: %s\n",
                     qPrintable(component.errorString()));
        return false;
    }
    // setParentItem puts the list into the visual tree under the area. setParent makes the area
    // its QObject owner, so the list is deleted with it.
    list->setParentItem(area);
    list->setParent(area);
    // anchors is a grouped QML property, so it is written by name through QQmlProperty rather than
    // through a C++ setter.
    QQmlProperty(list, QStringLiteral("anchors.fill")).write(QVariant::fromValue(area));
    return true;
}
