#!/usr/bin/env bash
# What a program held on its heaps when it was stopped, from a heaptrack
# record (`HEAPTRACK=FILE bash bench/desk-memory.sh ...` kills the program at
# the reading, so what the record lists as leaked is what it held then): the
# total, the top call sites by held bytes (each allocation counted at the
# nearest frame of the program's own code, `qv::`, else at its nearest frame
# outside the allocators), the pictures (allocations made for an image's
# pixels) by the same owner, and the bytes held by each thread's entry
# (the outermost frame that names a thread: pool, event queue, main).
# Usage: heap-account.sh HEAPTRACK_FILE [TOP]
set -euo pipefail
file="$1"
top="${2:-20}"
stacks="$(mktemp)"
trap 'rm -f "$stacks"' EXIT
heaptrack_print -f "$file" --flamegraph-cost-type leaked -F "$stacks" >/dev/null 2>&1
python3 - "$stacks" "$top" <<'PY'
import collections, re, sys
stacks, top = sys.argv[1], int(sys.argv[2])
allocators = re.compile(r"^(malloc|calloc|realloc|operator new|posix_memalign|aligned_alloc|__libc|_int_|"
                        r"QArrayData::|QTypedArrayData|QListData|qMalloc|qCalloc|qRealloc|std::|__gnu_cxx::|"
                        r"QImageData::create|QByteArray::|QString::|QList<|QVector<|QHash|QMap|QPodArrayOps|"
                        r"QGenericArrayOps|QMovableArrayOps|QArrayDataPointer|\?\?)")
picture = re.compile(r"QImageData::create")
# Qt's own frames carry no names (no debug symbols): a pool thread is told by
# the program's picture handed to the pool, another thread by its start.
threads = [("main", re.compile(r"^main( |$)")), ("pool", re.compile(r"PictureInPool|QThreadPool|QRunnable")),
           ("other thread", re.compile(r"^start_thread"))]
total = 0
owners, pictures, by_thread = collections.Counter(), collections.Counter(), collections.Counter()
counts = collections.Counter()
for line in open(stacks):
    line = line.rstrip("\n")
    if not line or " " not in line:
        continue
    path, cost = line.rsplit(" ", 1)
    cost = int(cost)
    if cost <= 0:
        continue
    frames = [re.sub(r"\(anonymous namespace\)::", "", f) for f in path.split(";") if f]  # outermost first
    total += cost
    owner = next((f for f in reversed(frames) if f.startswith("qv::")), None)
    if owner is None:
        owner = next((f for f in reversed(frames) if not allocators.match(f)), frames[-1])
    owner = re.sub(r"\(.*", "", owner).strip()
    owners[owner] += cost
    if any(picture.search(f) for f in frames):
        pictures[owner] += cost
        counts[owner] += 1
    thread = next((name for name, p in threads if any(p.search(f) for f in frames)), "other")
    by_thread[thread] += cost
mb = lambda b: b / 1048576
print("held_mb=%.2f pictures_mb=%.2f" % (mb(total), mb(sum(pictures.values()))))
for owner, cost in owners.most_common(top):
    print("site %.2f MB %s" % (mb(cost), owner))
for owner, cost in pictures.most_common(top):
    print("pictures %.2f MB %s" % (mb(cost), owner))
for thread, cost in by_thread.most_common():
    print("thread %.2f MB %s" % (mb(cost), thread))
PY
