#pragma once

#include "look/Theme.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

namespace qv {

class AppSettings;
class GridStore;
class Preferences;
class SegmentedSelector;
class SettingsToggleRow;
class ThemeStore;

// What the More page shows and writes, apart from its view.
namespace MoreSettings {

// The frame's segments: the widths 0 to 3, stored as numbers.
QStringList frameOptions();
QString frameLabel(const QString& option);
// The segment a stored width marks; none (empty) for a width that is no segment.
QString frameSelection(double width);
// The colour row shows while there is a frame.
inline bool colourRowShown(double width) { return width > 0; }
QStringList colourOptions();
QString colourLabel(const QString& option);
QString colourSelection(const QString& stored);
QString exactNote(bool on);

} // namespace MoreSettings

// The More page of Settings & Design: frame and colours of the tiles, then
// automation and support (agent mode, links that set values, the display
// report). Every control writes straight into its store.
class MoreSettingsView : public QWidget {
    Q_OBJECT
public:
    struct Stores {
        ThemeStore* theme = nullptr;
        AppSettings* settings = nullptr;
        GridStore* grid = nullptr;
        bool showAgentRow = false;
        bool runningSplit = false; // this process runs as agent or settings
    };
    // Stores the caller lacks are replaced by private ones that write nothing
    // the user keeps (a capture may have none).
    MoreSettingsView(Stores stores, const Theme& chrome, bool lazy, QWidget* parent = nullptr);
    ~MoreSettingsView() override;

    SegmentedSelector* frame() const { return m_frame; }
    SegmentedSelector* frameColour() const { return m_colour; }
    QWidget* frameColourRow() const { return m_colourRow; }
    SettingsToggleRow* exactRow() const { return m_exact; }
    // Copy Report: the display report as plain text on the clipboard.
    void copyReport();

signals:
    // A row came or went, so controls below it moved.
    void placesChanged();

private:
    void refresh();

    struct Own;
    std::unique_ptr<Own> m_own;
    Stores m_stores;
    Theme m_chrome;
    SegmentedSelector* m_frame = nullptr;
    SegmentedSelector* m_colour = nullptr;
    QWidget* m_colourRow = nullptr;
    SettingsToggleRow* m_exact = nullptr;
    bool m_built = false;
};

} // namespace qv
