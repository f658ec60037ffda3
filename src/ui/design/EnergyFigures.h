#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

namespace qv {

// The texts and the sparkline of the energy-use view, apart from the view.
namespace EnergyFigures {

// Processor use: one decimal below 10, none from 10 up; always a full stop
// and a space before the percent sign ("9.9 %", "10.0 %", "12 %").
QString percent(double value);
// The closed span's length: at least a minute; hours and minutes from an
// hour up, else minutes; empty when it cannot be formatted.
QString duration(double seconds);
// "Average over the last …."
QString closedNote(double seconds);
// "N MB of memory", N rounded half away from zero.
QString memoryLine(double memoryMB);
// The sparkline's points in a canvas of `size`: x = W·i/44, y = H − (H − 2)·v/scale − 1,
// the scale being the largest reading when above 1, else 1.
QList<QPointF> sparkline(const QList<double>& readings, const QSizeF& size);

} // namespace EnergyFigures
} // namespace qv
