/*
 * Records one key combination for the hot key by filtering the whole application's events while a
 * recording runs. start() and stop() switch the filter and the hot key's own recording state
 * together, and eventFilter() decides what each press means. The label and the note are not stored
 * but derived from the hot key and the refusal flag, and refresh() writes them to the widgets
 * after each change, including those the hot key signals itself.
 */
#include "ShortcutRecorder.h"

#include "kit/SymbolLibrary.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/UIStyle.h"
#include "services/hotkeys/GlobalHotKey.h"
#include "settings/Localization.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcShortcutRecorder, "quorvane.ui")

namespace qv {

namespace {

// Tells presses that only prepare a combination from those that can complete one. Lock keys count
// as well, so touching Caps Lock during a recording is not answered with a refusal.
bool onlyModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

} // namespace

// Keeps a reference to the hot key, which must outlive this widget: the destructor still calls it
// through stop().
ShortcutRecorder::ShortcutRecorder(GlobalHotKey& hotKey, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_hotKey(hotKey)
{
    setObjectName(QStringLiteral("shortcutRecorder"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    m_record = new KitButton(QString(), SettingsButtonStyle{}, chrome, this);
    m_record->setObjectName(QStringLiteral("recordShortcut"));
    m_record->setMinimumWidth(118);
    // A click leaves the keyboard focus where it was; the recording does not need it, as the
    // filter sits on the application.
    m_record->setFocusPolicy(Qt::NoFocus);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("clearShortcut"));
    m_clear->setText(QStringLiteral("\u2715"));
    // A flat mark in the chrome's ink, not a raised native button.
    m_clear->setAutoRaise(true);
    m_clear->setPalette(UI::palette(chrome));
    m_clear->setToolTip(L(QStringLiteral("hotkey.clear"), QStringLiteral("Remove shortcut")));
    // The button's text is a bare cross, so assistive tools get the tooltip's words instead.
    m_clear->setAccessibleName(m_clear->toolTip());
    row->addStretch(1);
    row->addWidget(m_record);
    row->addWidget(m_clear);
    column->addLayout(row);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("shortcutMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(
        UI::readableInk(QColor(0xFF, 0x8C, 0x00), chrome, UI::color(chrome.surfaceElevated)).name()));
    m_message->setAlignment(Qt::AlignRight);
    column->addWidget(m_message);

    connect(m_record, &QPushButton::clicked, this, [this] { m_recording ? stop() : start(); });
    connect(m_clear, &QToolButton::clicked, this, &ShortcutRecorder::clear);
    connect(&m_hotKey, &GlobalHotKey::toggleComboChanged, this, &ShortcutRecorder::refresh);
    connect(&m_hotKey, &GlobalHotKey::isRecordingChanged, this, &ShortcutRecorder::refresh);
    connect(&m_hotKey, &GlobalHotKey::registrationFailedChanged, this, &ShortcutRecorder::refresh);
    refresh();
}

// The child widgets still exist at this point, as QWidget's destructor deletes them later, so the
// refresh() inside stop() may use them.
ShortcutRecorder::~ShortcutRecorder() { stop(); }

QString ShortcutRecorder::label() const
{
    // Recording goes first, so that an existing combination gives way to the prompt while a new
    // one is awaited.
    if (m_hotKey.isRecording())
        return L(QStringLiteral("hotkey.recording"), QStringLiteral("Press keys\u2026"));
    if (const auto& combo = m_hotKey.toggleCombo())
        return combo->display;
    return L(QStringLiteral("hotkey.record"), QStringLiteral("Record Shortcut"));
}

QString ShortcutRecorder::message() const
{
    // A refusal concerns the press just made and so hides an older registration failure.
    if (m_refused)
        return L(QStringLiteral("hotkey.needsModifier"), QStringLiteral("Use Ctrl, Alt or Super with the key, or an F-key."));
    if (m_hotKey.registrationFailed())
        return L(QStringLiteral("hotkey.taken"), QStringLiteral("Another app already uses this shortcut."));
    return {};
}

void ShortcutRecorder::start()
{
    if (m_recording)
        return;
    m_refused = false;
    m_recording = true;
    m_hotKey.setRecording(true);
    qApp->installEventFilter(this);
    refresh();
}

void ShortcutRecorder::stop()
{
    // Safe to call when idle, as the hide, close and destruction paths do: each part is undone
    // only if it is in force.
    if (m_recording) {
        m_recording = false;
        qApp->removeEventFilter(this);
    }
    if (m_hotKey.isRecording())
        m_hotKey.setRecording(false);
    refresh();
}

// Needs no refresh() of its own; the connection to toggleComboChanged brings it.
void ShortcutRecorder::clear() { m_hotKey.setToggle(std::nullopt); }

bool ShortcutRecorder::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_recording)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    // Qt sends ShortcutOverride ahead of the press. Accepting it claims the key, so that it
    // arrives as a KeyPress below instead of firing a shortcut such as Ctrl+S.
    case QEvent::ShortcutOverride:
    case QEvent::KeyRelease:
        event->accept();
        return true;
    case QEvent::KeyPress:
        break;
    // Mouse events pass through, which is why a second click on the button can still cancel.
    default:
        return QWidget::eventFilter(watched, event);
    }
    // Consumed at its first receiver, a press reaches no window and no shortcut.
    const auto* key = static_cast<QKeyEvent*>(event);
    // Checked before a combination is built, so Escape cancels with or without modifiers and
    // cannot be recorded.
    if (key->key() == Qt::Key_Escape) {
        stop();
        return true;
    }
    // For Ctrl+K the press of Ctrl is swallowed here, and the press of K then carries Ctrl as its
    // modifier. Repeats are swallowed too, so a key held down is judged once.
    if (onlyModifier(key->key()) || key->isAutoRepeat())
        return true;
    if (const auto combo = HotKeyCombo::from(*key)) {
        m_refused = false;
        m_hotKey.setToggle(combo);
        stop();
    } else {
        // The filter stays installed, so the next press is a new attempt.
        m_refused = true;
        refresh();
    }
    return true;
}

void ShortcutRecorder::hideEvent(QHideEvent* event)
{
    // Without this the application-wide filter would go on swallowing every key press with no
    // visible control to end it.
    stop();
    QWidget::hideEvent(event);
}

void ShortcutRecorder::closeEvent(QCloseEvent* event)
{
    stop();
    QWidget::closeEvent(event);
}

void ShortcutRecorder::refresh()
{
    const bool recording = m_hotKey.isRecording();
    const bool set = m_hotKey.toggleCombo().has_value();
    m_record->setText(label());
    m_record->setAccessibleName(label());
    m_record->setProperty("recording", recording);
    // Hidden during a recording as well, when the combination it would remove is not on display.
    m_clear->setVisible(set && !recording);
    const QString text = message();
    // refresh() runs on many occasions, so only a change of the note is logged.
    if (text != m_message->text()) {
        if (text.isEmpty())
            qCInfo(lcShortcutRecorder, "shortcut recorder clears its note");
        else
            qCInfo(lcShortcutRecorder, "shortcut recorder says %s", qUtf8Printable(text));
    }
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

} // namespace qv
