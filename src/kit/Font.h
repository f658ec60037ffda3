#pragma once

#include <QtCore/QStringView>
#include <QtCore/QtGlobal>

class QColor;
class QFont;
class QFontMetricsF;
class QPainter;
class QPointF;
class QString;

namespace qv::kit {

enum class Weight : quint8 { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };
enum class Design : quint8 { Default, Rounded, Monospaced, Serif };

// A system font description in points (1 point = 1 pixel at scale 1).
// Sizes that are not finite or not positive make texts that draw nothing.
class Font {
public:
    Font() = default;
    static Font system(qreal size, Weight weight = Weight::Regular, Design design = Design::Default);

    // The text styles of the desktop design.
    static Font largeTitle() { return system(26); }
    static Font title() { return system(22); }
    static Font title2() { return system(17); }
    static Font title3() { return system(15); }
    static Font headline() { return system(13, Weight::Bold); }
    static Font body() { return system(13); }
    static Font callout() { return system(12); }
    static Font subheadline() { return system(11); }
    static Font footnote() { return system(10); }
    static Font caption() { return system(10); }
    static Font caption2() { return system(10); }

    qreal size() const { return m_size; }
    Weight weight() const { return m_weight; }
    Design design() const { return m_design; }
    bool isMonospacedDigit() const { return m_monoDigits; }
    qreal tracking() const { return m_tracking; }

    Font size(qreal points) const;
    Font weight(Weight w) const;
    Font bold() const { return weight(Weight::Bold); }
    Font design(Design d) const;
    Font monospacedDigit(bool on = true) const;
    // Extra space after every character, in points.
    Font tracking(qreal points) const;

    bool operator==(const Font&) const = default;

private:
    qreal m_size = 13;
    Weight m_weight = Weight::Regular;
    Design m_design = Design::Default;
    bool m_monoDigits = false;
    qreal m_tracking = 0;
};

// A font made ready for measuring and drawing. Qt fonts are built at a whole
// pixel size and scaled by `scale` when drawn, so fractional sizes stay exact.
struct ResolvedFont {
    const QFont* font = nullptr;
    const QFontMetricsF* metrics = nullptr;
    qreal scale = 1;       // points per font pixel
    qreal ascent = 0;      // in points
    qreal descent = 0;     // in points
    qreal leading = 0;     // in points
    qreal maxDigit = 0;    // widest digit, in font pixels
    qreal ellipsis = 0;    // width of the ellipsis, in font pixels
    // The metrics' own answers, kept with the font so drawing and measuring
    // do not ask Qt's font engine again (in font pixels).
    qreal ascentPx = 0, descentPx = 0, leadingPx = 0;
    const qreal* digits = nullptr; // advances of '0'..'9', in font pixels
    bool digitsUniform = true;
    bool valid = false;
};

// Looks a font up in a small per-thread cache. The pointers stay valid until
// the next call with a font that is not cached yet.
ResolvedFont resolveFont(const Font& font);

// Horizontal advance of `text` in points at scale 1, honouring monospaced digits.
qreal textAdvance(const ResolvedFont& rf, const QString& text, bool monoDigits);
// The same for a piece of a string, without copying it where its advance is known.
qreal viewAdvance(const ResolvedFont& rf, QStringView text, bool monoDigits);

// Draws one line of `text` in `rf`'s font with its baseline at `baseline`, with
// the painter's pen, as QPainter::drawText draws it; the shaped line is kept
// (per thread, bounded) so a text painted again is not shaped again.
// A line drawn again at the same device placement onto a premultiplied image
// is blended from its glyphs' coverage kept from Qt's drawing, where that
// gives Qt's very pixels.
void drawTextLine(QPainter& painter, const ResolvedFont& rf, const QString& text, const QPointF& baseline);
// Lets go of the laid lines and symbols and of every font engine and glyph
// Qt keeps, on this thread and on the paint pool's; the kept fonts load their
// engines again at once, and only the glyphs drawn afterwards are made again.
// Called on the main thread between paints.
void letGoOfTexts();
// How many lines drawTextLine blended from kept coverage on this thread
// (tests, benchmarks).
int keptTextLines();

// QPainter::setPen(colour) with a pen of that colour kept on this thread:
// Qt makes a pen and its brush at each setPen(QColor), even an unchanged one.
void setPainterPen(QPainter& painter, const QColor& colour);

} // namespace qv::kit
