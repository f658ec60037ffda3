#pragma once

#include "CustomWidgetEditor.h"
#include "CustomWidgetsPaneModel.h"
#include "look/Theme.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace qv {

class AppSettings;
class ThemeStore;
class TickCoordinator;
class CustomWidgetEditor;
class FileChooser;
class PaneScroll;
namespace CustomPageParts {
class Capsule;
class FoldBox;
}

// The Custom Widgets page of the settings window: the hero with New widget
// and Import…, the user's widgets as cards, the recently deleted list, and
// the building blocks.
class CustomWidgetsPane : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        CustomWidgetStore* store = nullptr;
        GridStore* grid = nullptr;
        AppSettings* settings = nullptr;
        ThemeStore* theme = nullptr;
        TickCoordinator* ticker = nullptr;
        bool dark = true;
        Theme chrome;
        bool embedInScroll = true;
        // Null: the installed chooser, else Qt's file dialog.
        FileChooser* chooser = nullptr;
    };
    explicit CustomWidgetsPane(Setup setup, QWidget* parent = nullptr);
    ~CustomWidgetsPane() override;

    CustomWidgetsPaneModel& model() { return m_model; }
    // Opens the stored widget asked for, once, and clears the request.
    void takeEditRequest(std::optional<QUuid>& request);
    // The page's file flows, as the buttons run them.
    void importWidget();
    void exportWidget(const CustomWidgetDefinition& definition);
    CustomWidgetEditor* editor() const { return m_editor; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Names where its controls stand once laid out: what a session test presses.
    void logPlaces();
    QWidget* makeHero();
    void rebuildWidgets();
    void rebuildMore();
    void styleSectionButtons();
    void rebuildDeleted(QVBoxLayout* into);
    void foldDeleted(bool animate);
    QWidget* makeParts();
    void syncEditor();
    void syncDelete();
    void syncProblem();
    FileChooser& chooser() const;

    Setup m_setup;
    CustomWidgetsPaneModel m_model;
    QWidget* m_page = nullptr;
    QWidget* m_unreadable = nullptr;
    QWidget* m_widgetsArea = nullptr;
    QWidget* m_moreArea = nullptr;
    // The section row's buttons by page, and the open section under them.
    QHash<int, CustomPageParts::Capsule*> m_sectionButtons;
    CustomPageParts::FoldBox* m_sectionFold = nullptr;
    std::optional<CustomWidgetsPaneModel::Page> m_shownSection;
    // The recently deleted list's header and its rows, folded in place.
    QPointer<CustomPageParts::Capsule> m_deletedHeader;
    QPointer<CustomPageParts::FoldBox> m_deletedFold;
    // What the widgets area was last built from: a grid change that leaves
    // it alone (a tile moved on the desktop) keeps the cards and open menus.
    QByteArray m_builtFrom;
    QPointer<CustomWidgetEditor> m_editor;
    QPointer<QWidget> m_deleteAlert;
    QPointer<QWidget> m_problemAlert;
};

} // namespace qv
