/*
 * Runs the settings window: its menus, the widget shown below them, its stored frame and the
 * signal telling whether it can be seen. Menu actions go to the focused editor, to the window
 * itself or to the handler's functions, and validateMenus() refreshes Undo and Redo as the focus
 * moves. The content slot holds either a plain placeholder or a widget marked as real content.
 * Move, resize and close events store the frame through saveFrame(), which restoreFrame() holds
 * off while it places the window. Show, hide, state and exposure events all end in reportSeen(),
 * which signals changes alone.
 */
#include "SettingsWindow.h"

#include "ConfigWindowFrame.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/kit/PreviewMotionHold.h"
#include "ui/kit/UIStyle.h"
#include "ui/kit/WindowChrome.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QJsonValue>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace qv {

namespace {

// The height used to flip frames between Qt's y-down and the stored y-up coordinates. Saving and
// restoring must use the same one; without a screen it is 0.
qreal primaryHeight()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().height() : 0;
}

} // namespace

SettingsWindow::SettingsWindow(MainMenuHandler handler, Preferences& preferences, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_handler(std::move(handler))
    , m_preferences(preferences)
{
    setWindowTitle(QStringLiteral("Quorvane"));
    setObjectName(QStringLiteral("SettingsWindow"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // In the desktop's chrome, its menu bar too, and with it when it changes.
    UI::applyChrome(this, UI::WindowChrome::current().chrome(), true);
    m_menuBar = new QMenuBar(this);
    // Keeps the bar inside the window even on desktops that offer a global menu bar.
    m_menuBar->setNativeMenuBar(false);
    m_layout->setMenuBar(m_menuBar);
    setMinimumSize(ConfigWindowFrame::minimumSize.toSize());
    // Needs m_menuBar, because buildMenus() ends in validateMenus(), which looks its actions up
    // there.
    buildMenus();
    // A placeholder without the marker, so hasContent() is false until setContent() is called.
    m_content = new QWidget(this);
    m_layout->addWidget(m_content);
    // The signal covers the whole application, so this also runs when focus goes to another
    // window; editorHas() then answers false. The connection is kept for the destructor to cut.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this] { validateMenus(); });
    // Previews inside hold still while this window scrolls or is resized.
    setProperty(PreviewMotionHold::windowMark, true);
    m_hold = new PreviewMotionHold({}, this);
    m_hold->follow(new ScrollResizeSource(m_hold));
}

// The base class closes the window as it goes, which moves the focus: by then
// the handler the menus are checked against is gone.
SettingsWindow::~SettingsWindow() { disconnect(m_focusWatch); }

// The object name is the key action() searches by, so it must be unique among the menus. An empty
// `run` leaves the action disabled, and validateMenus() touches none but undo and redo. The
// shortcut works while this window is the active one.
QAction* SettingsWindow::add(QMenu* menu, const QString& name, const QString& text, const QKeySequence& key,
                             std::function<void()> run)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    if (run)
        connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    else
        action->setEnabled(false);
    return action;
}

// Export, import and quit hand their handler functions straight to add(), so an empty one disables
// its item. Undo and redo are wrapped in lambdas, which are never empty; their state comes from
// validateMenus() instead.
void SettingsWindow::buildMenus()
{
    QMenu* app = m_menuBar->addMenu(QStringLiteral("Quorvane"));
    add(app, QStringLiteral("hide"), L(QStringLiteral("menu.hide"), QStringLiteral("Hide Quorvane")),
        QKeySequence(Qt::CTRL | Qt::Key_H), [this] { showMinimized(); });
    app->addSeparator();
    add(app, QStringLiteral("exportLayout"), L(QStringLiteral("backup.export"), QStringLiteral("Save Layout…")),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), m_handler.exportLayout);
    add(app, QStringLiteral("importLayout"), L(QStringLiteral("backup.import"), QStringLiteral("Load Layout…")),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), m_handler.importLayout);
    app->addSeparator();
    add(app, QStringLiteral("quit"), L(QStringLiteral("menu.quit"), QStringLiteral("Quit Quorvane")),
        QKeySequence(Qt::CTRL | Qt::Key_Q), m_handler.requestQuit);

    QMenu* edit = m_menuBar->addMenu(L(QStringLiteral("menu.edit"), QStringLiteral("Edit")));
    add(edit, QStringLiteral("undo"), L(QStringLiteral("menu.undo"), QStringLiteral("Undo")),
        QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { toEditorOr("undo", m_handler.undo); });
    add(edit, QStringLiteral("redo"), L(QStringLiteral("menu.redo"), QStringLiteral("Redo")),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { toEditorOr("redo", m_handler.redo); });
    edit->addSeparator();
    // Cut, Copy, Paste and Select All have no fallback: they stay enabled, and do nothing when the
    // focused widget lacks the slot.
    add(edit, QStringLiteral("cut"), L(QStringLiteral("menu.cut"), QStringLiteral("Cut")),
        QKeySequence(Qt::CTRL | Qt::Key_X), [this] { toEditorOr("cut", {}); });
    add(edit, QStringLiteral("copy"), L(QStringLiteral("menu.copy"), QStringLiteral("Copy")),
        QKeySequence(Qt::CTRL | Qt::Key_C), [this] { toEditorOr("copy", {}); });
    add(edit, QStringLiteral("paste"), L(QStringLiteral("menu.paste"), QStringLiteral("Paste")),
        QKeySequence(Qt::CTRL | Qt::Key_V), [this] { toEditorOr("paste", {}); });
    add(edit, QStringLiteral("selectAll"), L(QStringLiteral("menu.selectAll"), QStringLiteral("Select All")),
        QKeySequence(Qt::CTRL | Qt::Key_A), [this] { toEditorOr("selectAll", {}); });
    // The undo state can change without the focus moving, so it is checked again as the menu
    // opens. A disabled action ignores its shortcut too, so a change made elsewhere needs a call
    // of validateMenus() for the keys to follow.
    connect(edit, &QMenu::aboutToShow, this, &SettingsWindow::validateMenus);

    QMenu* window = m_menuBar->addMenu(L(QStringLiteral("menu.window"), QStringLiteral("Window")));
    add(window, QStringLiteral("close"), L(QStringLiteral("menu.close"), QStringLiteral("Close")),
        QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
    add(window, QStringLiteral("minimize"), L(QStringLiteral("menu.minimize"), QStringLiteral("Minimize")),
        QKeySequence(Qt::CTRL | Qt::Key_M), [this] { showMinimized(); });
    add(window, QStringLiteral("zoom"), L(QStringLiteral("menu.zoom"), QStringLiteral("Zoom")), {},
        [this] { isMaximized() ? showNormal() : showMaximized(); });
    add(window, QStringLiteral("fullScreen"), L(QStringLiteral("menu.fullScreen"), QStringLiteral("Enter Full Screen")),
        QKeySequence(Qt::Key_F11), [this] { isFullScreen() ? showNormal() : showFullScreen(); });
    validateMenus();
}

QAction* SettingsWindow::action(const QString& name) const { return m_menuBar->findChild<QAction*>(name); }

// Tells whether the focused widget sits in this very window and has a slot of that name without
// parameters. Qt's text editors declare undo, redo, cut, copy, paste and selectAll as such slots;
// a button has none of them.
bool SettingsWindow::editorHas(const char* slot) const
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != this)
        return false;
    // indexOfSlot() wants the full signature: "undo" is looked up as "undo()".
    const QByteArray signature = QByteArray(slot) + "()";
    return focus->metaObject()->indexOfSlot(signature.constData()) >= 0;
}

// The editor comes first, so Ctrl+Z while typing takes back text and leaves the handler's undo
// alone. The menus are checked again because either path may have changed what can be undone.
void SettingsWindow::toEditorOr(const char* slot, const std::function<void()>& otherwise)
{
    if (editorHas(slot))
        QMetaObject::invokeMethod(QApplication::focusWidget(), slot);
    else if (otherwise)
        otherwise();
    validateMenus();
}

void SettingsWindow::validateMenus()
{
    const auto set = [this](const QString& name, bool editor, const std::function<bool()>& can) {
        // An editor with the slot enables the item even if it has nothing to undo. Otherwise the
        // handler decides, and an empty `can` counts as no.
        if (QAction* a = action(name))
            a->setEnabled(editor || (can && can()));
    };
    set(QStringLiteral("undo"), editorHas("undo"), m_handler.canUndo);
    set(QStringLiteral("redo"), editorHas("redo"), m_handler.canRedo);
}

// Takes ownership of `content`, which must not be null, by making it a child of this window.
void SettingsWindow::setContent(QWidget* content)
{
    if (m_content) {
        m_layout->removeWidget(m_content);
        // Deletion waits for the event loop, so the old content may itself have set off the
        // replacement.
        m_content->deleteLater();
    }
    content->setParent(this);
    content->setProperty(contentMarker, true);
    m_layout->addWidget(content);
    m_content = content;
    // setParent() hides a widget, so it has to be shown again.
    content->show();
}

// Deletes at once, unlike setContent(), so it must not be called from code running inside the
// content. With the placeholder in place it returns early, which makes a second call harmless.
void SettingsWindow::releaseContent()
{
    if (!hasContent())
        return;
    QWidget* old = m_content;
    m_layout->removeWidget(old);
    delete old;
    m_content = new QWidget(this);
    m_layout->addWidget(m_content);
}

// m_content is a QPointer and turns null if the widget is deleted elsewhere; that also counts as
// no content.
bool SettingsWindow::hasContent() const { return m_content && m_content->property(contentMarker).toBool(); }

void SettingsWindow::restoreFrame()
{
    // Keeps saveFrame() from writing back the positions passed through while the window is being
    // placed.
    m_restoring = true;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const qreal height = primaryHeight();
    const std::optional<QRectF> saved
        = ConfigWindowFrame::fromJson(QJsonValue::fromVariant(m_preferences.object(frameKey())));
    if (saved) {
        const QRectF frame = ConfigWindowFrame::migrated(*saved);
        const QRectF qtFrame = ConfigWindowFrame::fromYUp(frame, height);
        // The frame's centre picks the screen. If it lies on none, for example after a monitor was
        // unplugged, the primary screen's area is used for fitting; with no screen at all, `area`
        // stays empty.
        const QScreen* screen = QGuiApplication::screenAt(qtFrame.center().toPoint());
        if (!screen)
            screen = primary;
        std::optional<QRectF> area;
        if (screen)
            area = ConfigWindowFrame::toYUp(QRectF(screen->availableGeometry()), height);
        const QRectF fitted = ConfigWindowFrame::fitted(frame, ConfigWindowFrame::minimumSize, area);
        setGeometry(ConfigWindowFrame::fromYUp(fitted, height).toRect());
    } else {
        std::optional<QSizeF> available;
        if (primary)
            available = QSizeF(primary->availableGeometry().size());
        const QSize size = ConfigWindowFrame::initialSize(available).toSize();
        resize(size);
        if (primary) {
            QRect centred(QPoint(), size);
            // A size of 1000×700 on a 1920×1080 area starting at (0, 0) has its centre moved to
            // (959, 539), which puts the top left corner at (460, 190).
            centred.moveCenter(primary->availableGeometry().center());
            move(centred.topLeft());
        }
    }
    m_restoring = false;
}

// Skips states whose geometry is not the user's chosen frame: during a restore, while hidden or
// minimised, and in full screen.
void SettingsWindow::saveFrame()
{
    if (m_restoring || !isVisible() || isMinimized() || isFullScreen())
        return;
    const QRectF frame = ConfigWindowFrame::toYUp(QRectF(geometry()), primaryHeight());
    m_preferences.setValue(frameKey(), ConfigWindowFrame::toJson(frame).toVariant());
}

// The native window does not exist before the first show, hence the null check on the handle.
bool SettingsWindow::isSeen() const
{
    const QWindow* handle = windowHandle();
    return isVisible() && handle && handle->isExposed() && !isMinimized();
}

void SettingsWindow::present()
{
    // Clears the minimised bit and keeps the others: minimised and maximised (1 | 2 = 3) becomes
    // maximised and active (2 | 8 = 10).
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

// Several events can report the same state, so the last one is remembered. As it starts at 0, a
// Show event before the first exposure emits nothing; the exposure then emits true.
void SettingsWindow::reportSeen()
{
    const int seen = isSeen() ? 1 : 0;
    if (seen == m_lastSeen)
        return;
    m_lastSeen = seen;
    emit seenChanged(seen);
}

void SettingsWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    saveFrame();
}

void SettingsWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    saveFrame();
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    // Must come before the window hides, since saveFrame() ignores a hidden window.
    saveFrame();
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void SettingsWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        reportSeen();
}

bool SettingsWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    // Qt may replace the native window, so the filter goes on whichever handle is current.
    // Installing it again on the same handle does not make it run twice.
    case QEvent::WinIdChange:
    case QEvent::Show:
        // Exposure reaches the native window, not the widget.
        if (QWindow* handle = windowHandle())
            handle->installEventFilter(this);
        reportSeen();
        break;
    case QEvent::Hide:
        reportSeen();
        break;
    default:
        break;
    }
    return handled;
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Queued so that the check runs after the exposure event has been fully delivered. The event
    // itself is passed on, not swallowed.
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        QMetaObject::invokeMethod(this, &SettingsWindow::reportSeen, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

} // namespace qv
