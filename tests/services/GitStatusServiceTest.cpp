/*
 * Tests GitStatusService on two levels: its parsers get hand-built bytes in git's NUL-separated
 * form, and its reading gets real working copies that /usr/bin/git makes in temporary folders.
 * Repo runs those git commands, writes files and turns a reading into its status, so a test builds
 * up a state step by step and then checks the counts the service reports. The executable override
 * is shared by the whole process, so the test that sets it clears it again at its end.
 */
#include "services/gitstatus/GitStatusService.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using ReadingKind = GitProjectReading::Kind;
namespace Git = GitStatusService;

namespace {

// Ends each record with a NUL, the last one too, as git does with -z. The records are C strings
// and cannot hold a NUL themselves; an empty list gives empty bytes.
QByteArray z(std::initializer_list<const char*> records)
{
    QByteArray out;
    for (const char* r : records)
        out += QByteArray(r) + '\0';
    return out;
}

// git as a test runs it: no user configuration, a fixed author and clock.
struct Repo {
    // Each Repo has its own folder, deleted with the object, so the blocks of one test cannot see
    // each other's files.
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    QString sub(const QString& name) const { return dir.path() + u'/' + name; }
    QByteArray git(const QStringList& args, const QString& where = {}) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GIT_CONFIG_GLOBAL", "/dev/null");
        env.insert("GIT_CONFIG_NOSYSTEM", "1");
        env.insert("GIT_AUTHOR_NAME", "Test");
        env.insert("GIT_AUTHOR_EMAIL", "test@example.com");
        env.insert("GIT_COMMITTER_NAME", "Test");
        env.insert("GIT_COMMITTER_EMAIL", "test@example.com");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(where.isEmpty() ? dir.path() : where);
        // The -c settings must stand before the subcommand in args. They fix the first branch to
        // main, which the expectations rely on, and keep commits from needing a signing key.
        p.start("/usr/bin/git", QStringList{"-c", "init.defaultBranch=main", "-c", "commit.gpgSign=false"} + args);
        p.waitForFinished(20000);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return the output. A command that is meant to exit with an error, such as a conflicting
        // merge, cannot go through here.
        EXPECT_EQ(p.exitCode(), 0) << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
        return p.readAllStandardOutput();
    }
    void write(const QString& name, const QByteArray& text, const QString& where = {}) const
    {
        QFile f((where.isEmpty() ? dir.path() : where) + u'/' + name);
        // ASSERT leaves only this helper, not the test that called it. The file closes as f goes
        // out of scope, so whatever reads it after the call sees the whole text.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void commit(const QString& name, const QByteArray& text, const QString& message, const QString& where = {}) const
    {
        write(name, text, where);
        // Adds just this file, but the commit takes the whole index, so files staged earlier go in
        // as well.
        git({"add", name}, where);
        git({"commit", "-q", "-m", message}, where);
    }
    GitProjectStatus ready(const QString& where = {}) const
    {
        const GitProjectReading r = Git::read(where.isEmpty() ? dir.path() : where);
        // A reading of another kind fails the test but still hands back its status, so the
        // expectations after it may fail as a consequence.
        EXPECT_EQ(r.kind, ReadingKind::ready);
        return r.status;
    }
};

} // namespace

TEST(GitStatusParse, ReadsPorcelainRecordsOrRefusesTheWhole)
{
    using H = GitProjectStatus;
    // The smallest input that parses: a full object id and a head. Later cases append their
    // records to these two.
    const QByteArray head = z({"# branch.oid 0123456789abcdef0123456789abcdef01234567", "# branch.head main"});
    auto ok = Git::parse(head);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->head, H::Head(H::Branch{"main"}));
    EXPECT_EQ(ok->changed, 0);
    EXPECT_FALSE(ok->upstream);

    // Before the first commit git prints (initial) in place of an id; the branch name is kept and
    // oid stays empty.
    EXPECT_EQ(Git::parse(z({"# branch.oid (initial)", "# branch.head main"}))->head, H::Head(H::Unborn{"main"}));
    EXPECT_FALSE(Git::parse(z({"# branch.oid (initial)", "# branch.head main"}))->oid);
    // A detached head has no branch name and shows the first 8 characters of the id instead.
    EXPECT_EQ(Git::parse(z({"# branch.oid 0123456789abcdef0123456789abcdef01234567", "# branch.head (detached)"}))->head,
              H::Head(H::Detached{"01234567"}));
    const QByteArray sha256 = QByteArray("# branch.oid ") + QByteArray(64, 'a');
    EXPECT_EQ(Git::parse(z({sha256.constData(), "# branch.head main"}))->oid, QString(64, u'a'));

    // Staged are M., MM and R. (3); unstaged are .M and MM (2); MM counts on both sides but is one
    // changed entry. With the conflict and the untracked file that makes 6 changed. "old name" is
    // the second half of the rename, not an entry, and the ignored file and the stash line add
    // nothing.
    const auto entries = Git::parse(head + z({"1 M. N... 100644 100644 100644 a b f1", "1 .M N... x", "1 MM N... x",
                                              "2 R. N... 100644 100644 100644 a b R100 new", "old name", "u UU N... x",
                                              "? untracked", "! ignored", "# stash 3", "# branch.upstream origin/main",
                                              "# branch.ab +3 -1"}));
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->changed, 6);
    EXPECT_EQ(entries->staged, 3);
    EXPECT_EQ(entries->unstaged, 2);
    EXPECT_EQ(entries->conflicts, 1);
    EXPECT_EQ(entries->untracked, 1);
    EXPECT_EQ(entries->upstream, QStringLiteral("origin/main"));
    EXPECT_EQ(entries->ahead, 3);
    EXPECT_EQ(entries->behind, 1);
    // Without the signs the counts stay unset, yet the status as a whole still parses.
    EXPECT_FALSE(Git::parse(head + z({"# branch.ab 3 1"}))->ahead);
    // Each side is read by itself, so a bad ahead does not cost the behind.
    const auto oneSided = Git::parse(head + z({"# branch.ab +x -1"}));
    EXPECT_FALSE(oneSided->ahead);
    EXPECT_EQ(oneSided->behind, 1);

    // One bad record refuses everything, so a cut-off output cannot pass for a status with smaller
    // counts. Ids must have 40 or 64 lower-case hex digits: 39 and 41 fail. A rename as the last
    // record fails because its old name is missing.
    const std::vector<std::pair<const char*, QByteArray>> refused = {
        {"empty", QByteArray()},
        {"no final NUL", head.chopped(1)},
        {"no head", z({"# branch.oid 0123456789abcdef0123456789abcdef01234567"})},
        {"no oid", z({"# branch.head main"})},
        {"empty head", z({"# branch.oid 0123456789abcdef0123456789abcdef01234567", "# branch.head  "})},
        {"39 characters", z({"# branch.oid 0123456789abcdef0123456789abcdef0123456", "# branch.head main"})},
        {"upper case", z({"# branch.oid 0123456789ABCDEF0123456789abcdef01234567", "# branch.head main"})},
        {"odd length", z({"# branch.oid 0123456789abcdef0123456789abcdef012345678", "# branch.head main"})},
        {"rename last", head + z({"2 R. N... 100644 100644 100644 a b R100 new"})},
        {"short entry", head + z({"1 M"})},
        {"unknown record", head + z({"x what"})},
        {"binary", head + QByteArray("\x01\x02\0", 3)},
    };
    for (const auto& [why, bytes] : refused)
        EXPECT_FALSE(Git::parse(bytes)) << why;
    // A slash, a space and an equals sign stay part of the branch name.
    EXPECT_TRUE(Git::parse(z({"# branch.oid 0123456789abcdef0123456789abcdef01234567", "# branch.head feature/a b=c"})));
}

TEST(GitStatusParse, ReadsTheFourNewestCommits)
{
    const QByteArray id(40, 'b');
    // One record is id, time in seconds and subject, parted by the byte 0x1f and ended by a NUL.
    const auto rec = [&](const QByteArray& time, const QByteArray& subject, const QByteArray& oid) { return oid + '\x1f' + time + '\x1f' + subject + '\0'; };
    const QByteArray out = rec("1700000000", "  First  ", id) + rec("later", "No date", id) + rec("1", "Short id", "abc123456789")
                           + rec("2", QByteArray(600, 's'), id) + rec("3", "Fifth", id);
    const QList<GitProjectStatus::Commit> list = Git::commits(out);
    // Five records give three commits: the one with the short id is dropped but still uses one of
    // the four places, so "Fifth" is not reached. A time that is no number costs only the date.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].title, QStringLiteral("First"));
    EXPECT_EQ(list[0].date, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    EXPECT_FALSE(list[1].date);
    EXPECT_EQ(list[2].title.size(), 512);
    // Two fields instead of three are no commit. The literals are separate because "\x1f1" would
    // be read as a single longer hex escape.
    EXPECT_TRUE(Git::commits(id + "\x1f" + "1" + '\0').isEmpty());
    EXPECT_TRUE(Git::commits(QByteArray()).isEmpty());
}

TEST(GitStatusService, SettingsGoThroughTheEnvironmentAndRemoteVolumesAreRefused)
{
    // The two settings given here follow six fixed ones, so they get the numbers 6 and 7 and the
    // count is 8. Name and value travel in separate variables, which keeps a name with an equals
    // sign whole; -c would split it at the first one.
    const auto env = Git::environment({{"filter.a=b.clean", ""}, {"filter.a=b.required", "false"}});
    EXPECT_EQ(env.value("GIT_CONFIG_COUNT"), QStringLiteral("8"));
    EXPECT_EQ(env.value("GIT_CONFIG_KEY_0"), QStringLiteral("core.fsmonitor"));
    EXPECT_EQ(env.value("GIT_CONFIG_VALUE_1"), QStringLiteral("/dev/null"));
    EXPECT_EQ(env.value("GIT_CONFIG_KEY_6"), QStringLiteral("filter.a=b.clean"));
    EXPECT_EQ(env.value("GIT_CONFIG_VALUE_7"), QStringLiteral("false"));
    EXPECT_EQ(env.value("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null"));
    // The settings must not loosen git's own check of who owns a repository.
    for (const QString& value : env.values())
        EXPECT_FALSE(value.contains(QLatin1String("safe.directory")));

    QTemporaryDir dir;
    QFile info(dir.filePath("mountinfo"));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    // In this table the fifth field is the mount point and the file system type follows the lone
    // dash. The mounts are nested on purpose: a local tmpfs lies inside an NFS share.
    info.write("22 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
               "40 22 0:50 / /srv/share rw - nfs4 server:/share rw\n"
               "41 22 0:51 / /srv/share/local rw - tmpfs tmpfs rw\n"
               "42 22 0:52 / /mnt/box rw - fuse.sshfs me@box: rw\n");
    // Closing writes the text out before the service opens the file by its name.
    info.close();
    EXPECT_TRUE(Git::onLocalVolume("/home/me/project", info.fileName()));
    EXPECT_FALSE(Git::onLocalVolume("/srv/share/project", info.fileName()));
    // The longest matching mount point decides: /srv/share/local is tmpfs, although /srv/share
    // above it is NFS.
    EXPECT_TRUE(Git::onLocalVolume("/srv/share/local/x", info.fileName()));
    EXPECT_FALSE(Git::onLocalVolume("/mnt/box", info.fileName()));
    // A mount table that cannot be read counts as not local, so the doubt leads to a refusal.
    EXPECT_FALSE(Git::onLocalVolume("/x", dir.filePath("none")));
}

TEST(GitStatusService, ReadsRealWorkingCopies)
{
    {
        Repo r;
        // No path, a relative path, a folder without a repository and a folder that does not exist
        // are told apart before git has anything to report.
        EXPECT_EQ(Git::read(QString()).kind, ReadingKind::unconfigured);
        EXPECT_EQ(Git::read("relative/path").kind, ReadingKind::inaccessible);
        EXPECT_EQ(Git::read(r.path()).kind, ReadingKind::notRepository);
        EXPECT_EQ(Git::read(r.sub("missing")).kind, ReadingKind::inaccessible);
        r.git({"init", "-q"});
        const GitProjectStatus unborn = r.ready();
        EXPECT_EQ(unborn.head, GitProjectStatus::Head(GitProjectStatus::Unborn{"main"}));
        EXPECT_FALSE(unborn.oid);
        EXPECT_TRUE(unborn.recent.isEmpty());

        r.commit("a.txt", "a\n", "First commit");
        const GitProjectStatus clean = r.ready();
        EXPECT_EQ(clean.head, GitProjectStatus::Head(GitProjectStatus::Branch{"main"}));
        EXPECT_EQ(clean.changed, 0);
        EXPECT_EQ(clean.commitTitle, QStringLiteral("First commit"));
        EXPECT_EQ(clean.recent.size(), 1);

        r.commit("b.txt", "b\n", "Second commit");
        r.write("c.txt", "c\n");
        r.write("d.txt", "d\n");
        r.git({"add", "c.txt", "d.txt"});
        r.write("a.txt", "changed\n");
        r.write("new file.txt", "u\n");
        // c.txt and d.txt are staged, a.txt is changed but not added, and "new file.txt" is
        // unknown to git: 2 + 1 + 1 = 4 changed. b.txt is committed and does not count.
        const GitProjectStatus dirty = r.ready();
        EXPECT_EQ(dirty.staged, 2);
        EXPECT_EQ(dirty.unstaged, 1);
        EXPECT_EQ(dirty.untracked, 1);
        EXPECT_EQ(dirty.changed, 4);
        EXPECT_EQ(dirty.recent.size(), 2);

        // The root commit is the one without parents. The output ends in a newline, which has to
        // go before the id is used as an argument.
        const QString first = QString::fromLatin1(r.git({"rev-list", "--max-parents=0", "HEAD"}).trimmed());
        r.git({"checkout", "-q", "--detach", first});
        EXPECT_EQ(r.ready().head, GitProjectStatus::Head(GitProjectStatus::Detached{first.left(8)}));
    }
    {
        // Ahead 2, behind 1 of a bare upstream on this machine.
        Repo r;
        const QString bare = r.sub("origin.git"), work = r.sub("work"), other = r.sub("other");
        r.git({"init", "-q", "--bare", bare});
        r.git({"clone", "-q", bare, work});
        r.commit("a", "1", "base", work);
        r.git({"push", "-q", "origin", "main"}, work);
        r.git({"clone", "-q", bare, other});
        r.commit("b", "2", "theirs", other);
        r.git({"push", "-q", "origin", "main"}, other);
        // The fetch brings "theirs" into origin/main of this clone. Without it behind would be 0,
        // since a status compares with the last fetched state only.
        r.git({"fetch", "-q"}, work);
        r.commit("c", "3", "mine 1", work);
        r.commit("d", "4", "mine 2", work);
        const GitProjectStatus tracking = r.ready(work);
        EXPECT_EQ(tracking.upstream, QStringLiteral("origin/main"));
        EXPECT_EQ(tracking.ahead, 2);
        EXPECT_EQ(tracking.behind, 1);

        // A merge conflict.
        QProcess merge;
        merge.setWorkingDirectory(work);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GIT_CONFIG_GLOBAL", "/dev/null");
        merge.setProcessEnvironment(env);
        // Both sides have now added a file b with different text, so the merge must stop with a
        // conflict in that one file.
        r.commit("b", "mine", "conflicting", work);
        // Started directly because this merge exits with an error, which Repo::git would report as
        // a failed test.
        merge.start("/usr/bin/git", {"-c", "user.name=T", "-c", "user.email=t@x", "merge", "-q", "origin/main"});
        merge.waitForFinished(20000);
        const GitProjectStatus conflicted = r.ready(work);
        EXPECT_EQ(conflicted.conflicts, 1);
    }
    {
        Repo r;
        r.git({"init", "-q", "--object-format=sha256"});
        r.commit("a", "1", "In SHA-256");
        const GitProjectStatus s = r.ready();
        ASSERT_TRUE(s.oid);
        EXPECT_EQ(s.oid->size(), 64);
        EXPECT_EQ(s.recent.size(), 1);
    }
}

TEST(GitStatusService, LinkedFoldersGitFilesAndAMissingGit)
{
    Repo r;
    const QString folder = r.sub("work");
    QDir().mkpath(folder);
    // Writes .git as a file, the form a linked work tree uses, and reads the folder again; each
    // call replaces the text before it.
    const auto gitFile = [&](const QByteArray& text) {
        r.write(".git", text, folder);
        return Git::read(folder).kind;
    };
    // A well-formed pointer to a folder that is gone is a lost repository. The malformed,
    // oversized, binary and empty texts after it are no repository at all.
    EXPECT_EQ(gitFile("gitdir: ../gone/.git\n"), ReadingKind::inaccessible);
    EXPECT_EQ(gitFile("gitdir:../main\n"), ReadingKind::notRepository);
    EXPECT_EQ(gitFile(QByteArray(5000, 'g')), ReadingKind::notRepository);
    EXPECT_EQ(gitFile("\xff\xfe garbage"), ReadingKind::notRepository);
    EXPECT_EQ(gitFile(""), ReadingKind::notRepository);
    QDir().mkpath(r.sub("linked/.git/worktrees/x"));
    // Here the target exists, but its commondir is empty and so does not lead to the main
    // repository.
    r.write("commondir", "", r.sub("linked/.git/worktrees/x"));
    EXPECT_EQ(gitFile("gitdir: ../linked/.git/worktrees/x\n"), ReadingKind::inaccessible);

    // A real linked work tree reads.
    r.git({"init", "-q", r.sub("main")});
    r.commit("a", "1", "In main", r.sub("main"));
    r.git({"worktree", "add", "-q", r.sub("tree")}, r.sub("main"));
    EXPECT_EQ(Git::read(r.sub("tree")).kind, ReadingKind::ready);

    // An optional that holds an empty optional means "there is no git"; std::nullopt, as at the
    // end, means "no override".
    Git::setExecutableForTests(std::optional<QString>());
    EXPECT_EQ(Git::read(r.sub("main")).kind, ReadingKind::needsGit);
    EXPECT_EQ(Git::read(r.path()).kind, ReadingKind::notRepository); // the folder is checked first
    // A git that floods its output: "Status unavailable", never a hang.
    r.write("flood.sh", "#!/bin/sh\nhead -c 5000000 /dev/zero\n");
    // A newly written file is not executable, and the service could not start the script without
    // this.
    QFile::setPermissions(r.sub("flood.sh"), QFile::permissions(r.sub("flood.sh")) | QFile::ExeOwner);
    Git::setExecutableForTests(std::optional<QString>(r.sub("flood.sh")));
    EXPECT_EQ(Git::read(r.sub("main")).kind, ReadingKind::unavailable);
    // Left set, the override would reach the tests that run after this one in the same process.
    Git::setExecutableForTests(std::nullopt);
}

TEST(GitStatusService, AHostileRepositoryRunsNoProgram)
{
    Repo r;
    r.git({"init", "-q"});
    const QString marker = r.sub("pwned");
    // The script leaves a marker when it runs and passes its input through, so as a filter it
    // would not show in the result by itself.
    r.write("evil.sh", "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\ncat\n");
    QFile::setPermissions(r.sub("evil.sh"), QFile::permissions(r.sub("evil.sh")) | QFile::ExeOwner);
    r.write(".gitattributes", "*.txt filter=evil\n");
    // Committed before the filter is configured, so the setup itself does not need the script.
    r.commit("a.txt", "1\n", "With a filter");
    r.git({"config", "core.fsmonitor", r.sub("evil.sh")});
    r.git({"config", "filter.evil.clean", r.sub("evil.sh")});
    r.git({"config", "filter.evil.smudge", r.sub("evil.sh")});
    r.git({"config", "filter.evil.required", "true"});
    r.git({"config", "core.hooksPath", r.path()});
    r.write("post-index-change", "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
    // Removes what the setup commands may have left, so a marker found later comes from the
    // reading.
    QFile::remove(marker);
    // As long as the old text, so the size does not give the change away and git has to compare
    // the content, which is where a clean filter would run.
    r.write("a.txt", "2\n");
    const GitProjectStatus s = r.ready();
    // The change must still be found; a reading that gave up early would leave no marker either.
    EXPECT_EQ(s.unstaged, 1);
    EXPECT_FALSE(QFile::exists(marker));
}
