#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QUuid>
#include <optional>

namespace qv {

// The finished focus sessions counted so far, and the end of the last one
// counted for each Pomodoro widget.
struct FocusCompanionHistory {
    static constexpr int maxWidgets = 256;

    qint64 count = 0; // never decreases
    QHash<QUuid, QDateTime> lastEndByWidget;

    // Counts one session of the widget ending at `end`: false, and nothing
    // changes, when that end is not later than the widget's last counted one.
    // Past 256 widgets the one with the earliest end is dropped.
    bool record(const QUuid& widgetID, const QDateTime& end);
    // What both this and `other` counted: the larger count, the later end per widget.
    FocusCompanionHistory merged(const FocusCompanionHistory& other) const;

    // The stored form: {"count": n, "lastEndByWidget": {"<UUID>": seconds since 2001-01-01 UTC}}.
    QByteArray encoded() const;
    // None when the document is not a history (a key missing, a count that is
    // not a whole number of at least 0, an end that is not a finite number).
    // Past 256 widgets only the latest ends are kept.
    static std::optional<FocusCompanionHistory> decode(const QByteArray& json);

    friend bool operator==(const FocusCompanionHistory&, const FocusCompanionHistory&) = default;
};

// The reactions the desktop companion shows, with their texts.
enum class CompanionMoment { lowBattery, warm, meeting, night, music };
QString companionMomentTitle(CompanionMoment moment);

// The count of focus sessions finished with the Pomodoro widget, which grows
// the desktop companion, kept in "companion-progress.json" in the data
// folder. The application owns one and hands it to live tiles.
class FocusCompanionProgress : public QObject {
    Q_OBJECT
public:
    enum class Stage { notStarted, growing, grown };

    // Reads `file`, by default the data folder's; an unreadable one is moved
    // aside before the history starts empty.
    explicit FocusCompanionProgress(const QString& file = QString(), QObject* parent = nullptr);

    const FocusCompanionHistory& history() const { return m_history; }
    QString file() const { return m_file; }
    Stage stage() const;
    static Stage stageFor(qint64 count);

    // One finished focus phase of a widget, ending at `end`. The file is read
    // again first, so that a count another process wrote meanwhile is kept;
    // the history changes only when the file was written.
    void record(const QUuid& widgetID, const QDateTime& end);

signals:
    void historyChanged();

private:
    // The history in the file, none when there is none; a damaged file is
    // moved aside.
    std::optional<FocusCompanionHistory> readFile() const;

    QString m_file;
    FocusCompanionHistory m_history;
};

} // namespace qv
