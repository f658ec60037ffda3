/*
 * Exercises the tools that act on dropped files, resizing, converting, splitting PDFs, QR codes
 * and text recognition, together with the saved workflows that drive batches of them. Fixtures are
 * generated in temporary folders, and results are checked by reading the written files back,
 * mostly by size and by whether a chosen pixel is dark. Each tool call returns a result whose
 * problem is unset on success; otherwise it says why, and several tests then check that no output
 * was left behind. The workflow store is tested through its file: what it writes, what it reads
 * back and what it does with a file it cannot decode.
 */
#include "platform/HeifPicture.h"
#include "services/droptools/DropWorkflow.h"
#include "services/droptools/LocalDropTools.h"
#include "support/photos/PhotoFixtures.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qv;
using P = LocalDropTools::Problem;

namespace {

// A failed write is recorded but does not stop the test; the path is returned either way.
QString put(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(test::photos::write(path, bytes));
    return path;
}

// A PDF of pages (width, height, rotation), each with a black band along the
// top of its media box, written by hand so that a page can carry /Rotate.
QByteArray pdf(const QList<std::tuple<int, int, int>>& pages)
{
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    const int n = int(pages.size());
    // Notes where the object starts before appending it, because the table at the end needs the
    // byte offset of each. Objects are numbered in the order of the calls, starting at 1.
    const auto object = [&](const QByteArray& body) {
        offsets << out.size();
        out += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    // Page i is object 3 + 2i and its content is 4 + 2i, after the catalog (1) and the page tree
    // (2). The third page is therefore 7 with content 8. The loop below must emit page and content
    // in this order, or the references point at the wrong objects.
    for (int i = 0; i < n; ++i)
        kids += QByteArray::number(3 + 2 * i) + " 0 R ";
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(n) + " >>");
    for (int i = 0; i < n; ++i) {
        const auto [w, h, rot] = pages.at(i);
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(w) + " " + QByteArray::number(h) + "] /Rotate "
               + QByteArray::number(rot) + " /Contents " + QByteArray::number(4 + 2 * i) + " 0 R >>");
        // PDF measures y from the bottom, so a band along the top starts at h - h/5. For a height
        // of 792 that is 634, and the band is 158 high.
        const QByteArray content = "0 0 0 rg 0 " + QByteArray::number(h - h / 5) + " " + QByteArray::number(w) + " "
                                 + QByteArray::number(h / 5) + " re f";
        object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    }
    const qsizetype xref = out.size();
    // Entry 0 is the obligatory free one, hence one more than the number of objects. Each entry
    // must be exactly 20 bytes long, which is why there is a space before the line feed.
    out += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref)
         + "\n%%EOF\n";
    return out;
}

// The threshold leaves room for the blur of JPEG and HEIC, where black does not come back as
// exactly 0. The point must lie within the image.
bool dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 80;
}

// Sorted by name, so the result can be compared with a fixed list.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(LocalDropTools, ResizeClampsTheLongestSideConvertKeepsTheSizeAndTurnsPicturesUpright)
{
    QTemporaryDir dir;
    const QString wide = put(dir, "wide.png", test::photos::png(test::photos::picture({2000, 1000}, Qt::blue)));
    // A side of 50 is raised to the smallest allowed, 128, which gives 128 x 64. One of 20000
    // leaves the picture at 2000 x 1000, because resizing never enlarges.
    const struct {
        int pixels;
        QSize expected;
    } cases[] = {{50, {128, 64}}, {1600, {1600, 800}}, {20000, {2000, 1000}}};
    for (const auto& c : cases) {
        const QString out = dir.filePath(QStringLiteral("out-%1.png").arg(c.pixels));
        const auto r = LocalDropTools::apply(LocalDropTool::resize, wide, DropImageFormat::png, c.pixels, out);
        ASSERT_FALSE(r.problem) << c.pixels;
        EXPECT_EQ(QImage(out).size(), c.expected) << c.pixels;
    }
    // 9000 x 6000: too large to convert at its own size, fine to resize.
    const QString huge = put(dir, "huge.png", test::photos::pngBlank(9000, 6000));
    EXPECT_EQ(LocalDropTools::apply(LocalDropTool::convert, huge, DropImageFormat::png, 0, dir.filePath("h.png")).problem, P::tooLarge);
    ASSERT_FALSE(LocalDropTools::apply(LocalDropTool::resize, huge, DropImageFormat::jpg, 1600, dir.filePath("h.jpg")).problem);
    // The shorter side is rounded: 6000 x 1600 / 9000 is 1066.7, so 1067.
    EXPECT_EQ(QImage(dir.filePath("h.jpg")).size(), QSize(1600, 1067));
    // A photo stored sideways (orientation 6: turn right) comes out upright, the marker on the right.
    const QString turned = put(dir, "turned.jpg", test::photos::jpeg(test::photos::picture({400, 200}, Qt::white, QColor(Qt::black)), std::nullopt, 6));
    ASSERT_FALSE(LocalDropTools::apply(LocalDropTool::convert, turned, DropImageFormat::png, 0, dir.filePath("turned.png")).problem);
    const QImage png(dir.filePath("turned.png"));
    // Turning swaps the sides, 400 x 200 becoming 200 x 400. The size alone would also fit a turn
    // to the left, so the two pixels below settle the direction.
    ASSERT_EQ(png.size(), QSize(200, 400));
    EXPECT_TRUE(dark(png, 180, 200));
    EXPECT_FALSE(dark(png, 20, 200));
    ASSERT_FALSE(LocalDropTools::apply(LocalDropTool::convert, turned, DropImageFormat::heic, 0, dir.filePath("turned.heic")).problem);
    QFile heic(dir.filePath("turned.heic"));
    ASSERT_TRUE(heic.open(QIODevice::ReadOnly));
    // Read back through the platform's own HEIF decoder, so the check does not depend on Qt having
    // a plugin for the format.
    const QImage back = platform::HeifPicture::decode(heic.readAll(), 1000, 1 << 26);
    ASSERT_EQ(back.size(), QSize(200, 400));
    EXPECT_TRUE(dark(back, 180, 200));
    EXPECT_FALSE(dark(back, 20, 200));
}

TEST(LocalDropTools, RefusesWhatIsNoReadablePictureBeforeDecodingIt)
{
    QTemporaryDir dir;
    const QByteArray full = test::photos::jpeg(test::photos::picture({300, 200}, Qt::red));
    // Opening a pipe that has no writer would normally block, and /dev/zero never ends. Both must
    // be turned down for not being regular files, or the test would hang instead of failing.
    const QString fifo = dir.filePath("pipe.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath("zero.png");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
    const QString big = dir.filePath("big.jpg");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(LocalDropTools::maxFileBytes + 1)); // sparse
    }
    // The truncated files begin like real pictures, so a look at the first bytes is not enough to
    // refuse them. "claims.png" has only a header announcing 60000 x 60000 pixels and must be
    // refused for that size, before memory is set aside for it.
    const struct {
        QString path;
        P problem;
    } cases[] = {
        {put(dir, "empty.png", {}), P::unreadable},
        {put(dir, "cut.jpg", full.left(full.size() / 3)), P::unreadable},
        {put(dir, "cut.png", test::photos::png(test::photos::picture({300, 200}, Qt::red)).left(60)), P::unreadable},
        {put(dir, "claims.png", test::photos::pngHeaderOnly(60000, 60000)), P::tooLarge},
        {fifo, P::unreadable},
        {QStringLiteral("/dev/zero"), P::unreadable},
        {link, P::unreadable},
        {dir.path(), P::unreadable},
        {big, P::tooLarge},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalDropTools::apply(LocalDropTool::resize, c.path, DropImageFormat::png, 800, dir.filePath("o.png")).problem, c.problem)
            << c.path.toStdString();
    // All the cases share this output name, so one check shows that no refusal left a file.
    EXPECT_FALSE(QFile::exists(dir.filePath("o.png")));
}

TEST(LocalDropTools, NeverWritesOverItsSourceAndSaysWhenTheOutputFails)
{
    QTemporaryDir dir;
    const QByteArray bytes = test::photos::png(test::photos::picture({300, 200}, Qt::red));
    const QString source = put(dir, "photo.png", bytes);
    const QString link = dir.filePath("link.png");
    ASSERT_TRUE(QFile::link(source, link));
    EXPECT_TRUE(LocalDropTools::sameFile(link, source));
    // Writing through the link would replace the source just as surely as naming it directly, so
    // the output is compared as a file and not as a path.
    EXPECT_EQ(LocalDropTools::apply(LocalDropTool::convert, source, DropImageFormat::png, 0, link).problem, P::unsupportedOutput);
    EXPECT_EQ(LocalDropTools::apply(LocalDropTool::convert, source, DropImageFormat::png, 0, source).problem, P::unsupportedOutput);
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    // A place that cannot be written: the output fails as such, not as an unreadable source.
    const auto r = LocalDropTools::apply(LocalDropTool::convert, source, DropImageFormat::jpg, 0, source + "/out.jpg");
    // The output path treats the picture as a folder, which fails for any user, whereas a
    // write-protected folder would not stop root.
    EXPECT_EQ(r.problem, P::unsupportedOutput);
    EXPECT_EQ(LocalDropTools::message(P::unsupportedOutput), QStringLiteral("The output could not be saved."));
}

TEST(DropWorkflow, FileStemsFollowThePrefixOrTheSourceName)
{
    // A fresh workflow for each case, so only the prefix, the source name and the number decide
    // the result.
    const auto stem = [](const QString& prefix, const QString& source, int n) {
        DropWorkflow w;
        w.prefix = prefix;
        return w.fileStem(source, n);
    };
    const QString e = QString::fromUtf8("é"); // two bytes
    // With a prefix the number is added, padded to three digits but not cut, so 1234 stays whole.
    // Without one the source name is used, less its last suffix only. Slashes, colons and control
    // characters each become a dash, leading dots go, and a name with nothing left falls back to
    // "image". The limit is 180 bytes of UTF-8, not characters: 100 two-byte letters are cut to
    // 90, and after an "a" only 89 fit, since one more would make 181.
    const struct {
        QString prefix, source;
        int number;
        QString expected;
    } cases[] = {
        {"Trip", "/p/a.jpg", 7, "Trip-007"},
        {"  Trip ", "/p/a.jpg", 12, "Trip-012"},
        {"Trip", "/p/a.jpg", 1234, "Trip-1234"},
        {"a/b:c", "/p/a.jpg", 1, "a-b-c-001"},
        {"../up", "/p/a.jpg", 2, "-up-002"},
        {QString::fromUtf8("a\0b", 3), "/p/a.jpg", 3, "a-b-003"},
        {"", "/p/photo.heic", 3, "photo"},
        {"", "/p/my.trip.photo.jpg", 3, "my.trip.photo"},
        {"", QString::fromUtf8("/p/a\x01\x1f" "b.png"), 1, "a--b"},
        {"", "/p/ . ..jpg", 1, "image"},
        {"", "/p/" + QString(200, u'x') + ".png", 1, QString(180, u'x')},
        {"", "/p/" + QString(100, e[0]) + ".png", 1, QString(90, e[0])},
        {"", "/p/a" + QString(100, e[0]) + ".png", 1, "a" + QString(89, e[0])},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stem(c.prefix, c.source, c.number), c.expected) << c.prefix.toStdString() << " " << c.source.toStdString();
}

TEST(LocalDropTools, BatchCountsEachFileAndNeverOverwrites)
{
    QTemporaryDir dir, out;
    QStringList files;
    for (int i = 0; i < 3; ++i)
        files << put(dir, QStringLiteral("p%1.jpg").arg(i), test::photos::jpeg(test::photos::picture({800, 600}, Qt::green)));
    // The order becomes p0, bad, p1, sub, p2. Numbers follow the position in the list and failures
    // use theirs up, so the saved files are 001, 003 and 005.
    files.insert(1, put(dir, "bad.jpg", "not a picture"));
    files.insert(3, dir.filePath("sub"));
    // The folder is made only now, but before the batch runs, so this entry is an existing
    // directory and not a missing file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    DropWorkflow w;
    w.prefix = "Trip";
    w.format = DropImageFormat::png;
    w.longestSide = 50; // treated as 128
    auto r = LocalDropTools::batch(files, w, out.path());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->saved, 3);
    EXPECT_EQ(r->failed, 2);
    // The folder "sub" fails too, but only the first failure is named.
    EXPECT_EQ(r->firstFailure, QStringLiteral("bad.jpg"));
    EXPECT_EQ(entries(out.path()), QStringList({"Trip-001.png", "Trip-003.png", "Trip-005.png"}));
    // 800 x 600 brought down to a longest side of 128 gives 128 x 96.
    EXPECT_EQ(QImage(out.filePath("Trip-001.png")).size(), QSize(128, 96));
    // The same batch again: taken names get "-2" and the first results stay beside them.
    r = LocalDropTools::batch(files, w, out.path());
    ASSERT_TRUE(r);
    EXPECT_EQ(entries(out.path()),
              QStringList({"Trip-001-2.png", "Trip-001.png", "Trip-003-2.png", "Trip-003.png", "Trip-005-2.png", "Trip-005.png"}));
    // Without a prefix two sources of one name both stay.
    QTemporaryDir other, twice;
    w.prefix.clear();
    // Two different pictures, both called p0.jpg, from different folders. Without a prefix the
    // number is not part of the name, so they ask for the same output.
    const QStringList same{files.first(), put(other, "p0.jpg", test::photos::jpeg(test::photos::picture({80, 60}, Qt::red)))};
    ASSERT_EQ(LocalDropTools::batch(same, w, twice.path())->saved, 2);
    EXPECT_EQ(entries(twice.path()), QStringList({"p0-2.png", "p0.png"}));
    // The folder gone mid-way: the rest fail, nothing crashes.
    EXPECT_EQ(LocalDropTools::batch(files, w, dir.filePath("missing"))->failed, 5);
    // Refused as a whole.
    P problem{};
    std::optional<P> why;
    // Too many files are refused before any is handled: there is no result at all, and the reason
    // comes back through the last argument. An empty list is refused in the same way.
    EXPECT_FALSE(LocalDropTools::batch(QStringList(101, files.first()), w, out.path(), &why));
    EXPECT_EQ(why, P::tooLarge);
    EXPECT_FALSE(LocalDropTools::batch({}, w, out.path()));
    (void)problem;
}

TEST(LocalDropTools, PdfPagesBecomeUprightPicturesInANewFolder)
{
    QTemporaryDir dir, out;
    const QString three = put(dir, "three.pdf", pdf({{612, 792, 0}, {200, 100, 90}, {2000, 3000, 0}}));
    // For a PDF the last argument is the folder in which the tool makes a new one, not the name of
    // an output file.
    const auto r = LocalDropTools::apply(LocalDropTool::pdf, three, DropImageFormat::png, 0, out.path());
    ASSERT_FALSE(r.problem);
    const QStringList made = entries(out.path());
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(QRegularExpression("^PDF-[0-9A-F]{8}$").match(made.first()).hasMatch()) << made.first().toStdString();
    const QString folder = out.filePath(made.first());
    EXPECT_EQ(entries(folder), QStringList({"001.png", "002.png", "003.png"}));
    const QImage letter(folder + "/001.png"), turned(folder + "/002.png"), tall(folder + "/003.png");
    // Pages are drawn at two pixels to the point, so 612 x 792 becomes 1224 x 1584.
    EXPECT_EQ(letter.size(), QSize(1224, 1584));
    EXPECT_TRUE(dark(letter, 600, 10));
    EXPECT_FALSE(dark(letter, 600, 1500));
    // 200 x 100 turned a quarter right: 100 x 200 at twice the size, the top band now on the right.
    ASSERT_EQ(turned.size(), QSize(200, 400));
    EXPECT_TRUE(dark(turned, 190, 200));
    EXPECT_FALSE(dark(turned, 10, 200));
    // At twice its size this page would be 4000 x 6000, so it is scaled down until the longest
    // side is 2400.
    EXPECT_EQ(tall.size(), QSize(1600, 2400));

    QTemporaryDir none;
    QList<std::tuple<int, int, int>> many(101, {100, 100, 0});
    EXPECT_EQ(LocalDropTools::apply(LocalDropTool::pdf, put(dir, "many.pdf", pdf(many)), DropImageFormat::png, 0, none.path()).problem, P::tooLarge);
    EXPECT_EQ(LocalDropTools::apply(LocalDropTool::pdf, put(dir, "junk.pdf", "%PDF-1.4 junk"), DropImageFormat::png, 0, none.path()).problem,
              P::unreadable);
    // A PDF that needs a password is unreadable (qpdf locks a copy of the three pages).
    const QString locked = dir.filePath("locked.pdf");
    // Needs the qpdf program on the path. Any exit code but 0 ends the test here, so a missing
    // tool is not mistaken for a refused PDF.
    ASSERT_EQ(QProcess::execute("qpdf", {"--encrypt", "user", "owner", "256", "--", three, locked}), 0);
    EXPECT_EQ(LocalDropTools::apply(LocalDropTool::pdf, locked, DropImageFormat::png, 0, none.path()).problem, P::unreadable);
    // Has to be checked before the next call, which does write into this folder.
    EXPECT_TRUE(entries(none.path()).isEmpty());
    // A huge media box stays within 2400 px; an empty one is read at the renderer's default size.
    const auto hugeRun = LocalDropTools::apply(LocalDropTool::pdf, put(dir, "huge.pdf", pdf({{100000, 50000, 0}})), DropImageFormat::png, 0, none.path());
    ASSERT_FALSE(hugeRun.problem);
    // The result names the folder that was made. 100000 x 50000 is reduced to 2400 x 1200, keeping
    // its shape.
    EXPECT_EQ(QImage(hugeRun.written + "/001.png").size(), QSize(2400, 1200));
    LocalDropTools::apply(LocalDropTool::pdf, put(dir, "flat.pdf", pdf({{0, 0, 0}})), DropImageFormat::png, 0, none.path());
}

TEST(LocalDropTools, QrCodesAreWrittenAndReadBackAndTextIsRecognized)
{
    QTemporaryDir dir;
    const QString code = dir.filePath("QR.png");
    ASSERT_FALSE(LocalDropTools::qrCode("hello", code).problem);
    const QImage image(code);
    // Four white modules of 8 px around the code.
    EXPECT_EQ(image.width() % 8, 0);
    // The margin is 4 x 8 = 32 pixels wide, so pixel 31 is the last white one on the diagonal.
    // Pixel 33 lies in the first module of the code, which is dark because a finder pattern fills
    // that corner.
    EXPECT_FALSE(dark(image, 31, 31));
    EXPECT_TRUE(dark(image, 33, 33));
    // The reading tools need no output path; what they find comes back as text in the result.
    const auto read = LocalDropTools::apply(LocalDropTool::qrRead, code, DropImageFormat::png, 0, std::nullopt);
    EXPECT_EQ(read.text, QStringLiteral("hello"));
    // The limit is 1200 bytes of UTF-8. The emoji takes four bytes, so 400 of them make 1600 and
    // are refused although they are far fewer than 1200 characters. Empty text is refused with the
    // same problem.
    EXPECT_FALSE(LocalDropTools::qrCode(QString(1200, u'a'), dir.filePath("max.png")).problem);
    for (const QString& refused : {QString(), QString(1201, u'a'), QString::fromUtf8("😀").repeated(400)})
        EXPECT_EQ(LocalDropTools::qrCode(refused, dir.filePath("no.png")).problem, P::tooLarge);
    EXPECT_FALSE(QFile::exists(dir.filePath("no.png")));

    QImage text(900, 200, QImage::Format_RGB32);
    text.fill(Qt::white);
    {
        QPainter p(&text);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(72);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(text.rect(), Qt::AlignCenter, QStringLiteral("DROP 123"));
    }
    const QString drawn = put(dir, "line.png", test::photos::png(text));
    EXPECT_EQ(LocalDropTools::apply(LocalDropTool::ocr, drawn, DropImageFormat::png, 0, std::nullopt).text, QStringLiteral("DROP 123"));
    const QString blank = put(dir, "blank.png", test::photos::png(test::photos::picture({400, 300}, Qt::white)));
    // The picture itself is readable, so finding nothing in it is reported as noText and not as
    // unreadable.
    EXPECT_EQ(LocalDropTools::apply(LocalDropTool::ocr, blank, DropImageFormat::png, 0, std::nullopt).problem, P::noText);
    EXPECT_EQ(LocalDropTools::apply(LocalDropTool::qrRead, blank, DropImageFormat::png, 0, std::nullopt).problem, P::noText);
    // Writing a code starts from text and goes through qrCode(), so asking for it with a picture
    // is refused.
    EXPECT_EQ(LocalDropTools::apply(LocalDropTool::qrWrite, blank, DropImageFormat::png, 0, std::nullopt).problem, P::unreadable);
}

TEST(DropWorkflowStore, SavesSelectsAndDeletesAndSetsAnUnreadableFileAside)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("drop-workflows.json");
    DropWorkflowStore store(file);
    EXPECT_TRUE(store.workflows().isEmpty());
    EXPECT_FALSE(QFile::exists(file)); // nothing written before a change
    DropWorkflow a;
    a.name = "  " + QString(50, u'n') + " ";
    a.prefix = QString(70, u'p');
    ASSERT_TRUE(store.save(a));
    // Spaces are trimmed before the cut to 48, otherwise the two leading ones would take up
    // places. The prefix is cut to 60.
    EXPECT_EQ(store.workflows().first().name, QString(48, u'n'));
    EXPECT_EQ(store.workflows().first().prefix, QString(60, u'p'));
    // The first workflow saved becomes the selected one without being asked for.
    EXPECT_EQ(store.selected()->id, a.id);
    DropWorkflow b;
    b.name = "Web";
    ASSERT_TRUE(store.save(b));
    a.name = "First";
    // The id decides: the same id replaces the entry where it stands, so "First" stays ahead of
    // "Web" and no third entry appears.
    ASSERT_TRUE(store.save(a)); // in place
    ASSERT_EQ(store.workflows().size(), 2);
    EXPECT_EQ(store.workflows().first().name, QStringLiteral("First"));
    // Compact, upper-case ids, optional keys left out; read back the same.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    f.close();
    // QUuid prints lower case, so the expected id is raised to match the file. The test also fixes
    // the order of the keys and the lack of spaces.
    EXPECT_TRUE(written.startsWith("{\"workflows\":[{\"id\":\"" + a.id.toString(QUuid::WithoutBraces).toUpper().toLatin1()));
    EXPECT_FALSE(written.contains("folderBookmark"));
    // A second store on the same path knows only what was written, so equality shows that the
    // whole list survives the file.
    EXPECT_EQ(DropWorkflowStore(file).workflows(), store.workflows());
    const QDateTime before = QFileInfo(file).lastModified();
    ASSERT_TRUE(store.select(a.id)); // already selected: nothing written
    EXPECT_EQ(QFileInfo(file).lastModified(), before);
    ASSERT_TRUE(store.remove(a.id));
    // Removing the selected workflow clears the selection; it does not move to the one that
    // remains.
    EXPECT_FALSE(store.selected());
    EXPECT_EQ(store.workflows().size(), 1);

    // A store whose folder cannot take the file keeps what it had.
    const QString blocker = dir.filePath("blocker");
    ASSERT_TRUE(test::photos::write(blocker, "x"));
    // The parent of this path is an ordinary file, so the folder can neither be found nor made.
    DropWorkflowStore stuck(blocker + "/drop-workflows.json");
    EXPECT_FALSE(stuck.save(a));
    // The failed save must not leave the workflow in memory, or the store would show something
    // that is gone at the next start.
    EXPECT_TRUE(stuck.workflows().isEmpty());

    // A workflow without "longestSide": set aside, an empty store.
    const QString bad = dir.filePath("bad/drop-workflows.json");
    ASSERT_TRUE(test::photos::write(bad, R"({"workflows":[{"id":"6B0D3C4E-0C4A-4E55-9E0B-5E7D0A9B1C2D","name":"A","format":"png","prefix":""}]})"));
    DropWorkflowStore broken(bad);
    // Building the store is enough to read the file and set it aside; no save is needed.
    EXPECT_TRUE(broken.workflows().isEmpty());
    const QStringList aside = QDir(dir.filePath("bad")).entryList(QDir::Files);
    // One file in the folder means that the original was renamed, not copied, so the next start
    // finds no file and begins empty.
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QRegularExpression(R"(^drop-workflows\.\d{4}-\d\d-\d\d-\d{6}\.corrupt$)").match(aside.first()).hasMatch()) << aside.first().toStdString();
    // Unknown keys are read; an unknown format is not.
    EXPECT_TRUE(DropWorkflowStore::decode(R"({"workflows":[],"extra":1})"));
    // Every required key is present here, so the format "gif" is the only thing that can make
    // decoding fail.
    EXPECT_FALSE(DropWorkflowStore::decode(
        R"({"workflows":[{"id":"6B0D3C4E-0C4A-4E55-9E0B-5E7D0A9B1C2D","name":"A","format":"gif","longestSide":1,"prefix":""}]})"));
}
