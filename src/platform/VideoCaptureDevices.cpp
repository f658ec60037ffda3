/*
 * Lists the video capture nodes the kernel offers and finds which processes hold them open. scan()
 * builds on cameras(), which walks the sysfs class folder and probes a node only when no cached
 * answer applies; holders() then matches the descriptor links under the proc root against the node
 * paths, and describe() names each process found. The cache outlives the call and is guarded by
 * m_lock, while the steps over proc keep no state. Separately, VideoDeviceWatcher registers
 * inotify watches with the shared WatchThread and turns what it hears into changed(), a signal
 * without detail.
 */
#include "platform/VideoCaptureDevices.h"

#include "platform/PlainName.h"
#include "platform/Sysfs.h"
#include "platform/WatchThread.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <string>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qv::platform {

namespace {

// At most `cap` bytes of a small kernel file; empty when it cannot be read.
QByteArray readSmall(const QString& path, qint64 cap = 4096)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The size these kernel files report does not match their content, so the read goes by the cap
    // and not by the size.
    return f.read(cap);
}

QString oneLine(const QByteArray& bytes) { return plainName(QString::fromUtf8(bytes)); }

bool isDigits(const char* s)
{
    // The empty string would pass the loop below, so it is refused first.
    if (!*s)
        return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9')
            return false;
    return true;
}

// The kernel's node name: letters, digits and underscores only, so it can
// never step out of the device folder.
bool plainNodeName(const QString& name)
{
    if (name.isEmpty() || name.size() > 32)
        return false;
    // isLetterOrNumber() also accepts letters beyond ASCII, hence the bound of 128.
    return std::all_of(name.cbegin(), name.cend(),
                       [](QChar c) { return (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('_'); });
}

// The sort key of a node: "video10" gives 10 and so comes after "video2", which comparing the text
// would not do. A name without digits at its end, or with a number too large for an int, gives 1
// << 30 and goes behind the usual ones.
int trailingNumber(const QString& name)
{
    int i = int(name.size());
    while (i > 0 && name.at(i - 1).isDigit())
        --i;
    bool ok = false;
    const int n = name.mid(i).toInt(&ok);
    return ok ? n : 1 << 30;
}

} // namespace

VideoCaptureDevices::Roots VideoCaptureDevices::standardRoots()
{
    return {Sysfs::path(QStringLiteral("class/video4linux")), QStringLiteral("/dev"), QStringLiteral("/proc")};
}

VideoCaptureDevices::Capability VideoCaptureDevices::queryCapabilities(const QString& node)
{
    const QByteArray path = QFile::encodeName(node);
    struct stat st{};
    if (::stat(path.constData(), &st) != 0)
        return Capability::unknown;
    // Only a character device is asked: a file or a pipe under that name is no camera.
    if (!S_ISCHR(st.st_mode))
        return Capability::other;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Capability::unknown;
    v4l2_capability cap{};
    const int r = ::ioctl(fd, VIDIOC_QUERYCAP, &cap);
    // close() may overwrite errno, so it is kept first.
    const int error = errno;
    ::close(fd);
    // ENOTTY and EINVAL mean the driver does not know this request, which settles the node as
    // other. A different error may pass, and unknown makes cameras() ask again.
    if (r != 0)
        return error == ENOTTY || error == EINVAL ? Capability::other : Capability::unknown;
    // `capabilities` covers the whole physical device, `device_caps` just this node. By the first,
    // a camera's metadata node would pass for a capture node, so the second is used whenever the
    // driver fills it in.
    const quint32 caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    return (caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) ? Capability::capture : Capability::other;
}

VideoCaptureDevices::VideoCaptureDevices(Roots roots, Probe probe)
    : m_roots(std::move(roots))
    , m_probe(std::move(probe))
{
}

QList<VideoCaptureDevices::Camera> VideoCaptureDevices::cameras()
{
    struct Found {
        int order;
        Camera camera;
    };
    std::vector<Found> found;
    const QDir dir(m_roots.sysfs);
    const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    // Held to the end, probes included, because m_known is read during the pass and then replaced
    // as a whole.
    QMutexLocker lock(&m_lock);
    QHash<QString, std::pair<QString, Capability>> seen;
    for (const QString& entry : entries) {
        const QString folder = dir.filePath(entry);
        // The folder's own name stands in when uevent gives no DEVNAME.
        QString devName = entry;
        for (const QByteArray& line : readSmall(folder + QStringLiteral("/uevent")).split('\n'))
            if (line.startsWith("DEVNAME="))
                devName = QString::fromUtf8(line.mid(8)).trimmed();
        if (!plainNodeName(devName))
            continue;
        const QString node = m_roots.dev + QLatin1Char('/') + devName;
        const QString number = QString::fromLatin1(readSmall(folder + QStringLiteral("/dev"), 64)).trimmed();
        Capability capability;
        const auto known = m_known.constFind(node);
        // The device number tells a new device from an old one under the same path: "81:0" turned
        // into "81:1" means a fresh probe. A cached unknown does not count, so a node that could
        // not be opened is asked again at each call.
        if (known != m_known.constEnd() && known->first == number && known->second != Capability::unknown) {
            capability = known->second;
        } else {
            capability = m_probe(node);
            ++m_probes;
        }
        // Nodes that are no cameras are remembered too, which spares them a probe on the next
        // pass.
        seen.insert(node, {number, capability});
        bool ok = false;
        const int index = QString::fromLatin1(readSmall(folder + QStringLiteral("/index"), 16)).trimmed().toInt(&ok);
        // One camera can have several nodes. If neither can be opened, the one with index 0 is
        // listed and the one with index 1 is not. A missing or unreadable index counts as first.
        const bool firstNode = !ok || index == 0;
        if (capability == Capability::capture || (capability == Capability::unknown && firstNode))
            found.push_back({trailingNumber(devName), Camera{node, oneLine(readSmall(folder + QStringLiteral("/name"), 256)), {}}});
    }
    // Nodes gone since the last look are forgotten.
    m_known = std::move(seen);
    // Being stable, the sort leaves nodes with equal numbers in the folder's order.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.order < b.order; });
    QList<Camera> list;
    for (Found& f : found)
        list.append(std::move(f.camera));
    return list;
}

QList<VideoCaptureDevices::Camera> VideoCaptureDevices::scan()
{
    QList<Camera> list = cameras();
    // Without a camera the walk over all of proc is spared.
    if (list.isEmpty())
        return list;
    QStringList paths;
    for (const Camera& c : list)
        paths << c.node;
    const auto open = holders(m_roots.proc, paths);
    for (Camera& c : list)
        for (int pid : open.value(c.node))
            c.holders.append(describe(m_roots.proc, pid));
    return list;
}

// Compares the text of each descriptor link with the wanted paths byte for byte. The kernel gives
// the resolved path of the opened file there, so a symbolic link in `paths` matches nothing. A
// path that nobody holds has no entry in the result.
QHash<QString, QList<int>> VideoCaptureDevices::holders(const QString& procRoot, const QStringList& paths)
{
    QHash<QString, QList<int>> result;
    std::vector<std::string> wanted;
    for (const QString& p : paths)
        wanted.push_back(QFile::encodeName(p).toStdString());
    const QByteArray root = QFile::encodeName(procRoot);
    DIR* proc = ::opendir(root.constData());
    if (!proc)
        return result;
    std::vector<int> pids;
    while (const dirent* e = ::readdir(proc))
        if (isDigits(e->d_name))
            pids.push_back(std::atoi(e->d_name));
    ::closedir(proc);
    // readdir() promises no order; sorting here is what puts each path's list in process order.
    std::sort(pids.begin(), pids.end());
    char link[4096];
    for (int pid : pids) {
        const std::string fdPath = root.toStdString() + '/' + std::to_string(pid) + "/fd";
        DIR* fds = ::opendir(fdPath.c_str());
        if (!fds)
            continue; // gone, or another user's
        const int fdDir = ::dirfd(fds);
        // One flag for each path, so a process with three descriptors on the same node is added
        // once.
        std::vector<bool> held(wanted.size(), false);
        while (const dirent* e = ::readdir(fds)) {
            if (e->d_name[0] == '.')
                continue;
            // readlinkat() writes no terminating zero, hence the comparison by length below. A
            // result that fills the buffer may have been cut short and is passed over.
            const ssize_t n = ::readlinkat(fdDir, e->d_name, link, sizeof link);
            if (n <= 0 || n >= ssize_t(sizeof link))
                continue;
            for (size_t i = 0; i < wanted.size(); ++i)
                if (!held[i] && size_t(n) == wanted[i].size() && std::memcmp(link, wanted[i].data(), size_t(n)) == 0)
                    held[i] = true;
        }
        ::closedir(fds);
        for (size_t i = 0; i < wanted.size(); ++i)
            if (held[i])
                result[paths.at(qsizetype(i))].append(pid);
    }
    return result;
}

VideoCaptureDevices::Holder VideoCaptureDevices::describe(const QString& procRoot, int pid)
{
    Holder h;
    h.pid = pid;
    const QString base = procRoot + QLatin1Char('/') + QString::number(pid);
    h.cgroup = QString::fromUtf8(readSmall(base + QStringLiteral("/cgroup")));
    const QString exe = QFile::symLinkTarget(base + QStringLiteral("/exe"));
    // Without a slash lastIndexOf() gives -1, so mid() starts at 0 and keeps the whole text.
    if (!exe.isEmpty())
        h.executable = plainName(exe.mid(exe.lastIndexOf(QLatin1Char('/')) + 1));
    if (h.executable.isEmpty())
        h.executable = oneLine(readSmall(base + QStringLiteral("/comm"), 64));
    return h;
}

VideoDeviceWatcher::VideoDeviceWatcher(const QString& devFolder, QObject* parent)
    : QObject(parent)
    , m_thread(WatchThread::acquire())
{
    // IN_ATTRIB reports a change of permissions, which can make a node readable some time after it
    // was created.
    m_folderWatch = m_thread->addWatch(QFile::encodeName(devFolder), IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO,
                                       this, [this](int watch, quint32 mask) { noticed(watch, mask); }, "video");
}

VideoDeviceWatcher::~VideoDeviceWatcher()
{
    // The watch thread posts calls to this object for as long as it is registered, so each watch
    // is withdrawn before the object goes.
    if (m_folderWatch >= 0)
        m_thread->removeWatch(m_folderWatch, this);
    for (int watch : std::as_const(m_nodes))
        m_thread->removeWatch(watch, this);
}

bool VideoDeviceWatcher::isWatching() const { return m_thread->watchesFiles(); }

void VideoDeviceWatcher::watchNodes(const QStringList& nodes)
{
    if (!m_thread->watchesFiles())
        return;
    for (auto it = m_nodes.begin(); it != m_nodes.end();) {
        // A node that stays keeps its present watch, so no event is lost between removing and
        // adding.
        if (nodes.contains(it.key())) {
            ++it;
            continue;
        }
        m_thread->removeWatch(it.value(), this);
        it = m_nodes.erase(it);
    }
    for (const QString& node : nodes) {
        if (m_nodes.contains(node))
            continue;
        // A node this user may not read cannot be watched; its users could not open it either.
        const int wd = m_thread->addWatch(QFile::encodeName(node), IN_OPEN | IN_CLOSE, this,
                                          [this](int watch, quint32 mask) { noticed(watch, mask); });
        // A failed watch is not stored, so the next call with this node tries again.
        if (wd >= 0)
            m_nodes.insert(node, wd);
    }
}

void VideoDeviceWatcher::noticed(int watch, quint32 mask)
{
    // The folder's events come only for "video" names; a node's, or an
    // overflow of the kernel's queue, may be anything.
    if (watch != m_folderWatch && watch != -1 && (mask & IN_IGNORED)) {
        // The node went: a node of that name later gets a watch of its own.
        for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it)
            if (it.value() == watch) {
                // If the entry stayed, watchNodes() would take the name for watched and add
                // nothing for the new node.
                m_nodes.erase(it);
                break;
            }
    }
    // Drops what the folder's watch says of itself, such as IN_IGNORED at its end. An overflow
    // comes with -1 as its watch and passes.
    if (watch == m_folderWatch && !(mask & (IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO)))
        return;
    emit changed();
}

} // namespace qv::platform
