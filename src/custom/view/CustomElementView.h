#pragma once

#include "custom/document/CustomElement.h"
#include "kit/Font.h"
#include "kit/View.h"

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>
#include <functional>

namespace qv {

struct CustomDrawContext;

// One element of a custom widget drawn at a fit with the width its row grants.
namespace CustomElementView {

struct Inputs {
    double fit = 1;
    double widthShare = 30;
    bool roomy = false;
    bool uniformColors = false;
    QList<double> history;
    // The element's place in the widget ("<row>.<index>"), which keeps its moving value.
    QString place;
};

kit::View view(const CustomElement& element, const CustomDrawContext& context, const Inputs& inputs);

// The element's font weight: its weight word, else its text style's.
kit::Weight weightOf(const CustomElement& element, CustomTextStyle style);
// The element's font design word ("rounded" draws in the sans face).
kit::Design design(const CustomElement& element);
// Draws `content` at the factor min(w ÷ base w, h ÷ base h), clamped to 0.6…2.5, of
// the room it is offered, centred in it; takes 0.6 to 2.5 times the base.
kit::View growing(const QSizeF& base, std::function<kit::View(double factor)> content);
// The factor `growing` draws at in the room `offered`.
double growthFactor(const QSizeF& base, const QSizeF& offered);
// The text a value element shows.
QString formattedValue(const CustomElement& element, const CustomDrawContext& context);
// The symbol an icon element shows ("star.fill" for an unknown one).
QString iconName(const CustomElement& element, const CustomDrawContext& context);
// The element's colour: its colour rules, its colour word, else the theme's primary text.
QColor color(const CustomElement& element, const CustomDrawContext& context, bool uniformColors);
// A number's fraction between the element's min and max (0…1).
double fraction(const CustomElement& element, const CustomDrawContext& context);
// The element's colour list; never empty: six derived from its colour when it lists none that read.
QList<QColor> palette(const CustomElement& element, const CustomDrawContext& context);
// The first two of a derived palette, else the whole palette.
QList<QColor> tints(const CustomElement& element, const CustomDrawContext& context);
// One number per item that reads as one (tokens filled), in order.
QList<double> itemNumbers(const CustomElement& element, const CustomDrawContext& context);
// The side of donuts, rings and clocks before growing.
double chartDiameter(const CustomElement& element, const CustomDrawContext& context, double fit);
// Whether an address is one a picture may be fetched from on its own: https,
// or http to this machine, and tokens of web-source or list-item data only.
bool mayFetchPicture(const QString& rawText, const QString& address, const CustomDrawContext& context);

} // namespace CustomElementView
} // namespace qv
