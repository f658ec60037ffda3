#pragma once

#include "CustomDraftTile.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "look/Theme.h"

#include <QList>
#include <QString>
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

class CustomSourceProbe;
class CustomWidgetRuntime;

// One data source as the last check found it.
struct CustomCheckSource {
    QString url; // the file path of a file source, else its address
    bool ok = false;
    QString message;
    bool operator==(const CustomCheckSource&) const = default;
};

// What the editor reads of a widget's last check.
struct CustomCheckSummary {
    bool running = false;
    bool fresh = false;
    bool checked = false;
    std::optional<QString> note;
    QStringList repairs;
    QList<CustomCheckSource> sources;
    QStringList problems; // the data problems left, one line each
    // A source that failed or a problem left.
    bool hasTrouble() const
    {
        for (const CustomCheckSource& s : sources)
            if (!s.ok)
                return true;
        return !problems.isEmpty();
    }
    bool operator==(const CustomCheckSummary&) const = default;
};

// The checkup as the editor calls it. The checkup lives in a layer above the
// settings window; the application installs an adapter over it.
class CustomEditorCheckup {
public:
    virtual ~CustomEditorCheckup() = default;
    virtual std::optional<CustomCheckSummary> result(const QUuid& id) const = 0;
    virtual void noteImport(const QUuid& id, const QStringList& repairs, const std::optional<QString>& note) = 0;
    virtual QCoro::Task<CustomWidgetDefinition> run(CustomWidgetDefinition definition, Theme theme) = 0;
    // The note for an assistant that asks it to correct the widget.
    virtual QString fixRequest(const CustomWidgetDefinition& definition) const = 0;
    // Called whenever a result changes (set by the editor, may be empty).
    std::function<void(const QUuid&)> onResults;
};

// The redesigner of the improve card: pure functions over a definition.
struct CustomEditorDesign {
    enum class Detail { simple, detailed, rich };
    enum class Refinement { nicer, moreDetail, lessDetail, biggerNumbers, addChart, addIcons, compact, colorful, calm };
    struct Variant {
        QString id;
        QString title;
        CustomWidgetDefinition widget;
    };
    struct Report {
        int score = 100;
        QStringList findings;
        bool fixable = false;
    };
    static QList<Detail> details();
    static QList<Refinement> refinements();
    static QString title(Detail detail);
    static QString title(Refinement refinement);
    static QString symbol(Refinement refinement);
};

class CustomEditorDesigner {
public:
    virtual ~CustomEditorDesigner() = default;
    virtual QList<CustomEditorDesign::Variant> variants(const CustomWidgetDefinition& widget, const QString& wish,
                                                        CustomEditorDesign::Detail detail) const = 0;
    virtual CustomWidgetDefinition refine(const CustomWidgetDefinition& widget, CustomEditorDesign::Refinement by,
                                          const QString& wish) const = 0;
    virtual CustomEditorDesign::Report inspect(const CustomWidgetDefinition& widget) const = 0;
    virtual CustomWidgetDefinition fixed(const CustomWidgetDefinition& widget) const = 0;

    // A small rule-based designer of this folder, used until another is installed.
    static const CustomEditorDesigner& basic();
};

// A named look of the basics card.
struct CustomEditorLook {
    QString id;
    QString title;
    std::optional<QStringList> background;
    QString accent;
    bool operator==(const CustomEditorLook&) const = default;
};

// The services the editor is opened with; the application fills the shared
// set at start-up. Every member may be empty: the editor then does without.
struct CustomEditorServices {
    CustomWidgetRuntime* runtime = nullptr;
    CustomEditorCheckup* checkup = nullptr;
    std::shared_ptr<CustomSourceProbe> probe; // none: one of the editor's own
    const CustomEditorDesigner* designer = nullptr; // none: the basic designer
    std::function<QList<CustomEditorLook>()> looks;
    std::function<CustomWidgetDefinition(const QString& lookId, const CustomWidgetDefinition&)> applyLook;
    // Colour words as the tiles read them, and their titles (none: no colour, the word itself).
    std::function<std::optional<QColor>(const std::optional<QString>& word, const QColor& accent, const Theme& theme)> paletteColor;
    std::function<QString(const QString& word)> paletteLabel;
    CustomDraftTiles draftTiles; // none: the application's installed drawing

    static CustomEditorServices& shared();
};

} // namespace qv
