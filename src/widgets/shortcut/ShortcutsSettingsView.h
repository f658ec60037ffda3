#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "widgets/shortcut/ShortcutsWidget.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace qv {

// Shortcuts settings: the main shortcut's name, label and icon, and the list
// of further shortcuts kept in "more". Every change is written at once;
// each edit of a row reads the stored list again, so a row that is gone by
// then is left alone.
class ShortcutsSettingsView : public QWidget {
    Q_OBJECT
public:
    enum class Field { name, label, icon };

    explicit ShortcutsSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                   QWidget* parent = nullptr);

    // The twelve symbols of the icon picker and the rows' menus.
    static const QStringList& iconChoices();

    // The stored further shortcuts, as they stand (rows without a name included).
    QList<ShortcutsWidget::Item> extras() const;
    void addExtra();
    void removeExtra(int index);
    void setExtraField(int index, Field field, const QString& value);
    void setIcon(const QString& symbol);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* labelField() const { return m_label; }
    QPushButton* addButton() const { return m_add; }
    const QList<QToolButton*>& iconButtons() const { return m_icons; }
    int rowCount() const { return int(m_rows.size()); }
    QWidget* row(int index) const { return m_rows.value(index); }

private:
    void writeExtras(const QList<ShortcutsWidget::Item>& items);
    void rebuildRows();
    void refreshPicker();
    QWidget* extraRow(int index, const ShortcutsWidget::Item& item);

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_label = nullptr;
    QPushButton* m_add = nullptr;
    QList<QToolButton*> m_icons;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<QWidget*> m_rows;
};

} // namespace qv
