#pragma once

#include "kit/Layout.h"
#include "look/Theme.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

namespace qv {

// The common "nothing to show yet" view of a widget: a mark, an optional
// title, a message and an optional action button.
class WidgetNotice : public QWidget {
    Q_OBJECT
public:
    enum class Layout { column, row, symbol };

    struct Content {
        QString symbol;
        std::optional<QString> title;
        QString message;
        Theme theme;
        double size = 20;
        std::optional<QColor> ink;
        std::optional<QColor> tint;
        Layout layout = Layout::column;
        std::optional<QString> actionTitle;
        std::optional<QString> actionSymbol;
        std::function<void()> action;
    };

    explicit WidgetNotice(Content content, QWidget* parent = nullptr);
    ~WidgetNotice() override;

    // Sizes derived from the base size s.
    static double titleSize(double s) { return std::max(std::min(s * 0.5, 12.5), 9.5); }
    static double messageSize(double s) { return std::max(std::min(s * 0.45, 11.0), 8.5); }
    static double columnSpacing(double s) { return std::max(s * 0.2, 3.0); }
    static double rowSpacing(double s) { return std::max(s * 0.4, 6.0); }

    const Content& content() const { return m_content; }
    bool hasTitle() const { return m_content.title && !m_content.title->isEmpty(); }
    bool hasButton() const { return m_content.actionTitle && m_content.action; }
    QColor markColor() const;
    // The spoken label: title and message, those present, joined by ". ".
    QString accessibleLabel() const;
    kit::View body() const;
    // Where the action button lies at the notice's size; none without one.
    std::optional<QRectF> actionFrame() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class ButtonArea;
    Content m_content;
    QString m_keptKey; // this notice's own, so its kept pixels are never another's
    kit::Layout m_layout;
    QSize m_laidOutFor;
    ButtonArea* m_button = nullptr;
};

} // namespace qv
