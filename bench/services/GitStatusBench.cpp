// The Git Project tile's reading: parsing 4 MiB of porcelain status records
// (aim under 100 ms), and a whole reading of a working copy of 10,000 files
// with 1,000 changed and 500 untracked (aim under 1 s; it runs off the main
// thread).
#include "services/gitstatus/GitStatusService.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds the text in the form of git's porcelain v2 status with NUL-ended records, in equal turns
// of changed, renamed and untracked files.
void BM_GitStatusParseFourMiB(benchmark::State& state)
{
    // The NULs are added as single characters, since appending a plain string literal stops at the
    // first NUL inside it.
    QByteArray out = QByteArrayLiteral("# branch.oid 0123456789abcdef0123456789abcdef01234567") + '\0' + "# branch.head main" + '\0';
    int entries = 0;
    // The longest record, a rename, stays under 200 bytes, so the last one added cannot take the
    // text past 4 MiB.
    while (out.size() < 4 * 1024 * 1024 - 200) {
        const QByteArray path = "src/module" + QByteArray::number(entries) + "/file.cpp";
        switch (entries++ % 3) {
        case 0: out += "1 .M N... 100644 100644 100644 0123456789abcdef0123456789abcdef01234567 0123456789abcdef0123456789abcdef01234567 " + path + '\0'; break;
        // A rename is one record with two NUL-ended paths, the new one and then the old; a parser
        // has to take both or it would read the old path as the next record.
        case 1: out += "2 R. N... 100644 100644 100644 0123456789abcdef0123456789abcdef01234567 0123456789abcdef0123456789abcdef01234567 R100 " + path + '\0' + "old/" + path + '\0'; break;
        default: out += "? " + path + '\0'; break;
        }
    }
    int changed = 0;
    for (auto _ : state) {
        const auto status = qv::GitStatusService::parse(out);
        // -1 marks a text that did not parse, so that it cannot pass for zero changes.
        changed = status ? status->changed : -1;
        benchmark::DoNotOptimize(changed);
    }
    state.counters["bytes"] = double(out.size());
    state.counters["changed"] = changed;
}
BENCHMARK(BM_GitStatusParseFourMiB)->Unit(benchmark::kMillisecond);

// Runs one git command and waits up to two minutes for it, as each step builds on the one before.
// The user's global settings are shut out, so the name and address a commit needs are given with
// -c, which must come before the subcommand.
void git(const QString& dir, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("/usr/bin/git"),
            QStringList{"-c", "init.defaultBranch=main", "-c", "user.name=Bench", "-c", "user.email=b@example.com"} + args);
    p.waitForFinished(120000);
}

void BM_GitStatusReadTenThousandFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    git(root, {"init", "-q"});
    for (int i = 0; i < 10000; ++i) {
        // A hundred files to a folder: file 1234 lands in d12.
        const QString folder = root + QStringLiteral("/d%1").arg(i / 100);
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/f%1.txt").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray::number(i) + '\n');
    }
    git(root, {"add", "-A"});
    git(root, {"commit", "-q", "-m", "Ten thousand files"});
    for (int i = 0; i < 1000; ++i) {
        QFile f(root + QStringLiteral("/d%1/f%2.txt").arg(i / 100).arg(i));
        // Appending changes the size of a committed file, so git can tell it apart even if its
        // time stamp looks the same. Files 0 to 999 are those in d0 to d9.
        f.open(QIODevice::Append);
        f.write("changed\n");
    }
    for (int i = 0; i < 500; ++i) {
        QFile f(root + QStringLiteral("/new%1.txt").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write("new\n");
    }
    int changed = 0;
    for (auto _ : state) {
        const qv::GitProjectReading reading = qv::GitStatusService::read(root);
        // -1 stands for a reading that is not ready.
        changed = reading.kind == qv::GitProjectReading::Kind::ready ? reading.status.changed : -1;
        benchmark::DoNotOptimize(changed);
    }
    state.counters["changed"] = changed;
}
BENCHMARK(BM_GitStatusReadTenThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
