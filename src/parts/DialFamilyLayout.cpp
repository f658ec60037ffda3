/*
 * Computes where the dial, information and controls go, then applies the result to the child
 * widgets. The static arrange() is pure arithmetic on sizes, and relayout() feeds it the
 * children's size hints and is run by resize events. For the sizes that stack the column under the
 * dial, the measured column height is kept in m_columnHeight and fed back into a second pass. The
 * dial widget is made only after the final side is known.
 */
#include "parts/DialFamilyLayout.h"

#include <cmath>

namespace qv {

namespace {
QRectF centred(const QPointF& center, const QSizeF& size)
{
    QRectF r(QPointF(), size);
    r.moveCenter(center);
    return r;
}
} // namespace

DialFamilyLayout::DialFamilyLayout(WidgetSize size, DialFactory dial, QWidget* info, QWidget* controls,
                                   QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_makeDial(std::move(dial))
    , m_info(info)
    , m_controls(controls)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Taking the widgets as children hands their ownership to this layout; either may be null.
    for (QWidget* w : {info, controls})
        if (w)
            w->setParent(this);
}

QSize DialFamilyLayout::sizeHint() const
{
    return nominalPoints(m_size).toSize();
}

DialFamilyLayout::Arrangement DialFamilyLayout::arrange(WidgetSize size, const QSizeF& space, const QSizeF& info,
                                                        const QSizeF& controls, double columnHeight)
{
    const double w = space.width(), h = space.height();
    const QPointF mid(w / 2, h / 2);
    Arrangement a;
    switch (size) {
    case WidgetSize::small:
        a.side = std::min(w, h);
        a.dial = centred(mid, {a.side, a.side});
        return a;
    case WidgetSize::wide: {
        // In a 300 x 120 space the side is min(132, 120) = 120, which leaves a column 300 - 120 -
        // 12 = 168 wide.
        a.side = std::min(0.44 * w, h);
        const double colW = std::max(0.0, w - a.side - 12);
        const double contentW = std::max(info.width(), controls.width());
        const double rowW = a.side + 12 + colW;
        const double x0 = (w - rowW) / 2;
        a.dial = QRectF(x0, (h - a.side) / 2, a.side, a.side);
        const double colH = info.height() + 8 + controls.height();
        const double cx = x0 + a.side + 12 + colW / 2;
        const double y0 = (h - colH) / 2;
        // Blocks narrower than the column are centred in it, and wider ones are cut to its width.
        const double iw = std::min(info.width(), colW), cw = std::min(controls.width(), colW);
        Q_UNUSED(contentW);
        a.info = QRectF(cx - iw / 2, y0, iw, info.height());
        a.controls = QRectF(cx - cw / 2, y0 + info.height() + 8, cw, controls.height());
        return a;
    }
    case WidgetSize::banner: {
        a.side = std::min(0.3 * w, h);
        const double iw = std::min(info.width(), 0.42 * w);
        const double cw = controls.width();
        const double spare = w - a.side - iw - cw;
        // The spare width is shared by four gaps: both outer edges and the two between the parts.
        // With w = 400, a side of 100, information 120 and controls 80 wide, each gap is 100 / 4 =
        // 25.
        const double gap = std::max(4.0, spare / 4);
        // When the gap is held at 4 the row can be wider than the space; centring it then spills
        // equally on both sides.
        double x = (w - (a.side + iw + cw + 4 * gap)) / 2 + gap;
        a.dial = QRectF(x, (h - a.side) / 2, a.side, a.side);
        x += a.side + gap;
        a.info = QRectF(x, (h - info.height()) / 2, iw, info.height());
        x += iw + gap;
        a.controls = QRectF(x, (h - controls.height()) / 2, cw, controls.height());
        return a;
    }
    default: {
        // The dial takes the height the column leaves, but no more than 68% of the width. With 200
        // x 300 and a column of 104 that is min(136, 186) = 136. The floor of 56 wins in tight
        // spaces, even if the stack then exceeds the height.
        a.side = std::max(56.0, std::min(0.68 * w, h - columnHeight - 10));
        const double colH = info.height() + 8 + controls.height();
        const double total = a.side + 10 + colH;
        double y = (h - total) / 2;
        a.dial = QRectF((w - a.side) / 2, y, a.side, a.side);
        y += a.side + 10;
        const double iw = std::min(info.width(), w), cw = std::min(controls.width(), w);
        a.info = QRectF((w - iw) / 2, y, iw, info.height());
        a.controls = QRectF((w - cw) / 2, y + info.height() + 8, cw, controls.height());
        return a;
    }
    }
}

void DialFamilyLayout::resizeEvent(QResizeEvent*)
{
    relayout();
}

void DialFamilyLayout::relayout()
{
    const QSizeF info = m_info ? QSizeF(m_info->sizeHint()) : QSizeF();
    const QSizeF controls = m_controls ? QSizeF(m_controls->sizeHint()) : QSizeF();
    m_arrangement = arrange(m_size, size(), info, controls, m_columnHeight);
    if (m_size != WidgetSize::small && m_size != WidgetSize::wide && m_size != WidgetSize::banner) {
        // Measure the column and lay out again with the measured height.
        const double measured = info.height() + 8 + controls.height();
        // The measured height depends only on the size hints, not on the dial's side, so one
        // repeat is enough.
        if (measured != m_columnHeight) {
            m_columnHeight = measured;
            m_arrangement = arrange(m_size, size(), info, controls, m_columnHeight);
        }
    }
    // m_dialSide starts at -1, so the first layout makes a dial; later differences of up to 0.01
    // point keep the existing one.
    if (m_makeDial && std::abs(m_arrangement.side - m_dialSide) > 0.01) {
        delete m_dial;
        m_dial = m_makeDial(m_arrangement.side);
        if (m_dial) {
            m_dial->setParent(this);
            // Changing the parent hides a widget, so it has to be shown explicitly.
            m_dial->show();
        }
        // Recorded even when the factory returns null, so it is not asked again until the side
        // changes.
        m_dialSide = m_arrangement.side;
    }
    if (m_dial)
        m_dial->setGeometry(m_arrangement.dial.toRect());
    const bool showsColumn = m_size != WidgetSize::small;
    if (m_info) {
        m_info->setVisible(showsColumn);
        m_info->setGeometry(m_arrangement.info.toRect());
    }
    if (m_controls) {
        m_controls->setVisible(showsColumn);
        m_controls->setGeometry(m_arrangement.controls.toRect());
    }
}

} // namespace qv
