#pragma once

#include "custom/document/CustomWidgetDefinition.h"
#include "CustomWidgetPreviewBox.h"
#include "look/Theme.h"

#include <QDateTime>
#include <QFrame>

class QAbstractButton;
class QLabel;

namespace qv {

class CustomWidgetsPaneModel;
class InlineMenu;

// One stored custom widget on the page: its live preview, badge, name and
// summary, the first blocking problem, and Edit, Add and the menu.
class CustomWidgetCard : public QFrame {
    Q_OBJECT
public:
    CustomWidgetCard(const CustomWidgetDefinition& widget, CustomWidgetsPaneModel& model, bool sample,
                     const CustomWidgetPreviewBox::Host& host, const Theme& chrome, QWidget* parent = nullptr);

    // The page's short date text (also the deleted list's).
    static QString when(const QDateTime& date, const QDateTime& now);

    const CustomWidgetDefinition& widget() const { return m_widget; }
    QAbstractButton* addButton() const { return m_add; }
    QAbstractButton* editButton() const { return m_edit; }
    InlineMenu* menu() const { return m_menu; }
    CustomWidgetPreviewBox* preview() const { return m_preview; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    QLabel* problemLabel() const { return m_problem; }
    qreal addOpacity() const { return m_addOpacity; }

signals:
    void editRequested(const CustomWidgetDefinition& widget);
    void exportRequested(const CustomWidgetDefinition& widget);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    CustomWidgetDefinition m_widget;
    CustomWidgetsPaneModel& m_model;
    Theme m_chrome;
    bool m_hover = false;
    qreal m_addOpacity = 1;
    CustomWidgetPreviewBox* m_preview = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_problem = nullptr;
    QAbstractButton* m_edit = nullptr;
    QAbstractButton* m_add = nullptr;
    InlineMenu* m_menu = nullptr;
};

} // namespace qv
