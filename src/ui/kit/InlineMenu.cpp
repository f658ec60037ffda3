#include "ui/kit/InlineMenu.h"

#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

// One row of the list: symbol and title, accent at 0.14 under the pointer.
class InlineMenuRow : public QAbstractButton {
public:
    InlineMenuRow(const InlineMenuItem& item, const Theme& chrome, QWidget* parent)
        : QAbstractButton(parent)
        , m_item(item)
        , m_chrome(chrome)
    {
        setAttribute(Qt::WA_Hover);
        setText(item.title);
        setAccessibleName(item.title);
        UI::followChrome(this, m_chrome);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF m(UI::font(11.5));
        return QSize(int(std::ceil(14 + (m_item.symbol ? 13 + 7 : 0) + m.horizontalAdvance(m_item.title))),
                     int(std::ceil(m.height() + 10)));
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
            update();
        return QAbstractButton::event(e);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        if (underMouse()) {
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
};

// The list: a frameless popup in the chrome's raised surface.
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
    }

protected:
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
    if (m_popup)
        delete m_popup.data();
}

QSize InlineMenu::sizeHint() const { return m_label ? m_label->sizeHint() : QSize(0, 0); }

void InlineMenu::resizeEvent(QResizeEvent*)
{
    if (m_label)
        m_label->setGeometry(rect());
}

void InlineMenu::paintEvent(QPaintEvent*) {}

bool InlineMenu::isOpen() const { return m_popup && m_popup->isVisible(); }

void InlineMenu::open()
{
    if (isOpen())
        return;
    if (m_provider)
        m_items = m_provider();
    auto* list = new InlineMenuList(m_chrome, this);
    list->setPalette(UI::palette(m_chrome));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(5, 5, 5, 5);
    column->setSpacing(1);
    for (int i = 0; i < m_items.size(); ++i) {
        auto* row = new InlineMenuRow(m_items[i], m_chrome, list);
        connect(row, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        column->addWidget(row);
    }
    list->setFixedWidth(int(std::ceil(m_width)));
    list->adjustSize();
    connect(list, &QObject::destroyed, this, [this] { emit openChanged(false); });
    m_popup = list;
    list->move(mapToGlobal(QPoint(0, height())));
    list->show();
    emit openChanged(true);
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
    close();
    // Later, once the click that chose it has been handled.
    if (const std::function<void()> action = m_items[index].action)
        QTimer::singleShot(0, this, action);
}

} // namespace qv
