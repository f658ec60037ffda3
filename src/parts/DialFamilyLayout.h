#pragma once

#include "model/WidgetSize.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>

namespace qv {

// Places a dial, an information block and a row of controls inside a tile,
// differently for each tile size. The dial is made for the side the layout
// chooses, and made again when that side changes.
class DialFamilyLayout : public QWidget {
    Q_OBJECT
public:
    using DialFactory = std::function<QWidget*(double side)>;

    struct Arrangement {
        double side = 0;
        QRectF dial;
        QRectF info;     // empty when not shown
        QRectF controls; // empty when not shown
    };

    static constexpr double initialColumnHeight = 104;

    DialFamilyLayout(WidgetSize size, DialFactory dial, QWidget* info, QWidget* controls, QWidget* parent = nullptr);

    // The arrangement in a w x h space, with the ideal sizes of the
    // information block and the controls and the last measured column height.
    static Arrangement arrange(WidgetSize size, const QSizeF& space, const QSizeF& info, const QSizeF& controls,
                               double columnHeight);

    double columnHeight() const { return m_columnHeight; }
    const Arrangement& arrangement() const { return m_arrangement; }
    QWidget* dial() const { return m_dial; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    WidgetSize m_size;
    DialFactory m_makeDial;
    QPointer<QWidget> m_dial;
    QPointer<QWidget> m_info;
    QPointer<QWidget> m_controls;
    double m_columnHeight = initialColumnHeight;
    double m_dialSide = -1;
    Arrangement m_arrangement;
};

} // namespace qv
