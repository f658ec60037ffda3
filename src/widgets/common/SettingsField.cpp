/*
 * Makes the text field and the symbol menu button of the settings views, coloured through style
 * sheets built from the theme. The menu button passes each pick to showSymbol and then to the
 * caller's callback; showSymbol can also be called from outside to change the symbol without
 * running that callback.
 */
#include "widgets/common/SettingsField.h"

#include "ui/kit/UIStyle.h"
#include "widgets/common/SettingsSymbol.h"

#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace qv {

namespace {

// Style sheet text that keeps the alpha, with all four channels from 0 to 255: half-transparent
// black gives "rgba(0, 0, 0, 128)".
QString rgba(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

QLineEdit* settingsField(const Theme& chrome, const QString& placeholder, QWidget* parent, double points)
{
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setFrame(false);
    field->setFont(UI::font(points, QFont::Medium));
    field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: none; border-bottom: 1px solid %3; "
                                        "border-radius: 8px; padding: 6px 10px; }")
                             .arg(rgba(UI::color(chrome.textPrimary)), rgba(UI::color(chrome.textPrimary, 0.06)),
                                  rgba(UI::color(chrome.textPrimary, 0.10))));
    return field;
}

void showSymbol(QToolButton* button, const QString& symbol, const QColor& ink)
{
    button->setIcon(settingsSymbolIcon(symbol, ink, 16));
    // An icon cannot be asked for its symbol, so the name is kept beside it as a property.
    button->setProperty("qvSymbol", symbol);
}

QToolButton* symbolMenuButton(const QStringList& symbols, const QString& current, const Theme& chrome, const QColor& ink,
                              const QColor& plate, std::function<void(const QString&)> chosen, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setFixedSize(28, 26);
    button->setIconSize(QSize(16, 16));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 7px; }"
                                         "QToolButton::menu-indicator { image: none; width: 0; }")
                              .arg(rgba(plate)));
    // setMenu does not take ownership, so the button is made the menu's parent and deletes it.
    auto* menu = new QMenu(button);
    const QColor entryInk = UI::color(chrome.textPrimary);
    for (const QString& symbol : symbols) {
        QAction* action = menu->addAction(settingsSymbolIcon(symbol, entryInk, 14), symbol);
        // The captures are copies because the parameters are gone when a pick comes. The button
        // already shows the new symbol when chosen runs; chosen must not be empty, since calling
        // an empty std::function throws.
        QObject::connect(action, &QAction::triggered, button, [button, symbol, ink, chosen] {
            showSymbol(button, symbol, ink);
            chosen(symbol);
        });
    }
    button->setMenu(menu);
    // The current symbol is shown even when it is not among the menu's entries, and chosen is not
    // called for it.
    showSymbol(button, current, ink);
    return button;
}

} // namespace qv
