#pragma once

#include "look/Theme.h"

#include <QColor>
#include <QList>
#include <QString>

class QLabel;
class QWidget;

namespace qv {

class SegmentedSelector;

// The pieces settings views lay their option rows out with.
namespace OptionRows {

// Plain text (never rich text) at `pixels` in `color`.
QLabel* text(const QString& text, int pixels, const QColor& color, QWidget* parent, bool wrap = false);
// A title on the left and its control on the right.
QWidget* row(const QString& title, QWidget* control, const Theme& chrome, QWidget* parent);
// A wrapped note under a row, in the secondary ink; named "hint".
QWidget* hint(const QString& text, const Theme& chrome, QWidget* parent);
// The selector bound to a settings key, none when absent.
SegmentedSelector* selector(const QList<SegmentedSelector*>& selectors, const QString& key);

} // namespace OptionRows

} // namespace qv
