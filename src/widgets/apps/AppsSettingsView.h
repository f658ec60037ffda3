#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "widgets/apps/AppsWidget.h"

#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace qv {

class KitButton;
class OptionRow;
class SegmentedSelector;

// Apps settings: the style with its note, icon size, names and dots, and the
// list of apps with move up, move down and remove, "Add App…" and the hints.
// Every change is written at once through the binding.
class AppsSettingsView : public QWidget {
    Q_OBJECT
public:
    // Chooses .desktop files (none: the dialog again); the default is a file dialog opened in
    // /usr/share/applications with the user's applications folder beside it.
    using Chooser = std::function<QStringList(QWidget* parent)>;
    static void setChooserForTests(Chooser chooser);

    explicit AppsSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                              QWidget* parent = nullptr);

    QStringList paths() const;
    static QList<AppsStyle> availableStyles(WidgetSize size);
    const QList<SegmentedSelector*>& selectors() const { return m_selectors; }
    QWidget* iconSizeRow() const { return m_iconRow; }
    QWidget* labelsRow() const { return m_labelsRow; }
    KitButton* addButton() const { return m_add; }
    QLabel* listHint() const { return m_listHint; }
    QLabel* capacityHint() const { return m_capacity; }
    QLabel* styleNote() const { return m_note; }
    // The rows' buttons: "up.<i>", "down.<i>", "remove.<i>".
    QWidget* rowButton(const QString& name) const;

    void addApps();
    void move(int index, int offset);
    void remove(const QString& path);

private:
    void write(const QStringList& paths);
    void refresh();
    void rebuildRows();

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    QList<SegmentedSelector*> m_selectors;
    QLabel* m_note = nullptr;
    QWidget* m_iconRow = nullptr;
    QWidget* m_labelsRow = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QLabel* m_empty = nullptr;
    KitButton* m_add = nullptr;
    QLabel* m_listHint = nullptr;
    QLabel* m_capacity = nullptr;
    QStringList m_shownRows;
};

} // namespace qv
