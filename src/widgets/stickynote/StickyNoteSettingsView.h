#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;

namespace qv {

class SegmentedSelector;

// The Sticky Note's settings page: add, delete and switch notes, an ordinary
// text field for the active note (the way to write where the desktop tile
// cannot take the keyboard), the look and the paper colour. Everything it
// shows is read from the instance; every control writes it at once.
class StickyNoteSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit StickyNoteSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                    QWidget* parent = nullptr);

    // Reads the instance again (the tile may have been typed into meanwhile).
    void refresh();

    QAbstractButton* addButton() const { return m_add; }
    QAbstractButton* deleteButton() const { return m_delete; }
    const QList<QAbstractButton*>& tabs() const { return m_tabButtons; }
    QPlainTextEdit* editor() const { return m_editor; }
    SegmentedSelector* lookSelector() const { return m_look; }
    QLabel* colorTitle() const { return m_colorTitle; }
    QWidget* colorRow() const { return m_colorRow; }
    const QList<QAbstractButton*>& swatches() const { return m_swatches; }

    void addNote();
    void removeNote();
    void selectNote(int index);
    void chooseColor(const QString& raw);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    WidgetSettings current() const;
    void store(const WidgetSettings& settings);
    void rebuildTabs();

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    QAbstractButton* m_add = nullptr;
    QAbstractButton* m_delete = nullptr;
    QWidget* m_tabRow = nullptr;
    QList<QAbstractButton*> m_tabButtons;
    QString m_tabsShown;
    QPlainTextEdit* m_editor = nullptr;
    bool m_loading = false;
    SegmentedSelector* m_look = nullptr;
    QWidget* m_colorRow = nullptr;
    QLabel* m_colorTitle = nullptr;
    QList<QAbstractButton*> m_swatches;
};

} // namespace qv
