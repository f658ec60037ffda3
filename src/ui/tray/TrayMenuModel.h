#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <optional>

namespace qv {

// What the tray item's menu shows at one opening, built afresh each time.
struct TrayMenuInput {
    struct NoticeItem {
        QString id;
        QString title;
        QString body;
        QString symbol; // empty: the default symbol
    };
    std::optional<NoticeItem> notice;
    int visitorCount = 0;
    // The global hot key's display text (for example "Ctrl+Alt+W") and its
    // modifiers; empty when there is none.
    QString hotKeyText;
    Qt::KeyboardModifiers hotKeyModifiers;
    bool canUndo = false;
    bool canRedo = false;
    bool updaterRunning = false;
    std::optional<QString> availableVersion; // the update state names a version
};

struct TrayMenuEntry {
    enum class Kind { notice, visitors, open, toggle, undo, redo, update, quit, separator };
    Kind kind;
    QString text;
    QString symbol;
    bool enabled = true;
    QKeySequence shortcut;
    QString noticeId;
};

class TrayMenuModel {
public:
    static QList<TrayMenuEntry> build(const TrayMenuInput& input);
    // The toggle item's key: the last character of the hot key's text,
    // lower-cased, when it is a letter or a digit.
    static std::optional<QChar> menuKey(const QString& hotKeyText);
    static QString defaultNoticeSymbol() { return QStringLiteral("megaphone.fill"); }
};

} // namespace qv
