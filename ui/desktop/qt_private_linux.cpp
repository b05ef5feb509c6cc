#include "ui/desktop/qt_private.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#if KELVORE_QT_RELINK
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QtCore/private/qobject_p.h>
#include <QtCore/private/qobject_p_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <cstring>
#endif

#if KELVORE_QT_RELINK
namespace desktop::qtprivate {

// A reference to an accessible object on the bus, as the registry's Embed takes it: (so).
struct AccessibleReference {
    QString bus;
    QDBusObjectPath path;
};

// Found by argument-dependent lookup where QtDBus marshals the type.
static QDBusArgument& operator<<(QDBusArgument& argument, const AccessibleReference& reference) {
    argument.beginStructure();
    argument << reference.bus << reference.path;
    argument.endStructure();
    return argument;
}

static const QDBusArgument& operator>>(const QDBusArgument& argument,
                                       AccessibleReference& reference) {
    argument.beginStructure();
    argument >> reference.bus >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace desktop::qtprivate

Q_DECLARE_METATYPE(desktop::qtprivate::AccessibleReference)
#endif

namespace desktop::qtprivate {
namespace {

#if KELVORE_QT_RELINK
const char* const registryService = "org.a11y.atspi.Registry";
const char* const registryPath = "/org/a11y/atspi/registry";

// The private data read here is that of the Qt the program was compiled with; another build of
// the same version may lay it out otherwise.
bool runningOnBuiltQt() {
    static const bool same = std::strcmp(qVersion(), QT_VERSION_STR) == 0;
    return same;
}

QSpiAccessibleBridge* qtBridge() {
    if (!runningOnBuiltQt()) {
        return nullptr;
    }
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? dynamic_cast<QSpiAccessibleBridge*>(integration->accessibility())
                       : nullptr;
}

// Qt's bridge keeps the object that links it to the accessibility bus to itself, without a
// parent or an accessor. It is the one that sends the bridge its enabledChanged(), so it is found
// among the bridge's senders, by the slot that connects it to a bus.
QObject* busLinker(QObject* bridge) {
    const QObjectPrivate::ConnectionData* connections =
        QObjectPrivate::get(bridge)->connections.loadRelaxed();
    for (const QObjectPrivate::Connection* connection = connections ? connections->senders
                                                                    : nullptr;
         connection; connection = connection->next) {
        if (connection->sender &&
            connection->sender->metaObject()->indexOfSlot("connectA11yBus(QString)") >= 0) {
            return connection->sender;
        }
    }
    return nullptr;
}

// The bridge had built its tree of objects on a bus now gone, and builds it only once: what it
// registered there, registered again on the new bus, and the application announced to the new
// registry.
void registerAgain(QSpiAccessibleBridge* bridge, QDBusVirtualObject* tree, QDBusConnection bus) {
    bus.registerObject(QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"), bridge,
                       QDBusConnection::ExportAdaptors);
    for (QObject* child : bridge->children()) {
        if (qstrcmp(child->metaObject()->className(), "QSpiDBusCache") == 0) {
            bus.registerObject(QStringLiteral("/org/a11y/atspi/cache"), child,
                               QDBusConnection::ExportAdaptors);
        }
    }
    bus.registerVirtualObject(QStringLiteral("/org/a11y/atspi/accessible"), tree,
                              QDBusConnection::SubPath);
    // Which events the new registry's listeners want, now and as they change.
    const QString registry = QString::fromLatin1(registryService);
    const QString path = QString::fromLatin1(registryPath);
    bus.connect(registry, path, registry, QStringLiteral("EventListenerRegistered"), tree,
                SLOT(eventListenerRegistered(QString, QString)));
    bus.connect(registry, path, registry, QStringLiteral("EventListenerDeregistered"), tree,
                SLOT(eventListenerDeregistered(QString, QString)));
    QMetaObject::invokeMethod(tree, "eventListenerRegistered", Qt::DirectConnection,
                              Q_ARG(QString, QString()), Q_ARG(QString, QString()));
    static const QMetaType registered = qDBusRegisterMetaType<AccessibleReference>();
    Q_UNUSED(registered);
    const QString root = QStringLiteral("/org/a11y/atspi/accessible/root");
    QDBusMessage embed = QDBusMessage::createMethodCall(
        registry, root, QStringLiteral("org.a11y.atspi.Socket"), QStringLiteral("Embed"));
    embed << QVariant::fromValue(AccessibleReference{bus.baseService(), QDBusObjectPath(root)});
    bus.asyncCall(embed);
}
#endif

void* waylandResource(const char* name, QWindow* window) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return nullptr;
    }
    const QByteArray resource(name);
    return window ? native->nativeResourceForWindow(resource, window)
                  : native->nativeResourceForIntegration(resource);
}

} // namespace

#if KELVORE_QT_RELINK
BridgeState bridgeState() {
    QSpiAccessibleBridge* bridge = qtBridge();
    if (!bridge || !bridge->isActive()) {
        return BridgeState::Off;
    }
    return bridge->dBusConnection().isConnected() ? BridgeState::Linked : BridgeState::Lost;
}

bool linkBridge(const std::string& address) {
    QSpiAccessibleBridge* bridge = qtBridge();
    QObject* linker = bridge ? busLinker(bridge) : nullptr;
    if (!linker) {
        return false;
    }
    QDBusVirtualObject* tree = bridge->findChild<QDBusVirtualObject*>();
    // The bridge's connection has a name; a new one needs the name free.
    QDBusConnection::disconnectFromBus(QStringLiteral("a11y"));
    QMetaObject::invokeMethod(linker, "connectA11yBus", Qt::DirectConnection,
                              Q_ARG(QString, QString::fromStdString(address)));
    QDBusConnection bus = bridge->dBusConnection();
    if (!bus.isConnected()) {
        return false;
    }
    if (!bridge->isActive()) {
        bridge->enabledChanged(true); // builds the tree on the new bus
    } else if (tree) {
        registerAgain(bridge, tree, bus);
    }
    return true;
}
#else
BridgeState bridgeState() {
    return BridgeState::Off;
}

bool linkBridge(const std::string& /*address*/) {
    return false;
}
#endif

wl_display* waylandDisplay() {
    return static_cast<wl_display*>(waylandResource("wl_display", nullptr));
}

wl_surface* waylandSurface(QWindow* window) {
    return window && window->handle() ? static_cast<wl_surface*>(waylandResource("surface", window))
                                      : nullptr;
}

xdg_toplevel* waylandToplevel(QWindow* window) {
    return window && window->handle()
               ? static_cast<xdg_toplevel*>(waylandResource("xdg_toplevel", window))
               : nullptr;
}

} // namespace desktop::qtprivate
