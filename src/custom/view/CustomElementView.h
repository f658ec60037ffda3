#pragma once

#include "custom/document/CustomElement.h"
#include "kit/View.h"

#include <QColor>
#include <QList>
#include <QString>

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
};

kit::View view(const CustomElement& element, const CustomDrawContext& context, const Inputs& inputs);

// The text a value element shows.
QString formattedValue(const CustomElement& element, const CustomDrawContext& context);
// The symbol an icon element shows ("star.fill" for an unknown one).
QString iconName(const CustomElement& element, const CustomDrawContext& context);
// The element's colour: its colour rules, its colour word, else the theme's primary text.
QColor color(const CustomElement& element, const CustomDrawContext& context, bool uniformColors);
// A number's fraction between the element's min and max (0…1).
double fraction(const CustomElement& element, const CustomDrawContext& context);
// Whether an address is one a picture may be fetched from on its own: https,
// or http to this machine, and tokens of web-source or list-item data only.
bool mayFetchPicture(const QString& rawText, const QString& address, const CustomDrawContext& context);

} // namespace CustomElementView
} // namespace qv
