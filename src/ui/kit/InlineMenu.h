#pragma once

#include "look/Theme.h"

#include <QAbstractButton>
#include <QRect>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <functional>
#include <optional>

namespace qv {

struct InlineMenuItem {
    QUuid id = QUuid::createUuid();
    QString title;
    std::optional<QString> symbol;
    bool destructive = false;
    std::function<void()> action;
};

// A caller-drawn label that opens a small list of actions below it (above it
// when only there it fits, scrolling within the screen when neither side
// holds it), as wide as its longest row. Up, Down, Home, End and the page keys
// move a current row that is always in sight; Return or Space chooses it.
// Choosing a row closes the list first; the row's action runs on a later turn
// of the event loop, never inside the click that chose it.
class InlineMenu : public QAbstractButton {
    Q_OBJECT
public:
    static QColor destructiveRed() { return QColor::fromRgbF(0.9f, 0.31f, 0.29f); }

    InlineMenu(QList<InlineMenuItem> items, qreal width, QWidget* label, const Theme& chrome,
               QWidget* parent = nullptr);
    ~InlineMenu() override;

    // The rows shown the next time the list opens (checkmarks follow the value).
    void setItems(QList<InlineMenuItem> items) { m_items = std::move(items); }
    const QList<InlineMenuItem>& items() const { return m_items; }
    // Rows made afresh each time the list opens.
    void setProvider(std::function<QList<InlineMenuItem>()> provider) { m_provider = std::move(provider); }

    bool isOpen() const;
    void open();
    void close();
    // The open list (a Qt::Popup), or null.
    QWidget* popup() const { return m_popup; }
    // Chooses row `index` of the open list as a click would.
    void choose(int index);
    // The row the keys move, or -1.
    int currentRow() const;

    // Where a list of `list` opens for a label at `anchor` on `screen` (all
    // global): below when it fits, else above when it fits there, else on the
    // roomier side cut to the screen; moved sideways to stay on it.
    static QRect placement(const QRect& anchor, const QSize& list, const QRect& screen);

    QSize sizeHint() const override;

signals:
    void openChanged(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<InlineMenuItem> m_items;
    std::function<QList<InlineMenuItem>()> m_provider;
    qreal m_width;
    QWidget* m_label;
    Theme m_chrome;
    QPointer<QWidget> m_popup;
};

} // namespace qv
