#!/usr/bin/env bash
# What a program held on its heaps when it was stopped, from a heaptrack
# record (`HEAPTRACK=FILE bash bench/desk-memory.sh ...` kills the program at
# the reading, so what the record lists as leaked is what it held then): the
# total, the top call sites by held bytes (each allocation counted at the
# nearest frame of the program's own code, `qv::`, else at its nearest frame
# outside the allocators), the pictures (allocations made for an image's
# pixels) by the same owner, and the bytes held by each thread's entry
# (the outermost frame that names a thread: pool, event queue, main).
# Then the same bytes by owner: the source folder of the program's code that
# holds them (the nearest frame from a kind's, a service's, the desktop's or a
# custom widget's folder, else the nearest program frame's: src/kit for the
# view trees, src/scene for the layer trees, ...; "library" where no program
# frame made them), and what inside Qt and the libraries holds them wherever
# the program asked (paint engines, text shaping and fonts, the gradient
# cache, accessible interfaces, signal connections, widgets, window stores).
# Usage: heap-account.sh HEAPTRACK_FILE [TOP]
set -euo pipefail
file="$1"
top="${2:-20}"
stacks="$(mktemp)"
trap 'rm -f "$stacks"' EXIT
heaptrack_print -f "$file" --flamegraph-cost-type leaked -F "$stacks" >/dev/null 2>&1
python3 - "$stacks" "$top" "$(cd "$(dirname "$0")/.." && pwd)/src" <<'PY'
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
held = []  # (frames, outermost first; bytes)
for line in open(stacks):
    line = line.rstrip("\n")
    if not line or " " not in line:
        continue
    path, cost = line.rsplit(" ", 1)
    if int(cost) > 0:
        held.append(([re.sub(r"\(anonymous namespace\)::", "", f) for f in path.split(";") if f], int(cost)))
for frames, cost in held:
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

# By owner. Classes and namespaces are found in the sources; a free function by
# the file that defines it.
import os
src = sys.argv[3]
declared = {}
decl = re.compile(r"^\s*(?:class|struct)\s+(?:QV_\w+\s+)?(\w+)\b(?!;)", re.M)
for root, _, names in os.walk(src):
    for name in names:
        if name.endswith((".h", ".cpp")):
            text = open(os.path.join(root, name), errors="replace").read()
            for m in decl.finditer(text):
                if name.endswith(".h") or m.group(1) not in declared:
                    declared.setdefault(m.group(1), os.path.relpath(root, os.path.dirname(src)))
defined = {}
def folder_of_function(name):
    if name not in defined:
        found = None
        head = re.compile(r"^[A-Za-z].*\b%s\(" % re.escape(name), re.M)
        for root, _, names in os.walk(src):
            for n in names:
                if n.endswith(".cpp") and head.search(open(os.path.join(root, n), errors="replace").read()):
                    found = os.path.relpath(root, os.path.dirname(src))
                    break
            if found:
                break
        defined[name] = found
    return defined[name]
def bare(frame):
    out, depth = [], 0
    for ch in frame:
        if ch in "<(":
            depth += 1
        elif ch in ">)":
            depth -= 1
        elif depth == 0:
            out.append(ch)
    return "".join(out)
def folder(frame):
    m = re.search(r"\bqv::([\w:]+)", bare(frame))
    if not m:
        return None
    parts = m.group(1).split("::")
    if len(parts) >= 2 and os.path.isdir(os.path.join(src, parts[0])):
        return "src/" + parts[0]
    for p in parts[:-1]:
        if p in declared:
            return declared[p]
    return folder_of_function(parts[-1]) or declared.get(parts[0])
owning = re.compile(r"^src/(widgets|services|desktop|custom)/")
holders = [("paint engines", r"QRasterPaintEngine::(QRasterPaintEngine|init)"),
           ("pictures", r"QImageData::create|xcb_image_create"),
           ("window stores and flushes", r"QBackingStore|QWidgetRepaintManager::flush"),
           ("gradient cache", r"QRasterPaintEngine::update(Brush|Pen)"),
           ("text shaping and fonts", r"QFontEngine|QFontDatabase|QFontPrivate|QTextEngine|QTextLayout|^hb_|^Fc|^FT_"),
           ("accessible interfaces", r"QAccessible"),
           ("signal connections", r"QObjectPrivate::connectImpl"),
           ("widgets and objects", r"QWidgetPrivate::(init|create|createTLSysExtra|createExtra)|QWidget::QWidget|QObject::QObject|QAbstractButton::QAbstractButton|QWindow::QWindow"),
           ("ICU", r"^icu_")]
by_owner, by_holder = collections.Counter(), collections.Counter()
for frames, cost in held:
    near = [d for d in (folder(f) for f in reversed(frames) if "qv::" in f) if d]
    by_owner[next((d for d in near if owning.match(d + "/")), near[0] if near else "library")] += cost
    # Below the program's nearest frame: what Qt or a library made for it.
    inner = []
    for f in reversed(frames):
        if "qv::" in f or len(inner) == 12:
            break
        inner.append(f)
    by_holder[next((n for n, p in holders if any(re.search(p, f) for f in inner)), "the rest")] += cost
for owner, cost in by_owner.most_common(top):
    print("owner %.2f MB %s" % (mb(cost), owner))
for holder, cost in by_holder.most_common():
    print("held-by %.2f MB %s" % (mb(cost), holder))
PY
