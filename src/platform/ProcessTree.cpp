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

// Appends `number` in decimal to `path` at `at`; the new end.
int appendNumber(char* path, int at, long number)
{
    char digits[20];
    int n = 0;
    do
        digits[n++] = char('0' + number % 10);
    while ((number /= 10) > 0 && n < 19);
    while (n > 0)
        path[at++] = digits[--n];
    path[at] = 0;
    return at;
}

// Adds the children of `pid` listed in /proc/<pid>/task/*/children to the
// found list; false when no such list could be read (the kernel keeps none,
// or the process is gone).
bool addChildren(pid_t pid, int* found)
{
    char path[96] = "/proc/";
    int at = appendNumber(path, 6, pid);
    const char task[] = "/task";
    for (char c : task)
        path[at++] = c;
    --at;
    const int dir = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    bool listed = false;
    alignas(8) char entries[4096];
    for (long got; (got = ::syscall(SYS_getdents64, dir, entries, sizeof entries)) > 0;) {
        for (long e = 0; e < got;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(entries + e);
            e += entry->reclen;
            const pid_t tid = pidFromName(entry->name);
            if (tid <= 0)
                continue;
            path[at] = '/';
            int end = appendNumber(path, at + 1, tid);
            const char tail[] = "/children";
            for (char c : tail)
                path[end++] = c;
            const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            listed = true;
            char buffer[4096];
            long value = 0;
            bool inNumber = false;
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);) {
                for (ssize_t i = 0; i < n; ++i) {
                    if (buffer[i] >= '0' && buffer[i] <= '9') {
                        value = value * 10 + (buffer[i] - '0');
                        inNumber = true;
                    } else if (inNumber) {
                        if (*found < treeTableSize)
                            g_treeFound[(*found)++] = pid_t(value);
                        value = 0;
                        inNumber = false;
                    }
                }
            }
            if (inNumber && *found < treeTableSize)
                g_treeFound[(*found)++] = pid_t(value);
            ::close(fd);
        }
    }
    ::close(dir);
    return listed;
}

// Signals the tree by walking down the kernel's children lists, which costs
// the tree, not the whole process table; false where the root has no list.
bool signalWalkingDown(pid_t root, int signal, int* sent)
{
    int found = 0;
    if (!addChildren(root, &found))
        return false;
    for (int next = 0; next < found; ++next) {
        if (::kill(g_treeFound[next], signal) == 0)
            ++*sent;
        addChildren(g_treeFound[next], &found);
    }
    return true;
}

} // namespace

int signalDescendants(pid_t root, int signal)
{
    int sent = 0;
    if (signalWalkingDown(root, signal, &sent))
        return sent;
    const int count = readTable();
    if (count < 0)
        return -1;
    if (markDescendants(root, count) == 0)
        return 0;
    for (int i = 0; i < count; ++i)
        if (g_treeMarked[i] && ::kill(g_treePids[i], signal) == 0)
            ++sent;
    return sent;
}

} // namespace qv::platform::ProcessTree
