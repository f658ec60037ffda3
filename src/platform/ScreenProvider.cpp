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

QRectF QtScreenProvider::toGlobalPoints(const QRectF& qtRect, const QRectF& primaryFrame)
{
    const double primaryBottom = primaryFrame.y() + primaryFrame.height();
    return {qtRect.x() - primaryFrame.x(), primaryBottom - (qtRect.y() + qtRect.height()), qtRect.width(),
            qtRect.height()};
}

QRectF QtScreenProvider::toQtRect(const QRectF& globalRect, const QRectF& primaryFrame)
{
    const double primaryBottom = primaryFrame.y() + primaryFrame.height();
    return {globalRect.x() + primaryFrame.x(), primaryBottom - (globalRect.y() + globalRect.height()),
            globalRect.width(), globalRect.height()};
}

namespace {

ScreenInfo infoOf(const QScreen* screen, const QRectF& primaryFrame)
{
    return {screen->name(), QtScreenProvider::toGlobalPoints(screen->geometry(), primaryFrame),
            QtScreenProvider::toGlobalPoints(screen->availableGeometry(), primaryFrame)};
}

} // namespace

QList<ScreenInfo> QtScreenProvider::screens() const
{
    QList<ScreenInfo> out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return out;
    const QRectF frame = primary->geometry();
    out.append(infoOf(primary, frame));
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s != primary)
            out.append(infoOf(s, frame));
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
    return infoOf(main, primary->geometry());
}

} // namespace qv
