#pragma once

#include "ui/custom/CustomAIWishPort.h"
#include "ui/custom/CustomEditorServices.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <memory>

namespace qv::test {

// A builder under the test's control: each build waits until the test
// answers it; progress is reported when the test says so.
class ScriptedWishPort : public CustomAIWishPort {
    Q_OBJECT
public:
    // One build in progress. It is shared between the list and the suspended coroutine, and the
    // result stays empty until the test answers.
    struct Call {
        QString wish;
        Progress progress;
        std::optional<Result> result;
    };

    Availability state = Availability::ready;
    bool converse = true;
    QString model;
    QString address;
    // The placeholder appears twice, so a prompt that fills in only the first one can be noticed.
    QString templateEn = QStringLiteral("EN prompt: [PUT YOUR WISH HERE] and again [PUT YOUR WISH HERE]");
    QString templateDe = QStringLiteral("DE Prompt: [HIER DEINEN WUNSCH EINFÜGEN]");
    QList<std::shared_ptr<Call>> calls;
    QStringList remembered;
    QList<Idea> ideaList{{QStringLiteral("mac"), QStringLiteral("This computer"), QStringLiteral("cpu"), QStringLiteral("Processor and memory")},
                         {QStringLiteral("clocks"), QStringLiteral("World clocks"), QStringLiteral("globe"), QStringLiteral("The time in Tokyo")}};

    Availability availability() const override { return state; }
    QString modelName() const override { return model; }
    QString serverAddress() const override { return address; }
    QString explanation(Availability a) const override
    {
        return a == Availability::ready ? QString() : QStringLiteral("explained %1").arg(int(a));
    }
    bool canConverse() const override { return converse; }
    // The arguments are taken by value because the coroutine goes on after the caller's own
    // variables may be gone.
    QCoro::Task<Result> build(QString wish, Progress progress) override
    {
        auto call = std::make_shared<Call>();
        call->wish = wish;
        call->progress = std::move(progress);
        calls << call;
        // The signal wakes every waiting build, so each looks for its own result and sleeps again
        // if there is none. Answering call 1 leaves call 0 waiting.
        while (!call->result)
            co_await qCoro(this, &ScriptedWishPort::answered);
        co_return *call->result;
    }
    QString promptTemplate(bool german) const override { return german ? templateDe : templateEn; }
    QString changePrompt(const CustomWidgetDefinition& widget, const QString& change) const override
    {
        return QStringLiteral("CHANGE[%1] OF %2").arg(change, widget.name);
    }
    // Trims both parts before joining them: " clock " and " in red" give "clock. in red".
    QString changedWish(const QString& wish, const QString& change) const override
    {
        return wish.trimmed() + QStringLiteral(". ") + change.trimmed();
    }
    void remember(const QString& wish) override { remembered << wish; }
    QList<Idea> ideas() const override { return ideaList; }
    QString surprise(const QString&) override { return QStringLiteral("A surprise wish"); }

    // The index counts builds in the order they started and must belong to one already made. The
    // result is stored before the signal, or the woken build would find nothing and sleep again.
    void answer(int index, Result result)
    {
        calls[index]->result = std::move(result);
        emit answered();
        // The awaiting builds resume through queued calls.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Calls the progress callback directly, without an event round, and leaves the build waiting.
    void report(int index, Step step) { calls[index]->progress(step, 0); }
    // The state changes before the signal, so a listener that asks availability() gets the new
    // value.
    void setState(Availability a)
    {
        state = a;
        emit availabilityChanged();
    }

signals:
    void answered();
};

// The checkup as the bar sees it: what was noted.
class NotingCheckup : public CustomEditorCheckup {
public:
    struct Note {
        QUuid id;
        QStringList repairs;
        std::optional<QString> note;
    };
    // In the order they arrived, repeats for the same id included.
    QList<Note> notes;
    // No widget ever has a checkup result here.
    std::optional<CustomCheckSummary> result(const QUuid&) const override { return std::nullopt; }
    void noteImport(const QUuid& id, const QStringList& repairs, const std::optional<QString>& note) override
    {
        notes << Note{id, repairs, note};
    }
    // Finishes without waiting and repairs nothing.
    QCoro::Task<CustomWidgetDefinition> run(CustomWidgetDefinition definition, Theme) override { co_return definition; }
    QString fixRequest(const CustomWidgetDefinition&) const override { return {}; }
};

} // namespace qv::test
