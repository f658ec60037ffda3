#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QKeyEvent;

namespace qv {

// One key combination: an X11 keysym (letters lower case, the same on every
// machine), the held modifiers and the text shown for it.
struct HotKeyCombo {
    quint32 keyCode = 0;
    quint64 modifiers = 0;
    QString display;
    friend bool operator==(const HotKeyCombo&, const HotKeyCombo&) = default;

    static constexpr quint64 Shift = 0x20000;
    static constexpr quint64 Control = 0x40000;
    static constexpr quint64 Alt = 0x80000;
    static constexpr quint64 Super = 0x100000;
    static constexpr quint64 Mask = 0x1E0000;

    // A key press as a combination, or none when it cannot be one: Escape,
    // a key without a name, or a key other than F1-F19 without Ctrl, Alt or Super.
    static std::optional<HotKeyCombo> from(const QKeyEvent& event);
    // The combination of a keysym and modifiers, by the same rules.
    static std::optional<HotKeyCombo> make(quint32 keysym, quint64 modifiers);

    // The key's character for a menu shortcut (a letter or digit), or none.
    std::optional<QString> menuKey() const;
    // The modifiers as an X11 modifier mask.
    quint16 x11Modifiers() const;

    // The stored form {"keyCode","modifiers","display"}; reading applies make()'s rules.
    QByteArray toJson() const;
    static std::optional<HotKeyCombo> fromJson(const QByteArray& bytes);
};

} // namespace qv
