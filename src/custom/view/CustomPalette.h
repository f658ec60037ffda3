#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

struct Theme;

// Colour words of custom widgets ("accent", "primary", "negative", hex) turned
// into colours for a widget's accent, theme and the uniform-colours setting.
namespace CustomPalette {

inline const QColor positive = QColor::fromRgbF(0.24f, 0.76f, 0.45f);
inline const QColor negative = QColor::fromRgbF(0.92f, 0.35f, 0.33f);
inline const QColor warning = QColor::fromRgbF(0.95f, 0.66f, 0.15f);

// None for an absent, empty or unknown word and for "multicolor".
std::optional<QColor> color(const std::optional<QString>& word, const QColor& accent, const Theme& theme, bool uniformColors);
// The editor's label of a word; other words come back unchanged.
QString label(const QString& word);
// A list of words (palettes, gradients, backgrounds): unknown and empty
// entries skipped; uniform colours play no part.
QList<QColor> colors(const QStringList& words, const QColor& accent, const Theme& theme);
// A hex word: begins with "#" or has exactly six characters.
bool isHexWord(const QString& word);

// What reads on a tile's pane (`pane`, its opaque ground): an accent for
// texts and controls moved away from the pane until it reaches 3:1; a card's
// layer made dense enough to stand apart from the pane (1.2:1), never less
// dense than it is. An invalid or clear pane changes nothing.
QColor accentOn(const QColor& accent, const QColor& pane);
QColor cardOn(const QColor& layer, const QColor& pane);
// A card row's layer on the theme's pane: the primary text's colour, faint,
// made dense enough to stand apart from the pane.
QColor cardLayer(const Theme& theme);
// A control's symbol on a plate of its own colour at `plateAlpha` (a play
// button, a step button), moved until it reads at 3:1 on that plate both on
// the bare pane and on a card (`card`, a layer drawn on the pane).
QColor inkOnPlate(const QColor& ink, double plateAlpha, const QColor& pane, const QColor& card);
inline constexpr double accentContrast = 3.0;
inline constexpr double cardContrast = 1.2;

} // namespace CustomPalette
} // namespace qv
