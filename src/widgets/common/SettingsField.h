#pragma once

#include "look/Theme.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;
class QToolButton;
class QWidget;

namespace qv {

// A plain text field on a raised plate of the settings' own ink, the field
// look of the widget settings views that take names and addresses.
QLineEdit* settingsField(const Theme& chrome, const QString& placeholder, QWidget* parent, double points = 12.5);

// A small plated button showing one symbol that opens a menu of `symbols`,
// each with its name; choosing one shows it and calls `chosen`.
QToolButton* symbolMenuButton(const QStringList& symbols, const QString& current, const Theme& chrome, const QColor& ink,
                              const QColor& plate, std::function<void(const QString&)> chosen, QWidget* parent);
// Shows `symbol` on a button of symbolMenuButton.
void showSymbol(QToolButton* button, const QString& symbol, const QColor& ink);

} // namespace qv
