#pragma once

#include "custom/document/CustomWidgetDefinition.h"
#include "custom/runtime/CustomDoctor.h"
#include "custom/values/CustomValueBag.h"
#include "look/Theme.h"
#include "model/WidgetSize.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace QCoro {
template <typename T>
class Task;
}

namespace qv {

class CustomChoices;
class CustomSourceProbe;
class CustomWidgetRuntime;

// The whole check of one custom widget: every source asked once, one after
// the other, each answer or failure seeded into the runtime so the tile shows
// it at once; the data paths repaired; a freshly made widget's sizes narrowed
// to those its content fits and fills; the problems left. Keeps the last
// result per widget for as long as the program runs. Main thread only.
class CustomWidgetCheckup : public QObject {
    Q_OBJECT
public:
    struct SourceLine {
        QString url; // the file path of a file source, else its address
        bool ok = false;
        QString message;
        bool operator==(const SourceLine&) const = default;
    };
    struct Result {
        std::optional<QString> note;
        QStringList repairs; // the importer's first, none twice
        QList<SourceLine> sources;
        QList<CustomWidgetDoctor::Problem> problems;
        bool running = false;
        bool fresh = false;
        bool checked = false;
        std::optional<CustomValueBag> values;
        bool hasTrouble() const;
    };
    // The path repairs: the repaired definition and a line per change.
    using Repairer = std::function<std::pair<CustomWidgetDefinition, QStringList>(const CustomWidgetDefinition&,
                                                                                  const CustomValueBag&)>;
    struct Services {
        CustomWidgetRuntime* runtime = nullptr;     // told of every answer and failure
        std::shared_ptr<CustomSourceProbe> probe;   // none: a probe of its own
        CustomChoices* choices = nullptr;           // the current picks
        Repairer repair;                            // none: the doctor's certain path repairs
        std::function<QDateTime()> clock;           // none: the system clock
    };

    explicit CustomWidgetCheckup(Services services, QObject* parent = nullptr);
    ~CustomWidgetCheckup() override;

    std::optional<Result> result(const QUuid& id) const;
    const QHash<QUuid, Result>& results() const { return m_results; }
    // A widget just made from a pasted or generated answer: its repairs come
    // first, and its sizes are narrowed at each check.
    void noteImport(const QUuid& id, const QStringList& repairs, const std::optional<QString>& note);
    QCoro::Task<CustomWidgetDefinition> run(CustomWidgetDefinition definition, Theme theme);
    // The correction request for the widget from its last result (also unchecked).
    QString fixRequest(const CustomWidgetDefinition& definition) const;

    // Sizes named by their spans ("2×1, 4×3"), in the given order.
    static QString sizeNames(const QList<WidgetSize>& sizes);
    static QString sourceOK();

signals:
    void resultsChanged(const QUuid& id);

private:
    void store(const QUuid& id, Result result);
    QDateTime now() const;

    Services m_services;
    QHash<QUuid, Result> m_results;
};

} // namespace qv
