#pragma once

#include "model/WidgetInstance.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <array>
#include <optional>

namespace qv {

class ThemeStore;

// The drifting nine-point colour mesh behind the film's lock screen, darkened
// towards the edges: a pure function of the scene time.
namespace FilmLockBackdrop {

struct Mesh {
    std::array<QPointF, 9> points; // unit coordinates, row by row from the top
    std::array<QColor, 9> colours;
};
Mesh mesh(double t);
// The backdrop at `size` points and `scale` pixels per point: a smooth patch
// through the nine points and colours, then the radial vignette (clear within
// 200 points of the centre, black at 0.38 from 1000 points). Null when too large.
QImage render(const QSizeF& size, double scale, double t);

} // namespace FilmLockBackdrop

namespace FilmLock {

inline constexpr QSizeF laptopScreen{1512, 982};

// The lock film's eight tiles in two columns, each with its centre written to
// "lockX"/"lockY" as a fraction of `screenSize` ("%.4f").
QList<WidgetInstance> filmLockPlaced(const QSizeF& screenSize = laptopScreen);
// The film's glass on the frame's theme store: the clear flag; without it the
// dark tint and the strength (0 when none is given).
void applyGlass(ThemeStore& theme, bool clear, std::optional<double> strength);
// One frame of "lockfilm": the backdrop at the scene time with the lock
// surface over it, the laptop's screen area of 1512 × 982 points.
bool writeLockFilm(const QString& path, const std::optional<QString>& themeID, double scale, double fps, bool clear,
                   std::optional<double> strength, QString* why = nullptr);

} // namespace FilmLock
} // namespace qv
