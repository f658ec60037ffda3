#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace qv::test {

// The contrast ratio of two colours' relative luminances, 1...21.
double contrastRatio(QRgb a, QRgb b);

// What a text's box in a picture shows: its most common colour (what lies
// behind the text) and the colour that stands out from it the most (the ink).
struct InkReading {
    QRgb background = 0;
    QRgb ink = 0;
    double ratio = 1;
};
InkReading readInk(const QImage& picture, const QRect& box);

// Every label and button with text shown inside `root` (skipping disabled
// ones, faded ones and those inside a widget of a class named in `skipInside`), measured
// on `root`'s own picture: one line per text that reads below `minimum`.
QStringList faintTexts(QWidget* root, double minimum, const QStringList& skipInside = {});

} // namespace qv::test
