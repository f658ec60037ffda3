/*
 * Opens a full-screen preview of the lock screen and closes it at the next press. show() builds a
 * surface with a still picture, wraps it together with a hint in a hosting window and then puts an
 * event filter on the whole application. The filter leads to close(), which undoes both, so filter
 * and window belong together. The window is held in a QPointer, which turns null if the window is
 * destroyed some other way.
 */
#include "desktop/LockScreenPreviewWindow.h"

#include "model/LockScreenContext.h"
#include "desktop/LockScreenSurface.h"
#include "desktop/SharpHostingView.h"
#include "model/GridLayout.h"
#include "model/GridStore.h"
#include "settings/Localization.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace qv {

namespace {

// The surface with the hint centred near its bottom edge.
class PreviewContent : public QWidget {
public:
    // The order matters: a child added later lies on top, so the hint stays visible above the
    // surface. As children, both are deleted with this widget.
    PreviewContent(LockScreenSurface* surface, QLabel* hint, QWidget* parent)
        : QWidget(parent)
        , m_surface(surface)
        , m_hint(hint)
    {
        surface->setParent(this);
        hint->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_surface->setGeometry(rect());
        const QSize hint = m_hint->sizeHint();
        // Centred, 26 points above the bottom. In a 1920 by 1080 view a hint of 400 by 30 lands at
        // x 760, y 1024.
        m_hint->setGeometry(QRect(QPoint((width() - hint.width()) / 2, height() - 26 - hint.height()), hint));
    }

private:
    LockScreenSurface* m_surface;
    QLabel* m_hint;
};

} // namespace

LockScreenPreviewWindow& LockScreenPreviewWindow::shared()
{
    static LockScreenPreviewWindow* preview = new LockScreenPreviewWindow;
    return *preview;
}

LockScreenPreviewWindow::LockScreenPreviewWindow() = default;

LockScreenPreviewWindow::~LockScreenPreviewWindow()
{
    // The application object may already be gone at exit, hence the check of qApp. The window is
    // deleted directly here, and closed() is not emitted.
    if (m_monitoring && qApp)
        qApp->removeEventFilter(this);
    delete m_window;
}

void LockScreenPreviewWindow::show(const QList<WidgetInstance>& instances, double dim, ThemeStore* theme,
                                   TickCoordinator* ticker, GridStore* grid, QScreen* screen)
{
    // Ends an open preview first, so its listeners get closed() before the new window appears.
    close();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;

    ViewEnvironment environment;
    environment.themeStore = theme;
    environment.tickerReference = ticker;
    environment.services = m_services;
    LockScreenSurface::Config config;
    config.showsSystemUI = true;
    config.showsSystemRegions = false;
    config.showsBackdrop = true;
    // Here the locked screen shows the desktop's own picture: so does its preview.
    config.usesAppWallpaper = false;
    config.dim = dim;
    // A rate of 0 makes the surface pause animations and transitions, so the preview is a still
    // picture.
    config.fps = 0;
    config.design = LockScreenSurface::designScreen();
    auto* surface = new LockScreenSurface(instances, config, environment, LockScreenContext::current());

    auto* hint = new QLabel(L(QStringLiteral("lock.preview.exit"), QStringLiteral("Preview. Press Escape or click to leave")));
    QFont font = hint->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    hint->setFont(font);
    // The 14 are the two vertical paddings of 7 from the style below. Half of the total as radius
    // gives round ends: a text height of 16 makes 30, and the radius 15.
    const int height = QFontMetrics(font).height() + 14;
    hint->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 191); background: rgba(0, 0, 0, 115);"
                                       "padding: 7px 14px; border-radius: %1px;")
                            .arg(height / 2));

    // Without a grid the list is empty, and the magnification becomes 1.
    const QList<WidgetInstance> arrangement = grid ? grid->layout().instances : QList<WidgetInstance>{};
    m_magnification = LockScreenSurface::magnification(arrangement);

    // The hosting view is the window: it renders scaled tiles sharply.
    auto* window = new SharpHostingView(new PreviewContent(surface, hint, nullptr));
    window->setAttribute(Qt::WA_TranslucentBackground, false);
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Quorvane lock-screen preview"));
    window->setObjectName(QStringLiteral("lockScreenPreview"));
    window->setMagnification(m_magnification);
    window->setGeometry(screen->geometry());
    window->setScreen(screen);
    window->showFullScreen();
    window->activateWindow();
    m_window = window;

    // Installed on the application, the filter sees a press in any of its windows, not just in the
    // preview.
    qApp->installEventFilter(this);
    m_monitoring = true;
}

void LockScreenPreviewWindow::close()
{
    if (m_monitoring) {
        // The filter goes first, so presses reach the application again even when the window has
        // already vanished.
        qApp->removeEventFilter(this);
        m_monitoring = false;
    }
    if (!m_window)
        return;
    QWidget* window = m_window;
    // Cleared before closed() is emitted, so a listener sees isOpen() as false and may open a new
    // preview straight away. The widget itself is deleted later, because the press being handled
    // may be addressed to it.
    m_window = nullptr;
    window->hide();
    window->deleteLater();
    emit closed();
}

bool LockScreenPreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        // Other buttons, such as the middle one, pass on to their target and leave the preview
        // open.
        if (button != Qt::LeftButton && button != Qt::RightButton)
            break;
        close();
        return true;
    }
    case QEvent::ShortcutOverride:
        // Claimed, so that no shortcut of the application fires for this key.
        event->accept();
        return true;
    // Any key closes the preview, even Shift on its own. Returning true keeps the key from the
    // widget that had the focus.
    case QEvent::KeyPress:
        close();
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qv
