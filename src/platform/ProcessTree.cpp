#include "platform/ProcessTree.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qv::platform::ProcessTree {

namespace {

// Far more processes than a desktop runs; a table that fills up is signalled
// as far as it goes, and the callers repeat until nothing is left.
constexpr int treeTableSize = 1 << 16;
pid_t g_treePids[treeTableSize];
pid_t g_treeParents[treeTableSize];
bool g_treeMarked[treeTableSize];
pid_t g_treeFound[treeTableSize + 1]; // root, then what is marked

struct LinuxDirent64 {
    uint64_t ino;
    int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
};

// A decimal process id from a /proc entry's name, or 0.
pid_t pidFromName(const char* name)
{
    if (!*name)
        return 0;
    long value = 0;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9' || value > 100000000)
            return 0;
        value = value * 10 + (*c - '0');
    }
    return pid_t(value);
}

// The parent of `pid` from /proc/<pid>/stat, or -1 once it is gone.
pid_t parentOf(pid_t pid)
{
    char path[32] = "/proc/";
    int at = 6;
    char digits[12];
    int n = 0;
    for (long v = pid; v > 0 && n < 11; v /= 10)
        digits[n++] = char('0' + v % 10);
    while (n > 0)
        path[at++] = digits[--n];
    const char tail[] = "/stat";
    for (char c : tail)
        path[at++] = c;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char buffer[512];
    ssize_t got;
    do
        got = ::read(fd, buffer, sizeof buffer - 1);
    while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got <= 0)
        return -1;
    // "pid (name) state ppid ...": the name may hold anything, so the last ')' ends it.
    int close = -1;
    for (int i = 0; i < got; ++i)
        if (buffer[i] == ')')
            close = i;
    int i = close + 1;
    if (close < 0 || i + 3 >= got || buffer[i] != ' ')
        return -1;
    i += 3; // " S "
    long parent = 0;
    bool any = false;
    for (; i < got && buffer[i] >= '0' && buffer[i] <= '9'; ++i) {
        parent = parent * 10 + (buffer[i] - '0');
        any = true;
    }
    return any ? pid_t(parent) : -1;
}

// Fills the table with every process and its parent; the count, or -1.
int readTable()
{
    const int dir = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return -1;
    int count = 0;
    alignas(8) char buffer[8192];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
            at += entry->reclen;
            const pid_t pid = pidFromName(entry->name);
            if (pid <= 0 || count >= treeTableSize)
                continue;
            const pid_t parent = parentOf(pid);
            if (parent < 0)
                continue;
            g_treePids[count] = pid;
            g_treeParents[count] = parent;
            g_treeMarked[count] = false;
            ++count;
        }
    }
    ::close(dir);
    return count;
}

// Marks the descendants of `root` in a table of `count`; how many. A tree
// is small beside the table, so a parent is looked up among the marked only.
int markDescendants(pid_t root, int count)
{
    int marked = 0;
    g_treeFound[marked] = root;
    for (bool grew = true; grew;) {
        grew = false;
        for (int i = 0; i < count; ++i) {
            if (g_treeMarked[i] || g_treePids[i] == root)
                continue;
            bool under = false;
            for (int j = 0; !under && j <= marked; ++j)
                under = g_treeFound[j] == g_treeParents[i];
            if (under) {
                g_treeMarked[i] = true;
                g_treeFound[++marked] = g_treePids[i];
                grew = true;
            }
        }
    }
    return marked;
}

} // namespace

int signalDescendants(pid_t root, int signal)
{
    const int count = readTable();
    if (count < 0)
        return -1;
    if (markDescendants(root, count) == 0)
        return 0;
    int sent = 0;
    for (int i = 0; i < count; ++i)
        if (g_treeMarked[i] && ::kill(g_treePids[i], signal) == 0)
            ++sent;
    return sent;
}

} // namespace qv::platform::ProcessTree
