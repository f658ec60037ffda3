/*
 * A button that wears a given label and opens a popup list of items below or above itself. open
 * builds a new list each time, with one row per item; clicks on rows and the keys in the list both
 * end in choose, which closes the list and then runs the item's action. Pointer and keys share one
 * current row. The list deletes itself after closing, and that deletion is what emits
 * openChanged(false), so after a close the signal comes a little later than the hiding.
 */
#include "ui/kit/InlineMenu.h"

#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Used for the layout's margins and again in the size sums, which must agree or rows are cut.
constexpr int kInset = 5;

// One row of the list: symbol and title, accent at 0.14 under the pointer or
// while it is the row the keys stand on.
class InlineMenuRow : public QAbstractButton {
public:
    InlineMenuRow(const InlineMenuItem& item, const Theme& chrome, QWidget* parent)
        : QAbstractButton(parent)
        , m_item(item)
        , m_chrome(chrome)
    {
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::NoFocus);
        setText(item.title);
        setAccessibleName(item.title);
        UI::followChrome(this, m_chrome);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF m(UI::font(11.5));
        // 7 at each side, and 13 + 7 for a symbol and its gap; paintEvent uses the same numbers. A
        // title 40.2 wide with a symbol gives 74.2, so 75.
        return QSize(int(std::ceil(14 + (m_item.symbol ? 13 + 7 : 0) + m.horizontalAdvance(m_item.title))),
                     int(std::ceil(m.height() + 10)));
    }
    std::function<void()> onHover;
    void setCurrent(bool on)
    {
        if (m_current != on) {
            m_current = on;
            update();
        }
    }

protected:
    bool event(QEvent* e) override
    {
        // Hovering makes this the list's current row, so the arrow keys carry on from the pointer
        // and the highlight stays after it leaves.
        if (e->type() == QEvent::HoverEnter && onHover)
            onHover();
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
            update();
        return QAbstractButton::event(e);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        if (underMouse() || m_current) {
            p.setPen(Qt::NoPen);
            p.setBrush(UI::color(m_chrome.accent, 0.14));
            p.drawPath(kit::continuousRoundedRect(r, 6));
        }
        const QColor ink = m_item.destructive ? InlineMenu::destructiveRed() : UI::color(m_chrome.textPrimary);
        qreal x = 7;
        if (m_item.symbol) {
            SymbolLibrary::instance().draw(p, *m_item.symbol, QRectF(x, (r.height() - 13) / 2, 13, 13), ink);
            x += 13 + 7;
        }
        p.setFont(UI::font(11.5));
        p.setPen(ink);
        p.drawText(QRectF(x, 0, r.width() - x - 7, r.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   m_item.title);
    }

private:
    InlineMenuItem m_item;
    Theme m_chrome;
    bool m_current = false;
};

// The list: a frameless popup in the chrome's raised surface; its rows scroll
// inside it when the screen cannot hold them all.
class InlineMenuList : public QWidget {
public:
    InlineMenuList(const Theme& chrome, QWidget* parent)
        : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
        , m_chrome(chrome)
    {
        UI::followChrome(this, m_chrome);
        setAttribute(Qt::WA_TranslucentBackground);
        // A click on the label that closes the list must not open it again.
        setAttribute(Qt::WA_NoMouseReplay);
        setAttribute(Qt::WA_DeleteOnClose);
        setFocusPolicy(Qt::StrongFocus);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(kInset, kInset, kInset, kInset);
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->viewport()->setAutoFillBackground(false);
        m_scroll->setAutoFillBackground(false);
        auto* rows = new QWidget(m_scroll);
        rows->setAutoFillBackground(false);
        m_column = new QVBoxLayout(rows);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(1);
        m_scroll->setWidget(rows);
        outer->addWidget(m_scroll);
    }
    void addRow(InlineMenuRow* row)
    {
        const int index = int(m_rows.size());
        // The captured index stays right because rows are only ever appended. Hovering does not
        // scroll: that would move rows under the resting pointer.
        row->onHover = [this, index] { setCurrent(index, false); };
        m_column->addWidget(row);
        m_rows << row;
    }
    QWidget* rowsHolder() const { return m_scroll->widget(); }
    // Natural size of the rows with the inset, at `width`.
    int naturalHeight() const
    {
        // Three rows of 24 give 72 + 2 gaps of 1 + 10 of inset = 84.
        int h = 0;
        for (InlineMenuRow* r : m_rows)
            h += r->sizeHint().height();
        h += std::max<int>(0, int(m_rows.size()) - 1) * m_column->spacing();
        return h + 2 * kInset;
    }
    int widestRow() const
    {
        int w = 0;
        for (InlineMenuRow* r : m_rows)
            w = std::max(w, r->sizeHint().width());
        return w + 2 * kInset;
    }
    void scrollWhenCut(bool cut)
    {
        m_scroll->setVerticalScrollBarPolicy(cut ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
    int current() const { return m_current; }
    void setCurrent(int index, bool reveal)
    {
        if (m_rows.isEmpty())
            return;
        // Clamped and not wrapped: Down on the last row stays there, and a page too far lands on
        // an end.
        index = std::clamp(index, 0, int(m_rows.size()) - 1);
        if (m_current >= 0 && m_current < m_rows.size())
            m_rows[m_current]->setCurrent(false);
        m_current = index;
        m_rows[index]->setCurrent(true);
        if (reveal)
            m_scroll->ensureWidgetVisible(m_rows[index], 0, 0);
    }
    std::function<void(int)> onChoose;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const int n = int(m_rows.size());
        // Rows that fit in the view, at least 1; the inner guards keep an empty list or a row of
        // no height from breaking the division.
        const int page = std::max(1, m_rows.isEmpty() ? 1 : m_scroll->viewport()->height() / std::max(1, m_rows[0]->height()));
        switch (e->key()) {
        case Qt::Key_Down: setCurrent(m_current < 0 ? 0 : m_current + 1, true); return;
        case Qt::Key_Up: setCurrent(m_current < 0 ? n - 1 : m_current - 1, true); return;
        case Qt::Key_Home: setCurrent(0, true); return;
        case Qt::Key_End: setCurrent(n - 1, true); return;
        case Qt::Key_PageDown: setCurrent(std::max(0, m_current) + page, true); return;
        case Qt::Key_PageUp: setCurrent(std::max(0, m_current) - page, true); return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (m_current >= 0 && onChoose)
                onChoose(m_current);
            return;
        // Passed on so that QWidget can close the popup on Escape.
        default: QWidget::keyPressEvent(e);
        }
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(UI::color(m_chrome.separator), 1));
        p.setBrush(UI::color(m_chrome.surfaceElevated));
        p.drawPath(kit::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8));
    }

private:
    Theme m_chrome;
    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
    QList<InlineMenuRow*> m_rows;
    int m_current = -1;
};

} // namespace

InlineMenu::InlineMenu(QList<InlineMenuItem> items, qreal width, QWidget* label, const Theme& chrome,
                       QWidget* parent)
    : QAbstractButton(parent)
    , m_items(std::move(items))
    , m_width(width)
    , m_label(label)
    , m_chrome(chrome)
{
    // The label is only a face: it belongs to this button and lets the mouse through, so clicks
    // land on the button.
    if (m_label) {
        m_label->setParent(this);
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // A list opened later is made in the chrome shown then.
    UI::followChrome(this, m_chrome);
    connect(this, &QAbstractButton::clicked, this, [this] { isOpen() ? close() : open(); });
}

InlineMenu::~InlineMenu()
{
    // Deleted here, while this object is still whole: the list's destroyed signal makes the menu
    // emit openChanged(false). Left to QWidget's clean-up of children, that would run after the
    // InlineMenu part was gone.
    if (m_popup)
        delete m_popup.data();
}

QSize InlineMenu::sizeHint() const { return m_label ? m_label->sizeHint() : QSize(0, 0); }

void InlineMenu::resizeEvent(QResizeEvent*)
{
    if (m_label)
        m_label->setGeometry(rect());
}

// QAbstractButton leaves this pure virtual; the label child does the painting.
void InlineMenu::paintEvent(QPaintEvent*) {}

// A closed list exists until the event loop deletes it, so being visible is tested too.
bool InlineMenu::isOpen() const { return m_popup && m_popup->isVisible(); }

void InlineMenu::open()
{
    if (isOpen())
        return;
    // A provider replaces the items at each opening, before rows and indices are made from them.
    if (m_provider)
        m_items = m_provider();
    auto* list = new InlineMenuList(m_chrome, this);
    list->setPalette(UI::palette(m_chrome));
    for (int i = 0; i < m_items.size(); ++i) {
        auto* row = new InlineMenuRow(m_items[i], m_chrome, list->rowsHolder());
        connect(row, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        list->addRow(row);
    }
    list->onChoose = [this](int i) { choose(i); };
    const QRect anchor(mapToGlobal(QPoint(0, 0)), size());
    const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
    // With no screen at all, a large made-up area around the button stands in.
    const QRect area = on ? on->availableGeometry() : QRect(anchor.topLeft() - QPoint(0, 4000), QSize(8000, 8000));
    // Never narrower than its longest row, never wider than the screen.
    const int width = std::min(std::max(int(std::ceil(m_width)), list->widestRow()), area.width());
    const QSize natural(width, list->naturalHeight());
    const QRect place = placement(anchor, natural, area);
    list->scrollWhenCut(place.height() < natural.height());
    list->setFixedSize(place.size());
    connect(list, &QObject::destroyed, this, [this] { emit openChanged(false); });
    m_popup = list;
    list->move(place.topLeft());
    list->show();
    list->setFocus();
    emit openChanged(true);
}

int InlineMenu::currentRow() const
{
    // The cast holds because open stores nothing but an InlineMenuList here.
    return m_popup ? static_cast<InlineMenuList*>(m_popup.data())->current() : -1;
}

QRect InlineMenu::placement(const QRect& anchor, const QSize& list, const QRect& screen)
{
    // QRect's bottom() is the last row inside, hence the + 1. On a screen 1000 high with the
    // button from 900 to 920, 80 is free below and 900 above: a list of 300 goes above at 600, one
    // of 950 is cut to 900 and starts at the screen's top.
    const int below = screen.bottom() + 1 - (anchor.bottom() + 1);
    const int above = anchor.top() - screen.top();
    int top = 0;
    int height = list.height();
    if (height <= below) {
        top = anchor.bottom() + 1;
    } else if (height <= above) {
        top = anchor.top() - height;
    } else if (below >= above) {
        height = std::max(below, 0);
        top = anchor.bottom() + 1;
    } else {
        height = above;
        top = screen.top();
    }
    const int width = std::min(list.width(), screen.width());
    // The width was limited first, so the clamp's upper bound is never under its lower one. On a
    // screen 1000 wide, a button at 950 with a list of 200 puts it at 800.
    const int left = std::clamp(anchor.left(), screen.left(), screen.right() + 1 - width);
    return QRect(left, top, width, height);
}

void InlineMenu::close()
{
    if (isOpen())
        m_popup->close();
}

void InlineMenu::choose(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // Closed first, so an action that opens something else does not find the popup in its way. The
    // timer is tied to this menu: if the menu is destroyed before it fires, the action is not run.
    close();
    // Later, once the click that chose it has been handled.
    if (const std::function<void()> action = m_items[index].action)
        QTimer::singleShot(0, this, action);
}

} // namespace qv
