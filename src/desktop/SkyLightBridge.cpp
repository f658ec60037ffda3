#include "desktop/SkyLightBridge.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace qv {

namespace {

SkyLightBridge::ProbeResult g_lastProbe;

std::unique_ptr<QWidget> pinkWindow(const QRect& frame)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    window->setAttribute(Qt::WA_TransparentForMouseEvents);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(255, 45, 85)); // the system's pink
    window->setPalette(palette);
    window->setGeometry(frame);
    return window;
}

QString padded(const char* label, int width)
{
    return QString::fromUtf8(label).leftJustified(width, QLatin1Char(' ')) + QStringLiteral(": ");
}

} // namespace

bool SkyLightBridge::raiseAboveLockScreen(const QList<QWidget*>&)
{
    g_lastProbe = ProbeResult{};
    return false;
}

void SkyLightBridge::releaseActiveSpace() {}

SkyLightBridge::ProbeResult SkyLightBridge::lastProbe()
{
    return g_lastProbe;
}

QString SkyLightProbe::run()
{
    auto window = pinkWindow(QRect(200, 200, 420, 260));
    window->show();
    const bool raised = SkyLightBridge::raiseAboveLockScreen({window.get()});
    const SkyLightBridge::ProbeResult p = SkyLightBridge::lastProbe();
    const QString ok = QStringLiteral("   (0 = ok)");
    const QStringList lines = {
        padded("symbols available", 18) + (p.symbolsAvailable ? QStringLiteral("true") : QStringLiteral("false")),
        padded("connection id", 18) + QString::number(p.connection),
        padded("window number", 18) + QString::number(p.windowNumber),
        padded("space created", 18) + QString::number(p.space),
        padded("set level (400)", 18) + QString::number(p.levelStatus) + ok,
        padded("show space", 18) + QString::number(p.showStatus) + ok,
        padded("add window", 18) + QString::number(p.addStatus) + ok,
        padded("RESULT", 18) + (raised ? QStringLiteral("raised") : QStringLiteral("FAILED")),
    };
    SkyLightBridge::releaseActiveSpace();
    window->hide();
    return lines.join(QLatin1Char('\n'));
}

QString SkyLightHoldProbe::run(qint64 seconds)
{
    QRect frame(0, 0, 800, 600);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        frame = screen->geometry();
    auto window = pinkWindow(QRect(frame.center() - QPoint(210, 130), QSize(420, 260)));
    window->setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* label = new QLabel(QStringLiteral("Test — sperre jetzt den Bildschirm"), window.get());
    QFont font = label->font();
    font.setPixelSize(20);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white"));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(20, 110, 380, 40);
    window->show();

    const bool raised = SkyLightBridge::raiseAboveLockScreen({window.get()});
    const SkyLightBridge::ProbeResult p = SkyLightBridge::lastProbe();
    // Events and redraws keep being served while the window is held; a timer
    // holds at most about 24 days.
    QEventLoop loop;
    QTimer::singleShot(int(std::clamp<qint64>(seconds, 0, 2'000'000) * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    SkyLightBridge::releaseActiveSpace();
    window->hide();
    return QStringList{
        padded("space", 8) + QString::number(p.space),
        padded("level", 8) + QString::number(p.levelStatus) + QStringLiteral(" (0 = ok)"),
        padded("window", 8) + QString::number(p.windowNumber),
        padded("raised", 8) + (raised ? QStringLiteral("true") : QStringLiteral("false")),
    }.join(QLatin1Char('\n'));
}

} // namespace qv
