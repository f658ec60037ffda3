#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

class QAbstractButton;

namespace qv {

class SegmentedSelector;

// The Simple Clock's settings: a grid of the fifteen styles as live
// previews, then time format, date and time colour, each written at once.
class SimpleClockSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SimpleClockSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                     QWidget* parent = nullptr);

    // 18 October 2026, 09:41 local time, which the previews show.
    static QDateTime sampleTime();

    void refresh();
    // The style cell of an id ("mono"), and the cell marked as chosen.
    QAbstractButton* styleCell(const QString& id) const;
    QString chosenStyle() const;
    SegmentedSelector* selector(const QString& key) const;

private:
    WidgetInstanceBinding m_instance;
    QList<QAbstractButton*> m_cells;
    QList<SegmentedSelector*> m_selectors;
};

} // namespace qv
