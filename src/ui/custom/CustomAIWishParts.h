#pragma once

#include "look/Theme.h"
#include "ui/kit/FlowLayout.h"

#include <QAbstractButton>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <optional>

namespace qv {

// The refinement chips' wrapping row: left to right, a new line when the next
// chip would pass the right edge, 5 points between chips and lines.
class ChipWrapLayout : public FlowLayout {
    Q_OBJECT
public:
    explicit ChipWrapLayout(QWidget* parent = nullptr)
        : FlowLayout(5, parent)
    {
    }
};

// A plain button drawn as its label: an optional symbol and a text, padded,
// on a capsule (or a rounded rectangle) with a fill and an inner border. It
// is measured by its sizeHint; drawn at half opacity while disabled.
class WishChip : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QString symbol;
        qreal points = 11.5;
        QFont::Weight weight = QFont::Medium;
        QColor ink = Qt::white;
        QBrush fill = Qt::NoBrush;
        QColor border = Qt::transparent;
        qreal borderWidth = 1;
        qreal padX = 10;
        qreal padY = 5;
        std::optional<qreal> radius; // none: a capsule
        qreal symbolPoints = 0;      // 0: the text's size
        qreal labelOpacity = 1;
    };
    WishChip(const QString& text, Look look, QWidget* parent = nullptr);

    void setLook(const Look& look);
    const Look& look() const { return m_look; }
    void setLabel(const QString& symbol, const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

namespace CustomAIWishParts {
QColor faded(const QColor& color, qreal opacity);
QColor faded(const ThemeColor& color, qreal opacity);
QFont wishFont(qreal points, QFont::Weight weight);
} // namespace CustomAIWishParts

} // namespace qv
