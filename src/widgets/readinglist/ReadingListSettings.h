#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

// The Reading List's settings page: how the widget is used, an address field
// with Add link, the outcome in one line, and how many links are saved and
// which comes next. It writes only the queue, through the queue's rules.
class ReadingListSettings : public QWidget {
    Q_OBJECT
public:
    explicit ReadingListSettings(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                 QWidget* parent = nullptr);

    // Return in the field and the button both run it.
    void add();
    // Reads the queue again (the tile may have changed it meanwhile).
    void refresh();

    QLineEdit* field() const { return m_field; }
    QPushButton* addButton() const { return m_add; }
    std::optional<QString> message() const { return m_message; }
    QLabel* countLabel() const { return m_count; }
    QLabel* nextLabel() const { return m_next; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setMessage(const std::optional<QString>& message);

    WidgetInstanceBinding m_instance;
    QLineEdit* m_field = nullptr;
    QPushButton* m_add = nullptr;
    QLabel* m_messageLabel = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_next = nullptr;
    std::optional<QString> m_message;
    QUuid m_shownID;
};

} // namespace qv
