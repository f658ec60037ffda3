#pragma once

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtGui/QBrush>

#include <mutex>

class QPainter;
class QRectF;

namespace qv {

// Draws the symbols Quorvane names ("star.fill", "cloud.sun.rain", ...) with
// glyphs of the Material Design icon font, at any size and in any colour.
// To add a symbol, add a line to the table in SymbolLibrary.cpp (the Material
// icon's codepoint is in the font package's codepoint list). A name missing
// from the table draws nothing and is logged once.
class SymbolLibrary {
public:
    // A symbol at a font size of s points takes a square box of kBoxPerPoint * s,
    // with its baseline kBaseline of the way down.
    static constexpr qreal kBoxPerPoint = 1.2;
    static constexpr qreal kBaseline = 0.8;

    static SymbolLibrary& instance();

    bool isAvailable() const { return !m_family.isEmpty(); }
    bool contains(const QString& name) const;
    // Whether the table names a symbol, without loading the font (any thread).
    static bool isNamed(const QString& name);
    // The font codepoint for a name, or 0.
    char32_t codepoint(const QString& name) const;
    QStringList names() const;
    QString fontFamily() const { return m_family; }

    // Draws the glyph centred in `rect`, as large as fits; false if nothing was drawn.
    bool draw(QPainter& painter, const QString& name, const QRectF& rect, const QBrush& brush);

    // Whether a symbol has a colour form of its own (the weather conditions,
    // the umbrella, the sun at the horizon): glyphs laid over each other, each
    // in its colour.
    static bool hasColourForm(const QString& name);
    // Draws that colour form as `draw` places the glyph; false (nothing drawn)
    // for a symbol without one.
    bool drawInColour(QPainter& painter, const QString& name, const QRectF& rect);

private:
    SymbolLibrary();
    void drawGlyph(QPainter& painter, char32_t codepoint, const QRectF& rect, const QBrush& brush);
    void reportMissing(const QString& name);
    QString m_family;
    QHash<QString, char32_t> m_table;
    std::mutex m_reportedLock; // draw() also runs on the paint pool's threads
    QSet<QString> m_reported;
};

// Lets go of this thread's laid symbols, which hold the engines they were
// drawn with; once Qt's fonts are let go, loads the kept symbol fonts'
// engines again (kit::letGoOfTexts).
void letGoOfLaidSymbols();
void loadSymbolFontsAgain();

} // namespace qv

namespace qv::kit {
using qv::SymbolLibrary;
} // namespace qv::kit
