#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace qv {

class OptionStack;
class SegmentedSelector;

// The folder kind's settings: the mode, the pinned folders (add, remove, at
// most twelve) or the watched folder with its layout, order, kind filter and
// title bar. Every change reads the instance afresh and writes it back whole.
class FolderSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit FolderSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                QWidget* parent = nullptr);

    // Stores a list of pinned paths; an empty list removes the key.
    void writePinned(const QStringList& list);
    void addFolders();
    void removePin(int index);
    void choose();
    void chooseFilter(const QString& value);

private:
    WidgetSettings current() const;
    void put(const QString& key, const std::optional<QString>& value);
    void refresh();
    QWidget* foldersSection();
    QWidget* contentsSection();
    QWidget* pinRows(const QStringList& pins);

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    QWidget* m_folders = nullptr;
    QWidget* m_contents = nullptr;
    QWidget* m_pinHint = nullptr;
    QWidget* m_pinHolder = nullptr;
    QWidget* m_pinRows = nullptr;
    OptionStack* m_pinStack = nullptr;
    QWidget* m_add = nullptr;
    QLabel* m_path = nullptr;
    QList<QPushButton*> m_chips;
};

} // namespace qv
