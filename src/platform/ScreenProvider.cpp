#include "ScreenProvider.h"

#include <QGuiApplication>
#include <QScreen>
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

QRectF QtScreenProvider::toGlobalPoints(const QRectF& qtRect, double primaryHeight)
{
    return {qtRect.x(), primaryHeight - (qtRect.y() + qtRect.height()), qtRect.width(), qtRect.height()};
}

namespace {

ScreenInfo infoOf(const QScreen* screen, double primaryHeight)
{
    return {screen->name(), QtScreenProvider::toGlobalPoints(screen->geometry(), primaryHeight),
            QtScreenProvider::toGlobalPoints(screen->availableGeometry(), primaryHeight)};
}

} // namespace

QList<ScreenInfo> QtScreenProvider::screens() const
{
    QList<ScreenInfo> out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return out;
    const double height = primary->geometry().height();
    out.append(infoOf(primary, height));
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s != primary)
            out.append(infoOf(s, height));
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
    return infoOf(main, primary->geometry().height());
}

} // namespace qv
