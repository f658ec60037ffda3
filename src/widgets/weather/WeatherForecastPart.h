#pragma once

#include <QStringList>
#include <QWidget>
#include <optional>

namespace qv {

// An invisible stand-in over one forecast part of a weather tile (the hourly
// strip, the curve, the tall tile's hours, the daily list, the week strip):
// screen readers meet it as a slider over the part's hours or days, and
// setting its value moves the tile's focus as the pointer does. The pointer
// passes through it to the tile.
class WeatherForecastPart : public QWidget {
    Q_OBJECT
public:
    WeatherForecastPart(const QString& id, QWidget* parent);

    // The texts of the items and the item in effect.
    void setItems(const QString& label, const QStringList& values, std::optional<int> index);
    const QStringList& values() const { return m_values; }
    // The item in effect, clamped to the items (0 when none).
    int current() const;
    // A value set by assistive technologies: ignored when not a finite number.
    void choose(double value);

signals:
    void chosen(int item);

private:
    QStringList m_values;
    std::optional<int> m_index;
};

} // namespace qv
