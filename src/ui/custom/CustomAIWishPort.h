#pragma once

#include "custom/document/CustomWidgetDefinition.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

namespace QCoro {
template <typename T>
class Task;
}

namespace qv {

// What the wish bar and the builder sheet use of the AI builder: whether a
// model server can build, a build with its steps, the prompts for outside
// assistants and the dressing of wishes. The application installs an adapter
// over the builder; tests install a scripted one.
class CustomAIWishPort : public QObject {
    Q_OBJECT
public:
    enum class Availability { ready, needsNewerSystem, switchedOff, notSupported, preparing, unavailable };
    enum class Step { writing, checking, correcting };
    struct Outcome {
        CustomWidgetDefinition widget;
        QStringList repairs;
        std::optional<QString> note;
    };
    struct Failure {
        enum class Kind { model, noWidget };
        Kind kind = Kind::model;
        QString message;
    };
    using Result = std::variant<Outcome, Failure>;
    // The step and, for a correction, its round.
    using Progress = std::function<void(Step, int)>;
    struct Idea {
        QString id;
        QString title;
        QString symbol;
        QString wish;
        bool operator==(const Idea&) const = default;
    };

    using QObject::QObject;
    ~CustomAIWishPort() override = default;

    virtual Availability availability() const = 0;
    // The model the server reports, as plain text (empty when unknown).
    virtual QString modelName() const { return {}; }
    // Why an availability cannot build (empty for ready), with the region note where it applies.
    virtual QString explanation(Availability availability) const = 0;
    // Whether a writer conversation can be made now.
    virtual bool canConverse() const = 0;
    // Builds a widget from the wish; progress on the main thread; never throws.
    virtual QCoro::Task<Result> build(QString wish, Progress progress) = 0;
    // Ends the running build: its model turn is closed and no later step runs.
    virtual void stop() {}

    // Counted: the views showing availability ask the server while they show.
    virtual void watch(bool) {}

    // The copy-paste prompt, with its placeholder.
    virtual QString promptTemplate(bool german) const = 0;
    virtual QString changePrompt(const CustomWidgetDefinition& widget, const QString& change) const = 0;
    virtual QString changedWish(const QString& wish, const QString& change) const = 0;
    virtual void remember(const QString& wish) = 0;
    virtual QList<Idea> ideas() const = 0;
    virtual QString surprise(const QString& avoiding) = 0;

    static QString placeholder(bool german)
    {
        return german ? QStringLiteral("[HIER DEINEN WUNSCH EINFÜGEN]") : QStringLiteral("[PUT YOUR WISH HERE]");
    }

    // The installed port; never null (the AI builder's own until another is installed).
    static CustomAIWishPort& current();
    // Installs a port (not owned); null restores the default.
    static void install(CustomAIWishPort* port);

signals:
    void availabilityChanged();
};

} // namespace qv
