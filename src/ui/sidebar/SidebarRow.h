#pragma once

#include "host/AccessibleControls.h"
#include "look/Theme.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace qv {

namespace UI {
class Tween;
}
class AITag;
class BetaTag;
class BreathingDotView;

// What a sidebar row shows; rows compare by these values alone.
struct SidebarRowValue {
    QString title;
    QString symbol;
    QString badgeID;
    bool beta = false;
    bool ai = false;
    std::optional<QString> subtitle;
    std::optional<QString> update;
    bool active = false;
    bool compact = false;
    bool dimmed = false; // a hidden widget found by the search
    bool operator==(const SidebarRowValue&) const = default;
};

// The small orange "Update" capsule with its breathing dot (white on a
// selected row); one element to assistive technologies, "Update available".
class UpdatePill : public QWidget {
    Q_OBJECT
public:
    static QColor orange() { return QColor::fromRgbF(1.0f, 0.55f, 0.16f); }
    explicit UpdatePill(bool onAccent, bool still, QWidget* parent = nullptr);
    void setOnAccent(bool onAccent);
    bool onAccent() const { return m_onAccent; }
    BreathingDotView* dot() const { return m_dot; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor ink() const { return m_onAccent ? QColor(Qt::white) : orange(); }
    bool m_onAccent;
    bool m_still;
    BreathingDotView* m_dot;
};

// One painted entry of the sidebar: badge, title, second line, the kit's
// Beta and AI tags and the update pill on a rounded background that shows
// selection and hover (eased 0.16 s and 0.14 s, at once under reduce
// motion). A click runs `action`; a press moved 12 points or more runs the
// drag callbacks instead (only for rows that have them). Screen readers
// meet it as a button, the selected one with the selected state.
class SidebarRow : public QWidget, public accessible::PressSource {
    Q_OBJECT
public:
    SidebarRow(SidebarRowValue value, const Theme& chrome, bool narrow, QWidget* parent = nullptr);
    ~SidebarRow() override;

    static constexpr qreal dragDistance = 12;
    static constexpr double hoverSeconds = 0.14;
    static constexpr double activeSeconds = 0.16;
    // A one-line title shrinks to this before it is cut short.
    static constexpr qreal minimumTitleScale = 0.88;

    const SidebarRowValue& value() const { return m_value; }
    void setValue(const SidebarRowValue& value);
    void setActive(bool active);
    // Rows of a picture draw their marks still.
    void setStill(bool still);
    // "title, subtitle", also for compact rows that do not draw the subtitle.
    QString accessibleText() const;
    // The scale the title is drawn at in the current width (1, or down to 0.88).
    qreal titleScale() const;
    // How far the selection and hover fills have come (0 to 1).
    double activeProgress() const;
    double hoverProgress() const;
    QWidget* aiTag() const;
    QWidget* betaTag() const;
    UpdatePill* updatePill() const { return m_pill; }

    std::function<void()> action;
    // Global pointer positions in Qt coordinates.
    std::function<void(const QPoint&)> dragStarted;
    std::function<void(const QPoint&)> dragMoved;
    std::function<void(const QPoint&)> dragEnded;
    // Builds the row's context menu items; none means no menu.
    std::function<void(class QMenu&)> contextMenu;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void accessiblePress() override;
    std::optional<bool> accessibleSelected() const override { return m_value.active; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool small() const { return m_value.compact || m_narrow; }
    qreal badgeSize() const { return small() ? 30 : 37; }
    qreal padH() const { return m_value.compact || m_narrow ? 5 : 7; }
    qreal spacing() const { return small() ? 6 : 10; }
    QFont titleFont() const;
    // The marks at the trailing edge, and where the text must end.
    void placeMarks();
    qreal textRight() const;

    SidebarRowValue m_value;
    Theme m_chrome;
    bool m_narrow = false;
    bool m_hover = false;
    bool m_still = false;
    UI::Tween* m_activeEase = nullptr;
    UI::Tween* m_hoverEase = nullptr;
    QPointer<AITag> m_ai;
    QPointer<BetaTag> m_beta;
    QPointer<UpdatePill> m_pill;
    std::optional<QPoint> m_pressAt;
    bool m_dragging = false;
};

// A group heading: an optional symbol, the title and a hairline.
class SidebarHeader : public QWidget {
    Q_OBJECT
public:
    SidebarHeader(QString title, QString symbol, QColor tint, const Theme& chrome, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_symbol;
    QColor m_tint;
    Theme m_chrome;
};

// A card of the list: a tile, two lines and an arrow on a tinted, bordered
// rounded rectangle; the whole card takes the click.
class SidebarCard : public QWidget, public accessible::PressSource {
    Q_OBJECT
public:
    struct Look {
        QString title;
        QString subtitle;
        QColor tint;
        QString arrow;      // "arrow.right", "arrow.up.right"
        qreal titlePoints;  // 12
        qreal subtitlePoints; // 10.5
        qreal padV;         // 9, 8
        // The tile: the "Can't find yours?" gradient square with a symbol, or a picture.
        QString tileSymbol;
        QColor tileTop;
        std::optional<QImage> picture;
        QString fallbackSymbol;
    };
    SidebarCard(Look look, const Theme& chrome, QWidget* parent = nullptr);
    const Look& look() const { return m_look; }

    std::function<void()> action;
    void accessiblePress() override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    qreal tileSide() const { return m_look.picture || !m_look.fallbackSymbol.isEmpty() ? 34 : 30; }
    // Text column height and its lines at a width of the whole card.
    qreal textHeight(qreal width, QStringList* subtitleLines = nullptr) const;

    Look m_look;
    Theme m_chrome;
    bool m_pressed = false;
};

} // namespace qv
