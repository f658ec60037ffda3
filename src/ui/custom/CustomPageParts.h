#pragma once

#include "look/Theme.h"
#include "ui/kit/ChromeFollow.h"

#include <QColor>
#include <QLabel>
#include <QString>

class QAbstractButton;

namespace qv {

class SymbolMark;

// Small pieces shared by the Custom Widgets page's views.
namespace CustomPageParts {

// The violet of the custom widget UI and the warning orange.
QColor violet();
QColor warning();

// A plain-text label (names come from outside) at a point size and weight.
QLabel* label(const QString& text, qreal points, QFont::Weight weight, const QColor& color, bool wrap,
              QWidget* parent = nullptr);
// The same in a colour of the chrome, kept when the chrome changes.
QLabel* label(const QString& text, qreal points, QFont::Weight weight, const UI::Ink& ink, bool wrap, QWidget* parent = nullptr);
// A painted capsule button with a symbol and a text.
QAbstractButton* capsule(const QString& symbol, const QString& text, qreal points, QFont::Weight weight,
                         const QColor& ink, const QColor& fill, QWidget* parent = nullptr);
// The same in colours of the chrome, kept when the chrome changes.
QAbstractButton* capsule(const QString& symbol, const QString& text, qreal points, QFont::Weight weight, const UI::Ink& ink,
                         const UI::Ink& fill, QWidget* parent = nullptr);
// A symbol at `points` in a colour of the chrome, kept when the chrome changes.
SymbolMark* mark(const QString& symbol, const UI::Ink& ink, qreal points, QWidget* parent = nullptr);
// A widget's own accent, else the chrome's; unreadable hex is black.
QColor accentOf(const std::optional<QString>& hex, const Theme& chrome);

} // namespace CustomPageParts
} // namespace qv
