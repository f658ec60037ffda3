/*
 * Describes the displays Qt reports as y-up rectangles with ids, behind a provider that can be
 * swapped for the whole process. screens() builds the list primary first and hands the ids given
 * so far to each next display, so the order decides which one keeps an id that two would share.
 * mainScreen() looks its answer up in that same list, which keeps the ids of both calls in
 * agreement.
 */
#include "ScreenProvider.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QStringList>
#include <QUuid>
#include <QWindow>

namespace qv {

namespace {
ScreenProvider* g_installed = nullptr;
}

ScreenProvider& ScreenProvider::current()
{
    static QtScreenProvider qtProvider;
    return g_installed ? *g_installed : qtProvider;
}

void ScreenProvider::setCurrent(ScreenProvider* provider)
{
    g_installed = provider;
}

QRectF QtScreenProvider::toGlobalPoints(const QRectF& qtRect, const QRectF& primaryFrame)
{
    // The flip starts from the rectangle's bottom edge, since Qt's y is its top: with a primary of
    // 1920x1080 at 0,0, a rectangle at y 100 and 200 high gets 1080 - (100 + 200) = 780.
    const double primaryBottom = primaryFrame.y() + primaryFrame.height();
    return {qtRect.x() - primaryFrame.x(), primaryBottom - (qtRect.y() + qtRect.height()), qtRect.width(),
            qtRect.height()};
}

QRectF QtScreenProvider::toQtRect(const QRectF& globalRect, const QRectF& primaryFrame)
{
    // The same flip undoes itself: y 780 and height 200 give 1080 - 980 = 100 again.
    const double primaryBottom = primaryFrame.y() + primaryFrame.height();
    return {globalRect.x() + primaryFrame.x(), primaryBottom - (globalRect.y() + globalRect.height()),
            globalRect.width(), globalRect.height()};
}

namespace {

// The namespace of display ids; fixed so ids stay the same across runs.
const QUuid displayNamespace(QStringLiteral("{6f1c7a52-3d0e-4b8a-9c55-2e7d4f0a8b31}"));

// Shortest round-trip text with a fractional part, as in ids made of positions.
QString coordinate(double v)
{
    // 1920 becomes "1920.0" and 0.5 stays as it is; the test for "n" leaves "inf" and "nan" alone.
    QString t = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')) && !t.contains(QLatin1Char('n')))
        t += QStringLiteral(".0");
    return t;
}

ScreenInfo infoOf(const QScreen* screen, const QRectF& primaryFrame, const QList<QString>& taken)
{
    ScreenInfo info{screen->name(), QtScreenProvider::toGlobalPoints(screen->geometry(), primaryFrame),
                    QtScreenProvider::toGlobalPoints(screen->availableGeometry(), primaryFrame)};
    info.model = screen->model();
    info.id = ScreenInfo::idFor(screen->manufacturer(), screen->model(), screen->serialNumber(), screen->name(),
                                info.frame, taken);
    return info;
}

} // namespace

QString ScreenInfo::idFor(const QString& manufacturer, const QString& model, const QString& serial,
                          const QString& connector, const QRectF& frame, const QList<QString>& taken)
{
    const QString fallback = connector.isEmpty()
        ? model + QLatin1Char('-') + coordinate(frame.x()) + QLatin1Char('-') + coordinate(frame.y())
        : QStringLiteral("display-") + connector;
    if (manufacturer.isEmpty() && model.isEmpty() && serial.isEmpty())
        return fallback;
    // Empty parts keep their place between the separators. Changing the order, the separator or
    // the namespace would change these ids.
    QStringList parts = {manufacturer, model, serial};
    // Two monitors of one model without serials would otherwise hash alike; the price is an id
    // that changes with the port.
    if (serial.isEmpty())
        parts.append(connector);
    const QString id = QUuid::createUuidV5(displayNamespace, parts.join(QLatin1Char('|')))
                           .toString(QUuid::WithoutBraces)
                           .toUpper();
    // Of two displays reporting the same serial, the first listed keeps the UUID and one on DP-2
    // becomes "display-DP-2".
    return taken.contains(id) ? fallback : id;
}

QList<ScreenInfo> QtScreenProvider::screens() const
{
    QList<ScreenInfo> out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return out;
    const QRectF frame = primary->geometry();
    QList<QString> taken;
    auto add = [&](const QScreen* s) {
        out.append(infoOf(s, frame, taken));
        taken.append(out.last().id);
    };
    add(primary);
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s != primary)
            add(s);
    }
    return out;
}

std::optional<ScreenInfo> QtScreenProvider::mainScreen() const
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return std::nullopt;
    const QScreen* main = primary;
    if (const QWindow* focus = QGuiApplication::focusWindow(); focus && focus->screen())
        main = focus->screen();
    // A later screen's id depends on the screens listed before it.
    const QList<ScreenInfo> all = screens();
    for (const ScreenInfo& info : all) {
        if (info.name == main->name())
            return info;
    }
    // Reached only when no listed name matches; the id is then made without regard to other
    // displays.
    return infoOf(main, primary->geometry(), {});
}

} // namespace qv
