/*
 * Turns key presses and stored JSON into key combinations, and combinations back into JSON, an X11
 * mask or a menu key. Both ways in end at make(), which brings the keysym to lower case, refuses
 * what cannot be a hot key and builds the shown text, so a stored combination meets the same rules
 * as a typed one.
 */
#include "HotKeyCombo.h"

#include "settings/JsonFile.h"

#include <QKeyEvent>
#include <nlohmann/json.hpp>

namespace qv {

namespace {

constexpr quint32 kEscape = 0xFF1B;
constexpr quint32 kF1 = 0xFFBE;
constexpr int kFunctionKeys = 19;

// Named keys by keysym.
struct Named {
    quint32 keysym;
    Qt::Key key;
    const char16_t* name;
};
constexpr Named kNamed[] = {
    {0x0020, Qt::Key_Space, u"Space"},     {0xFF0D, Qt::Key_Return, u"↩"},    {0xFF09, Qt::Key_Tab, u"⇥"},
    {0xFF08, Qt::Key_Backspace, u"⌫"},     {0xFFFF, Qt::Key_Delete, u"⌦"},    {0xFF51, Qt::Key_Left, u"←"},
    {0xFF53, Qt::Key_Right, u"→"},         {0xFF52, Qt::Key_Up, u"↑"},        {0xFF54, Qt::Key_Down, u"↓"},
    {0xFF50, Qt::Key_Home, u"↖"},          {0xFF57, Qt::Key_End, u"↘"},       {0xFF55, Qt::Key_PageUp, u"⇞"},
    {0xFF56, Qt::Key_PageDown, u"⇟"},
};

bool isFunctionKey(quint32 keysym)
{
    // The range ends before 0xFFBE + 19 = 0xFFD1, so F19 is 0xFFD0.
    return keysym >= kF1 && keysym < kF1 + kFunctionKeys;
}

// Printable Latin-1 keysyms are their characters.
bool isCharacter(quint32 keysym)
{
    return (keysym > 0x20 && keysym < 0x7F) || (keysym >= 0xA1 && keysym <= 0xFF);
}

// An empty name is how make() learns that a key cannot be used. Keysym 0xFFC0 gives "F3" (0xFFC0 -
// 0xFFBE + 1), and 0x61 gives "A".
QString keyName(quint32 keysym)
{
    if (isFunctionKey(keysym))
        return QStringLiteral("F%1").arg(keysym - kF1 + 1);
    for (const Named& named : kNamed)
        if (named.keysym == keysym)
            return QString::fromUtf16(named.name);
    if (keysym == kEscape || !isCharacter(keysym))
        return {};
    return QString(QChar(char16_t(keysym))).toUpper();
}

// Makes one key give one keysym whether or not Shift or Caps Lock is on: 0x41 (A) becomes 0x61
// (a). Function and named keys pass through unchanged.
quint32 lowerKeysym(quint32 keysym)
{
    if (isCharacter(keysym)) {
        const QChar lower = QChar(char16_t(keysym)).toLower();
        if (lower.unicode() <= 0xFF)
            return lower.unicode();
    }
    return keysym;
}

quint32 keysymOf(const QKeyEvent& event)
{
    const int key = event.key();
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + kFunctionKeys)
        return kF1 + quint32(key - Qt::Key_F1);
    if (key == Qt::Key_Escape)
        return kEscape;
    for (const Named& named : kNamed)
        if (named.key == key)
            return named.keysym;
    // The native code is taken as a keysym ahead of Qt's own key, which serves only when the event
    // carries none.
    if (event.nativeVirtualKey() != 0)
        return lowerKeysym(event.nativeVirtualKey());
    if (key > 0x20 && key <= 0xFF)
        return lowerKeysym(quint32(key));
    // Zero has no name, so make() refuses it.
    return 0;
}

} // namespace

std::optional<HotKeyCombo> HotKeyCombo::make(quint32 keysym, quint64 modifiers)
{
    // Bits outside the four known modifiers are dropped, so they neither count as a held modifier
    // nor make equal combinations differ.
    modifiers &= Mask;
    keysym = lowerKeysym(keysym);
    const QString name = keyName(keysym);
    if (name.isEmpty())
        return std::nullopt;
    // Shift alone is not enough, since Shift+A is ordinary typing; F5 passes with no modifier at
    // all.
    if (!isFunctionKey(keysym) && !(modifiers & (Control | Alt | Super)))
        return std::nullopt;
    QString display;
    if (modifiers & Control)
        display += QStringLiteral("Ctrl+");
    if (modifiers & Alt)
        display += QStringLiteral("Alt+");
    if (modifiers & Shift)
        display += QStringLiteral("Shift+");
    if (modifiers & Super)
        display += QStringLiteral("Super+");
    // make(0x41, 0x60000) ends here with keysym 0x61 and the text "Ctrl+Shift+A".
    return HotKeyCombo{keysym, modifiers, display + name};
}

std::optional<HotKeyCombo> HotKeyCombo::from(const QKeyEvent& event)
{
    quint64 modifiers = 0;
    const Qt::KeyboardModifiers held = event.modifiers();
    if (held & Qt::ShiftModifier)
        modifiers |= Shift;
    if (held & Qt::ControlModifier)
        modifiers |= Control;
    if (held & Qt::AltModifier)
        modifiers |= Alt;
    if (held & Qt::MetaModifier)
        modifiers |= Super;
    return make(keysymOf(event), modifiers);
}

std::optional<QString> HotKeyCombo::menuKey() const
{
    const QString name = keyName(keyCode);
    // One character alone is not sufficient: the arrows have one-character names but are no
    // letters, while "F1" and "Space" are too long.
    if (name.size() != 1 || !name[0].isLetterOrNumber())
        return std::nullopt;
    return name.toLower();
}

quint16 HotKeyCombo::x11Modifiers() const
{
    // Modifiers 0x60000 (Shift and Control) give 0x01 | 0x04 = 0x05.
    quint16 mask = 0;
    if (modifiers & Shift)
        mask |= 0x01; // ShiftMask
    if (modifiers & Control)
        mask |= 0x04; // ControlMask
    if (modifiers & Alt)
        mask |= 0x08; // Mod1Mask
    if (modifiers & Super)
        mask |= 0x40; // Mod4Mask
    return mask;
}

QByteArray HotKeyCombo::toJson() const
{
    const nlohmann::ordered_json doc = {
        {"keyCode", keyCode}, {"modifiers", modifiers}, {"display", display.toStdString()}};
    return QByteArray::fromStdString(doc.dump());
}

std::optional<HotKeyCombo> HotKeyCombo::fromJson(const QByteArray& bytes)
{
    nlohmann::ordered_json doc;
    if (!JsonFile::parse(bytes, doc) || !doc.is_object())
        return std::nullopt;
    const auto key = doc.find("keyCode");
    const auto mods = doc.find("modifiers");
    const auto display = doc.find("display");
    // Negative and fractional numbers are refused by the unsigned check. The upper limit matters
    // because the cast below would otherwise cut 0x100000061 down to 0x61, a different and valid
    // key.
    if (key == doc.end() || mods == doc.end() || display == doc.end() || !key->is_number_unsigned()
        || !mods->is_number_unsigned() || !display->is_string() || key->get<quint64>() > 0xFFFFFFFFu)
        return std::nullopt;
    // The stored display text has to be a string but is not used: make() builds it afresh.
    return make(quint32(key->get<quint64>()), mods->get<quint64>());
}

} // namespace qv
