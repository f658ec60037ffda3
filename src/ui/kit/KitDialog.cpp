/*
 * Dresses a stock message box in a theme through its icon, palette and style sheet. The overload
 * without a theme applies the desktop's chrome and runs the other one again whenever WindowChrome
 * reports a change. Each run replaces the palette and sheet whole, so repeating it piles nothing
 * up.
 */
#include "ui/kit/KitDialog.h"

#include "ui/kit/UIStyle.h"
#include "ui/kit/WindowChrome.h"

#include <QMessageBox>

namespace qv::UI {

Theme desktopChrome() { return WindowChrome::current().chrome(); }

void styleMessageBox(QMessageBox& box, const Theme& chrome)
{
    // Other icons, such as a warning's, stay. The icon is read at this moment, so set it before
    // styling.
    if (box.icon() == QMessageBox::Question || box.icon() == QMessageBox::Information)
        box.setIcon(QMessageBox::NoIcon);
    box.setPalette(palette(chrome));
    box.setAutoFillBackground(true);
    // Colours are flattened step by step: the surface onto white, then text and plain fills onto
    // that surface.
    const QColor surface = over(QColor(Qt::white), color(chrome.surface));
    const auto css = [](const QColor& c) { return c.name(QColor::HexArgb); };
    // The kit's plain and prominent button colours, laid on the box's surface.
    const QString plain = css(over(surface, color(chrome.textSecondary, 0.12)));
    const QString pressed = css(over(surface, color(chrome.textSecondary, 0.23)));
    box.setStyleSheet(
        QStringLiteral("QMessageBox { background: %1; }"
                       "QMessageBox QLabel { color: %2; }"
                       "QMessageBox QPushButton { color: %2; background: %3; border: none; border-radius: 6px;"
                       " padding: 6px 14px; min-width: 64px; font-size: 12px; font-weight: 500; }"
                       "QMessageBox QPushButton:pressed { background: %4; }"
                       "QMessageBox QPushButton:default { color: %5; background: %6; }"
                       "QMessageBox QPushButton:default:pressed { background: %7; }"
                       "QMessageBox QPushButton:focus { outline: none; }")
            .arg(css(surface), css(over(surface, color(chrome.textPrimary))), plain, pressed,
                 css(chrome.prominentLabel().toQColor()), css(chrome.prominentFill(false, false).toQColor()),
                 css(chrome.prominentFill(false, true).toQColor())));
}

void styleMessageBox(QMessageBox& box)
{
    styleMessageBox(box, desktopChrome());
    // With the box as context object, Qt drops the connection when the box is destroyed, so the
    // captured pointer is not used afterwards.
    QObject::connect(&WindowChrome::current(), &WindowChrome::changed, &box, [box = &box] { styleMessageBox(*box, desktopChrome()); });
}

} // namespace qv::UI
