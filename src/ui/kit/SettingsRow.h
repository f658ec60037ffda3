#pragma once

#include "look/Theme.h"

#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace qv {

// The kit's rounded card: radius 11, the raised surface, a 1-point border.
class SettingsCard : public QWidget {
    Q_OBJECT
public:
    SettingsCard(const Theme& chrome, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QColor m_border;
};

// A page's title with an optional subtitle, 7 points of space below.
class PaneTitle : public QWidget {
    Q_OBJECT
public:
    PaneTitle(const QString& text, const std::optional<QString>& subtitle, const Theme& chrome,
              QWidget* parent = nullptr);
};

// A section's heading, indented 7 points.
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    SectionHeader(const QString& title, const Theme& chrome, QWidget* parent = nullptr);
};

// What rows, blocks and the disclosure row share: the kit's padding and the
// divider under them, indented 16 points.
class DividedRow : public QWidget {
    Q_OBJECT
public:
    DividedRow(bool divider, const Theme& chrome, QWidget* parent);
    bool hasDivider() const { return m_divider; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The title with its optional subtitle under it.
    QWidget* labelColumn(const QString& title, const std::optional<QString>& subtitle);
    const Theme& chrome() const { return m_chrome; }

private:
    bool m_divider;
    Theme m_chrome;
};

// One settings row: title (and subtitle) on the leading side, the control on
// the trailing side.
class SettingsRow : public DividedRow {
    Q_OBJECT
public:
    SettingsRow(const QString& title, const std::optional<QString>& subtitle, bool divider, QWidget* control,
                const Theme& chrome, QWidget* parent = nullptr);
    QWidget* control() const { return m_control; }
    // Where a control's first text baseline lies below its top at its natural
    // height (text centred in it); none for a control without text (a switch).
    static std::optional<qreal> firstBaseline(const QWidget* control);
    // Whether the control stands under the label (the label would keep less
    // than a readable width beside it).
    bool isStacked() const;

protected:
    // Puts a control that shares the width with the label (a slider) in place.
    void setSharingControl(QWidget* control);

private:
    QWidget* m_control;
    QWidget* m_label = nullptr;
};

// A row whose content stands under its title, full width.
class SettingsBlock : public DividedRow {
    Q_OBJECT
public:
    SettingsBlock(const QString& title, const std::optional<QString>& subtitle, bool divider, QWidget* content,
                  const Theme& chrome, QWidget* parent = nullptr);
};

// A group: an optional header, the rows on a rounded card, an optional footer.
class SettingsGroup : public QWidget {
    Q_OBJECT
public:
    SettingsGroup(const std::optional<QString>& title, const std::optional<QString>& footer, const Theme& chrome,
                  QWidget* parent = nullptr);
    // Adds a row to the card; rows stack without spacing.
    void addRow(QWidget* row);
    QWidget* card() const { return m_card; }

private:
    QWidget* m_card;
    QVBoxLayout* m_rows;
};

// A page limited to the page width (1120), centred in wider room, top-aligned.
class PageWidth : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximum = 1120;
    explicit PageWidth(QWidget* page, QWidget* parent = nullptr);
    // The page's rectangle inside `room`.
    static QRect pageRect(const QRect& room);
    QWidget* page() const { return m_page; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* m_page;
};

} // namespace qv
