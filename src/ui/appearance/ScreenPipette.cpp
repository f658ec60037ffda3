/*
 * Takes the colour of one screen pixel and hands it to a callback. Depending on the platform,
 * pick() asks the desktop portal over D-Bus, opens a tiny window that grabs the input, or answers
 * with no colour. Both working paths end in a finish() that calls back only while the context
 * object lives, and then disposes of its own object.
 */
#include "ui/appearance/ScreenPipette.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusArgument>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUuid>

namespace qv {

Q_LOGGING_CATEGORY(lcPipette, "quorvane.pipette")

namespace {

bool pipetteOnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }
// A prefix test, because Qt's Wayland platform names come in variants such as "wayland-egl".
bool pipetteOnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

const QString kPipettePortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPipettePortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

} // namespace

PipettePortalAnswer::PipettePortalAnswer(QPointer<QObject> context, std::function<void(std::optional<QColor>)> done)
    : m_context(std::move(context))
    , m_done(std::move(done))
{
}

void PipettePortalAnswer::finish(std::optional<QColor> colour)
{
    if (m_context && m_done)
        m_done(colour);
    // Dropping the callback keeps a second finish() from answering twice before the deferred
    // deletion runs.
    m_done = nullptr;
    deleteLater();
}

void PipettePortalAnswer::response(uint code, const QVariantMap& results)
{
    std::optional<QColor> colour;
    if (code == 0) {
        const QDBusArgument arg = results.value(QStringLiteral("color")).value<QDBusArgument>();
        // The start value lies outside the accepted 0 to 1, so components that were never read
        // give no colour. A reply of (1, 0.5, 0) passes and becomes orange.
        double r = -1, g = -1, b = -1;
        arg.beginStructure();
        arg >> r >> g >> b;
        arg.endStructure();
        if (r >= 0 && r <= 1 && g >= 0 && g <= 1 && b >= 0 && b <= 1)
            colour = QColor::fromRgbF(float(r), float(g), float(b));
    }
    finish(colour);
}

bool ScreenPipette::available()
{
    if (pipetteOnX11())
        return true;
    if (pipetteOnWayland()) {
        const auto* bus = QDBusConnection::sessionBus().interface();
        return bus && bus->isServiceRegistered(kPipettePortal);
    }
    return false;
}

void ScreenPipette::pick(QObject* context, Done done)
{
    if (pipetteOnWayland()) {
        pickThroughPortal(context, std::move(done));
        return;
    }
    if (!pipetteOnX11()) {
        // Queued, so the callback runs after pick() has returned, and is dropped if the context is
        // destroyed before then.
        QMetaObject::invokeMethod(context, [done] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    auto* pipette = new ScreenPipette(context, std::move(done));
    pipette->show();
    pipette->activateWindow();
    // The pointer grab needs the window mapped.
    QTimer::singleShot(0, pipette, [pipette] {
        pipette->grabMouse(Qt::CrossCursor);
        pipette->grabKeyboard();
        // For a session test: from here a click or Escape is the pipette's.
        qCInfo(lcPipette, "pipette holds the pointer and the keyboard");
    });
}

ScreenPipette::ScreenPipette(QObject* context, Done done)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::BypassWindowManagerHint)
    , m_context(context)
    , m_done(std::move(done))
{
    setObjectName(QStringLiteral("screenPipette"));
    // The window has no parent; the close() at the end of finish() is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(0, 0, 1, 1);
    setCursor(Qt::CrossCursor);
    if (context)
        connect(context, &QObject::destroyed, this, [this] {
            // Cleared before finish(), which then releases the grabs and closes without calling
            // back into a dead object.
            m_context = nullptr;
            finish(std::nullopt);
        });
}

void ScreenPipette::finish(std::optional<QColor> colour)
{
    // Lets one outcome through: a further click, Escape or the context's end after the first
    // result changes nothing.
    if (m_finished)
        return;
    m_finished = true;
    qCInfo(lcPipette, "pipette %s", colour ? "picked a colour" : "cancelled");
    // Both grabs are released before the callback, so whatever it opens can receive input.
    releaseMouse();
    releaseKeyboard();
    if (m_context && m_done)
        m_done(colour);
    close();
}

void ScreenPipette::mousePressEvent(QMouseEvent* event)
{
    // Any button but the left one cancels, the middle one too.
    if (event->button() != Qt::LeftButton) {
        finish(std::nullopt);
        return;
    }
    const QPoint at = event->globalPosition().toPoint();
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) {
        finish(std::nullopt);
        return;
    }
    // The pipette's own window covers the pixel at 0, 0, so it is hidden before the screen is
    // read.
    hide();
    // grabWindow() counts from the screen's corner: a click at (2000, 300) on a screen that starts
    // at (1920, 0) reads (80, 300).
    const QPoint local = at - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    finish(pixel.isNull() ? std::nullopt : std::optional<QColor>(pixel.pixelColor(0, 0)));
}

void ScreenPipette::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        finish(std::nullopt);
}

void ScreenPipette::pickThroughPortal(QObject* context, Done done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto* answer = new PipettePortalAnswer(context, std::move(done));
    // Id128 leaves out braces and hyphens, which a D-Bus object path does not allow.
    const QString token = QStringLiteral("qv") + QUuid::createUuid().toString(QUuid::Id128);
    // The portal derives the request path from the caller's bus name and the token: ":1.42"
    // becomes "1_42". Knowing the path beforehand allows listening for Response before the call is
    // sent, so a quick answer is not missed.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    bus.connect(kPipettePortal, requestPath, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                answer, SLOT(response(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kPipettePortal, kPipettePortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("PickColor"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), answer);
    // A successful reply only means the request was taken; the colour comes later through
    // response(). Only a failed call ends the pick here.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, answer, [answer](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (w->isError())
            answer->finish(std::nullopt);
    });
}

} // namespace qv
