#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QByteArray>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace qv {

// Where an export goes: asks for a path (empty: cancelled) and writes the
// bytes whole or not at all. Tests replace it.
struct StopwatchExportTarget {
    std::function<QString(QWidget* parent, const QString& suggestedName)> choosePath;
    // Empty on success, else the reason.
    std::function<QString(const QString& path, const QByteArray& bytes)> write;
    static StopwatchExportTarget fileDialog();
};

// Every lap of the instance's lap book, runs newest first under headings,
// with a name editor per lap and the CSV export. Each rename starts from the
// instance as stored now and fails visibly when the lap changed meanwhile.
class StopwatchLapTable : public QWidget {
    Q_OBJECT
public:
    static constexpr int scrollHeight = 182;
    static constexpr int lapsBeforeScrolling = 5;
    static constexpr int columnWidth = 76;

    StopwatchLapTable(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent = nullptr);

    void refresh();
    void setExportTarget(StopwatchExportTarget target) { m_export = std::move(target); }
    // Renames lap (run, number) from the name shown when editing began.
    bool rename(qint64 run, qint64 number, const QString& from, const QString& to);
    void exportCsv();

    QScrollArea* scrollArea() const { return m_scroll; }
    QLabel* message() const { return m_message; }
    QStringList headings() const;
    QLineEdit* nameEditor(qint64 run, qint64 number) const;

    static QStringList csvHeaders();

private:
    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    StopwatchExportTarget m_export;
    QScrollArea* m_scroll;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    QLabel* m_message;
    QPushButton* m_exportButton;
    QWidget* m_columns;
};

} // namespace qv
