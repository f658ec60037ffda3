/*
 * Turns one snapshot of the tray's state into an ordered list of menu entries, without touching a
 * menu widget. The optional blocks (a notice, parked widgets, updates) each bring their own
 * trailing separator, so leaving one out leaves no doubled line. The open, toggle, undo, redo and
 * quit entries are always present; for undo and redo the input only decides whether they are
 * enabled.
 */
#include "TrayMenuModel.h"

#include "settings/Localization.h"


namespace qv {

std::optional<QChar> TrayMenuModel::menuKey(const QString& hotKeyText)
{
    // back() needs a non-empty string, so empty text has to leave first.
    if (hotKeyText.isEmpty())
        return std::nullopt;
    const QChar last = hotKeyText.back();
    if (!last.isLetterOrNumber())
        return std::nullopt;
    return last.toLower();
}

QList<TrayMenuEntry> TrayMenuModel::build(const TrayMenuInput& input)
{
    using Kind = TrayMenuEntry::Kind;
    QList<TrayMenuEntry> entries;
    const auto separator = [&] { entries.append({Kind::separator, {}, {}, true, {}, {}}); };
    if (input.notice) {
        const auto& n = *input.notice;
        entries.append({Kind::notice, n.title, n.symbol.isEmpty() ? defaultNoticeSymbol() : n.symbol, true, {}, n.id});
        separator();
    }
    if (input.visitorCount > 0) {
        const QString text = input.visitorCount == 1
            ? L(QStringLiteral("menu.visitors.one"), QStringLiteral("1 widget is parked here until its display is back"))
            : L(QStringLiteral("menu.visitors.many"),
                QStringLiteral("%@ widgets are parked here until their display is back"),
                input.visitorCount);
        // The false disables the entry: it is a line to read, not to click.
        entries.append({Kind::visitors, text, QStringLiteral("display.trianglebadge.exclamationmark"), false, {}, {}});
        separator();
    }
    entries.append({Kind::open, L(QStringLiteral("menu.open"), QStringLiteral("Open Quorvane…")), {}, true, {}, {}});
    QKeySequence toggleKey;
    // "Ctrl+Alt+W" gives 'w'. Qt's key codes for A to Z and 0 to 9 equal the upper-case character
    // codes, hence the toUpper below.
    if (const auto key = menuKey(input.hotKeyText)) {
        // The mask drops other flags, such as the keypad modifier, which would otherwise become
        // part of the shortcut.
        const Qt::KeyboardModifiers mods = input.hotKeyModifiers
            & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        toggleKey = QKeySequence(QKeyCombination(mods, Qt::Key(key->toUpper().unicode())));
    }
    entries.append({Kind::toggle, L(QStringLiteral("menu.toggle"), QStringLiteral("Show / Hide on Desktop")), {}, true,
                    toggleKey, {}});
    entries.append({Kind::undo, L(QStringLiteral("menu.undoLayout"), QStringLiteral("Undo Layout Change")), {},
                    input.canUndo, {}, {}});
    entries.append({Kind::redo, L(QStringLiteral("menu.redoLayout"), QStringLiteral("Redo Layout Change")), {},
                    input.canRedo, {}, {}});
    separator();
    if (input.updaterRunning) {
        const QString text = input.availableVersion
            ? L(QStringLiteral("menu.update.available"), QStringLiteral("Update available: %@…"), *input.availableVersion)
            : L(QStringLiteral("menu.update.check"), QStringLiteral("Check for Updates…"));
        entries.append({Kind::update, text, {}, true, {}, {}});
        separator();
    }
    entries.append({Kind::quit, L(QStringLiteral("menu.quit"), QStringLiteral("Quit Quorvane")), {}, true,
                    QKeySequence(Qt::CTRL | Qt::Key_Q), {}});
    return entries;
}

} // namespace qv
