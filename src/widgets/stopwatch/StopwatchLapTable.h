#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "widgets/stopwatch/StopwatchLapBook.h"

#include <QByteArray>
#include <QWidget>
#include <functional>
#include <optional>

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
// and the CSV export. Pressing a lap opens one name editor below the list;
// saving starts from the instance as stored now and fails visibly, keeping
// the typed name, when the lap changed since the editor opened.
class StopwatchLapTable : public QWidget {
    Q_OBJECT
public:
    static constexpr int scrollHeight = 182;
    static constexpr int lapsBeforeScrolling = 5;
    static constexpr int columnWidth = 76;

    StopwatchLapTable(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent = nullptr);

    void refresh();
    void setExportTarget(StopwatchExportTarget target) { m_export = std::move(target); }
    // Opens the editor on `lap` with its name as the draft.
    void edit(const StopwatchLapBook::Lap& lap);
    // Renames the lap being edited from the name it had when editing began;
    // true when stored (the editor closes), false with the message shown.
    bool save();
    void cancel();
    void exportCsv();

    QScrollArea* scrollArea() const { return m_scroll; }
    QLabel* message() const { return m_message; }
    QStringList headings() const;
    // The row button of lap (run, number), none when it is not listed.
    QPushButton* lapButton(qint64 run, qint64 number) const;
    // The name field of the editor; visible only while a lap is being renamed.
    QLineEdit* nameEditor() const { return m_draft; }
    bool isEditing() const { return m_editing.has_value(); }
    QWidget* editorRow() const { return m_editor; }

    static QStringList csvHeaders();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* lapRow(const StopwatchLapBook::Lap& lap, QWidget* parent);
    void showMessage(const QString& text);

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    StopwatchExportTarget m_export;
    QScrollArea* m_scroll;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    QLabel* m_message;
    QPushButton* m_exportButton;
    QWidget* m_columns;
    QWidget* m_editor;
    QLineEdit* m_draft;
    std::optional<StopwatchLapBook::Lap> m_editing;
};

} // namespace qv
