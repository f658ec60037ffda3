#pragma once

#include "look/Theme.h"

#include <QColor>
#include <QLabel>
#include <QString>

class QAbstractButton;

namespace qv {

// Small pieces shared by the Custom Widgets page's views.
namespace CustomPageParts {

// The violet of the custom widget UI and the warning orange.
QColor violet();
QColor warning();

// A plain-text label (names come from outside) at a point size and weight.
QLabel* label(const QString& text, qreal points, QFont::Weight weight, const QColor& color, bool wrap,
              QWidget* parent = nullptr);
// A painted capsule button with a symbol and a text.
QAbstractButton* capsule(const QString& symbol, const QString& text, qreal points, QFont::Weight weight,
                         const QColor& ink, const QColor& fill, QWidget* parent = nullptr);
// A widget's own accent, else the chrome's; unreadable hex is black.
QColor accentOf(const std::optional<QString>& hex, const Theme& chrome);

} // namespace CustomPageParts
} // namespace qv
