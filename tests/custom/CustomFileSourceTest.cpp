/*
 * Runs CustomFileSource on real files in temporary directories and CustomFileAccess on the stored
 * preferences. Paths are first tested as plain text; then stamp, contents, document and refresh
 * are called on files, and fileFailureText takes the message out of the variant they return. A
 * stamp from an earlier call goes back into refresh, which tells whether the file has to be read
 * again. The remaining tests settle which placeholders draw on file data, where such use is
 * reported, and which widget has a confirmed path.
 */
#include "CustomDocumentFixture.h"
#include "custom/document/CustomFileSource.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace {

using FileSourceTest = test::CustomFixture;
namespace FS = CustomFileSource;

QString writeFile(const QString& path, const QByteArray& bytes)
{
    // EXPECT is used because a failing ASSERT returns without a value and does not compile in a
    // function that has a result. The file is closed when f is destroyed, so the caller finds all
    // bytes written.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QString fileFailureText(const auto& result)
{
    using Failure = CustomSourceFailure;
    // Works for any variant that can hold a CustomSourceFailure. Success gives an empty string, so
    // comparing with an expected message also fails when the file was read after all.
    if (const auto* f = std::get_if<Failure>(&result)) {
        EXPECT_FALSE(f->status);
        return f->message;
    }
    return {};
}

TEST_F(FileSourceTest, PathsAreExpandedAndJudged)
{
    const QString home = QDir::homePath();
    // Blanks at the ends go, ~ becomes the home directory, and the .. and the doubled slash are
    // resolved. A relative path stays relative and is refused by isPlausible below.
    EXPECT_EQ(FS::expanded(QStringLiteral("  ~/Documents/../Desktop//a.json ")), home + QStringLiteral("/Desktop/a.json"));
    EXPECT_EQ(FS::expanded(QStringLiteral("relative/x")), QStringLiteral("relative/x"));
    EXPECT_EQ(FS::expanded(QStringLiteral("   ")), QString());
    EXPECT_FALSE(FS::isPlausible(QStringLiteral("relative/x")));
    // The system directories are matched as whole path parts, so /dev/sda is refused while
    // /devices.json further down is accepted. The path through /tmp/.. shows that the cleaned path
    // is judged, not the one typed. The explicit length of 8 keeps the NUL character in the
    // string. The last entry has 1025 characters, one more than the longest accepted path below.
    for (const QString& refused : {QStringLiteral("/"), QStringLiteral("/dev"), QStringLiteral("/dev/sda"), QStringLiteral("~"),
                                   QStringLiteral("~x"), QStringLiteral("/proc/self/environ"), QStringLiteral("/proc"),
                                   QStringLiteral("/sys/class/x"), QStringLiteral("/run/user/1000/secret"),
                                   QStringLiteral("/tmp/../proc/self/environ"), QString::fromUtf8("/tmp/a\0b", 8),
                                   QStringLiteral("/") + QString(1024, u'a')})
        EXPECT_FALSE(FS::isPlausible(refused)) << refused.toStdString();
    EXPECT_FALSE(FS::isPlausible(std::nullopt));
    EXPECT_TRUE(FS::isPlausible(QStringLiteral("/devices.json")));
    EXPECT_TRUE(FS::isPlausible(QStringLiteral("/process.csv")));
    EXPECT_TRUE(FS::isPlausible(QStringLiteral("~/a.json")));
    EXPECT_TRUE(FS::isPlausible(QStringLiteral("/") + QString(1023, u'a')));

    EXPECT_EQ(FS::format(QStringLiteral("a.GeoJSON")), CustomFormat::json);
    EXPECT_EQ(FS::format(QStringLiteral("a.TSV")), CustomFormat::csv);
    EXPECT_EQ(FS::format(QStringLiteral("a.xml")), CustomFormat::text);
    EXPECT_EQ(FS::format(QStringLiteral("README")), CustomFormat::text);
}

TEST_F(FileSourceTest, ReadsOnlyRegularFilesUpToTheCap)
{
    QTemporaryDir dir;
    const QString regular = writeFile(dir.filePath(QStringLiteral("a.json")), R"({"n": 5})");
    // With no format given the file's extension decides, which is also why bad.json at the end
    // fails as JSON.
    const auto doc = FS::document(regular, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<FS::Document>(doc)) << fileFailureText(doc).toStdString();

    const QString kind = QStringLiteral("Only a regular file can be read, not a folder, a link or a device.");
    const QString link = dir.filePath(QStringLiteral("link.json"));
    // The link points to a file that was just read without trouble, so the refusal is due to the
    // link itself and not to its target.
    ASSERT_EQ(::symlink(QFile::encodeName(regular).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_EQ(fileFailureText(FS::stamp(link)), kind);
    EXPECT_EQ(fileFailureText(FS::contents(link)), kind);
    EXPECT_EQ(fileFailureText(FS::contents(dir.path())), kind);
    EXPECT_EQ(fileFailureText(FS::contents(QStringLiteral("/dev/zero"))), kind);
    EXPECT_EQ(fileFailureText(FS::contents(dir.filePath(QStringLiteral("gone.json")))), QStringLiteral("The file isn’t there any more."));

    // A FIFO is refused at once: no read waits for a writer.
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // On POSIX systems a plain open of a FIFO for reading blocks until a writer appears. If
    // contents() did that, the test would hang here and never reach the time check.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(fileFailureText(FS::contents(fifo)), kind);
    EXPECT_LT(clock.elapsed(), 1000);

    // The cap is inclusive: a file of exactly largestFile bytes is read whole, and one more byte
    // is refused by contents() and stamp() alike.
    const QString exact = writeFile(dir.filePath(QStringLiteral("exact.txt")), QByteArray(FS::largestFile, 'x'));
    const auto read = FS::contents(exact);
    ASSERT_TRUE(std::holds_alternative<FS::Contents>(read));
    EXPECT_EQ(std::get<FS::Contents>(read).data.size(), FS::largestFile);
    EXPECT_EQ(std::get<FS::Contents>(read).stamp.size, FS::largestFile);
    const QString over = writeFile(dir.filePath(QStringLiteral("over.txt")), QByteArray(FS::largestFile + 1, 'x'));
    EXPECT_EQ(fileFailureText(FS::contents(over)), QStringLiteral("The file is larger than 2 MB."));
    EXPECT_EQ(fileFailureText(FS::stamp(over)), QStringLiteral("The file is larger than 2 MB."));

    const QString bad = writeFile(dir.filePath(QStringLiteral("bad.json")), "{nope");
    EXPECT_EQ(fileFailureText(FS::document(bad, std::nullopt)), QStringLiteral("The file can’t be read as JSON."));
}

TEST_F(FileSourceTest, AReplacedFileHasAnotherStamp)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("a.txt")), "same");
    const auto before = std::get<FS::Stamp>(FS::stamp(path));
    EXPECT_EQ(std::get<FS::Stamp>(FS::stamp(path)), before);
    const QString next = writeFile(dir.filePath(QStringLiteral("b.txt")), "same");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The new file gets the old one's times, access first and modification second as utimensat
    // expects, and already has the same size and bytes. After the rename a stamp of size and
    // modification time alone could not tell the two apart, so it has to hold something more.
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(next).constData(), times, 0), 0);
    ASSERT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);
    const auto after = std::get<FS::Stamp>(FS::stamp(path));
    EXPECT_EQ(after.size, before.size);
    EXPECT_EQ(after.modifiedNanoseconds, before.modifiedNanoseconds);
    EXPECT_NE(after, before);

    // Checked again: unchanged while the stamp holds, read again once it moves.
    EXPECT_TRUE(std::holds_alternative<FS::Unchanged>(FS::refresh(path, CustomFormat::text, after)));
    // Handing in the outdated stamp forces a read, and the document carries the new stamp for the
    // next call. Without a stamp the file is read too, and a missing file is a failure rather than
    // unchanged.
    const auto again = FS::refresh(path, CustomFormat::text, before);
    ASSERT_TRUE(std::holds_alternative<FS::Document>(again));
    EXPECT_EQ(std::get<FS::Document>(again).stamp, after);
    EXPECT_TRUE(std::holds_alternative<FS::Document>(FS::refresh(path, CustomFormat::rss, std::nullopt)));
    EXPECT_EQ(fileFailureText(FS::refresh(dir.filePath(QStringLiteral("gone")), std::nullopt, after)),
              QStringLiteral("The file isn’t there any more."));
}

TEST_F(FileSourceTest, WhatReadsFileData)
{
    const QSet<QString> notes = {QStringLiteral("notes")};
    struct Case {
        const char* text;
        QSet<QString> files;
        bool reads;
    };
    // The set holds the names of the file sources, and a null name stands for the source without
    // one, which is what {data} means. {item} may come from any list, so it counts as soon as the
    // set is not empty. Names match without regard to case, blanks inside the braces are ignored,
    // and references in a calc are found too. {items} and {item.title} merely look alike.
    const Case cases[] = {
        {"{item}", notes, true},
        {"{item:title}", notes, true},
        {"{items}", notes, false},
        {"{item.title}", notes, false},
        {"{data.notes:title}", notes, true},
        {"{DATA.Notes:title}", notes, true},
        {"{data.web:title}", notes, false},
        {"{data}", notes, false},
        {"{data}", {QString()}, true},
        {"{data:x|upper}", {QString()}, true},
        {"{calc:[data.notes:n] + 1}", notes, true},
        {"{ data.notes|upper }", notes, true},
        {"{cpu}", notes, false},
        {"{item}", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FS::reads(QString::fromUtf8(c.text), c.files), c.reads) << c.text;
    EXPECT_FALSE(FS::reads(std::nullopt, notes));
}

TEST_F(FileSourceTest, FileDataNeverLeaves)
{
    const CustomWidgetDefinition d = test::readWidget(QStringLiteral(R"({"name":"n","sizes":["small"],
        "link": "https://x.example/?q={data.file:text}",
        "sources": [{"name":"file","file":"/tmp/notes.json"},
                    {"name":"web","url":"https://w.example/?q={data.file:text}"},
                    {"name":"hdr","url":"https://h.example/","headers":{"X-Note":"{data.file:text}"}}],
        "rows": [{"elements": [
            {"type":"image","text":"https://i.example/{data.file:pic}","action":{"type":"copy","target":"{data.file:text}"}},
            {"type":"text","text":"{data.file:text}"}]}]})"));
    // Sources come first, then the link, then the rows. A header is reported as part of its
    // source's address. Element 1 uses file data in its image address and in its copy action but
    // is listed once; element 2 just shows the text and is not listed.
    EXPECT_EQ(test::messages(d.fileDataIssues()), (QStringList{
        "The address of the source “web” uses values from a file on this computer. They may be shown on the tile, but never sent, opened or copied.",
        "The address of the source “hdr” uses values from a file on this computer. They may be shown on the tile, but never sent, opened or copied.",
        "The widget’s link uses values from a file on this computer. They may be shown on the tile, but never sent, opened or copied.",
        "Row 1, element 1 uses values from a file on this computer. They may be shown on the tile, but never sent, opened or copied.",
    }));
    EXPECT_EQ(d.fileSourceNames(), QSet<QString>{QStringLiteral("file")});
}

TEST_F(FileSourceTest, ConfirmationsPerWidgetAndPath)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    // Confirmed with ~ and asked for with the full path, so both have to be expanded before they
    // are compared.
    CustomFileAccess::confirm(a, QStringLiteral("~/x"));
    EXPECT_TRUE(CustomFileAccess::isConfirmed(a, QDir::homePath() + QStringLiteral("/x")));
    EXPECT_FALSE(CustomFileAccess::isConfirmed(b, QDir::homePath() + QStringLiteral("/x")));
    EXPECT_FALSE(CustomFileAccess::isConfirmed(a, std::nullopt));
    // Confirming a path that isPlausible refuses has no effect.
    CustomFileAccess::confirm(a, QStringLiteral("/proc/self/environ"));
    EXPECT_FALSE(CustomFileAccess::isConfirmed(a, QStringLiteral("/proc/self/environ")));
    CustomFileAccess::copy(a, b);
    EXPECT_TRUE(CustomFileAccess::isConfirmed(b, QStringLiteral("~/x")));

    // Two confirmations are already stored, one each for a and b. 400 more would make 402, so the
    // two oldest fall out and f0 is now the oldest one left.
    for (int i = 0; i < 400; ++i)
        CustomFileAccess::confirm(b, QStringLiteral("/tmp/f%1").arg(i));
    const QStringList list = Preferences::standard().stringList(CustomFileAccess::preferenceKey());
    EXPECT_EQ(list.size(), 400);
    EXPECT_FALSE(CustomFileAccess::isConfirmed(a, QStringLiteral("~/x"))); // the oldest went
    EXPECT_TRUE(CustomFileAccess::isConfirmed(b, QStringLiteral("/tmp/f0")));
    // Confirming a stored path again neither adds an entry nor moves it to the end; a second entry
    // in the full list would push out the oldest.
    CustomFileAccess::confirm(b, QStringLiteral("/tmp/f0"));
    EXPECT_EQ(Preferences::standard().stringList(CustomFileAccess::preferenceKey()), list);
    Preferences::resetStandard();
}

} // namespace
} // namespace qv
