// The wish bar's window test's servers, in a process of their own: a scripted
// model server and a data server, both on 127.0.0.1. Writes "MODEL_BASE
// DATA_ORIGIN" to the file named once both listen, then serves until
// stopped. The writer answers its first turn with a widget reading the data
// server and never answers a later one; prints "held turn closed N" when the
// program closes such a held turn.
// Usage: ui_wish_server OUT
#include "custom/builder/CustomAIBuilder.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedModelServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

using namespace qv;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ui_wish_server OUT\n");
        return 2;
    }
    auto* data = new test::LocalHttpServer;
    data->serve(QStringLiteral("/days.json"), QByteArray("{\"days\": 42, \"title\": \"Christmas\"}"));
    if (!data->startOnOwnThread())
        return 1;
    test::ScriptedModelServer model;
    model.setModels(200, "{\"data\":[{\"id\":\"wish-test-model\"}]}");
    const QString url = data->origin().toString() + QStringLiteral("/days.json");
    const QString widget = QStringLiteral(
        "Here it is:\n```json\n{\"schema\": 6, \"name\": \"Christmas days\", \"symbol\": \"gift\", \"sizes\": [\"small\"],"
        " \"source\": {\"url\": \"%1\"}, \"rows\": [{\"elements\": [{\"type\": \"text\", \"text\": \"Christmas\"},"
        " {\"type\": \"value\", \"text\": \"{data:days}\"}]}]}\n```\n").arg(url);
    test::ScriptedModelServer::Turn held;
    held.hang = true;
    model.script(CustomAIBuilder::writerInstructions().left(24), {test::ScriptedModelServer::says(widget), held});
    model.script(CustomAIBuilder::plannerInstructions().left(24), {test::ScriptedModelServer::says(QStringLiteral("No plan."))});
    model.script(CustomAIBuilder::translatorInstructions().left(24), {test::ScriptedModelServer::says(QStringLiteral("No."))});
    if (!model.start())
        return 1;
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write(model.base().toString().toUtf8() + ' ' + data->origin().toString().toUtf8() + '\n');
    out.close();
    // Says when a held turn's connection is closed by the program (a Stop).
    QTimer watch;
    int closed = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (model.hungClosed() != closed) {
            closed = model.hungClosed();
            std::printf("held turn closed %d\n", closed);
            std::fflush(stdout);
        }
    });
    watch.start(20);
    return app.exec();
}
