#!/usr/bin/env python3
"""Fails when a library links, or a folder includes, what its layer must not reach.

Usage: check-layers.py SOURCE_DIR LINKS_FILE WIDGETS_INCLUDE_DIR [GROUP...]

LINKS_FILE is written by CMake at generate time: one line per library,
"qv_<area>: dep;dep;...", its direct link libraries. Links are followed
transitively. Each rule belongs to a group; the groups named on the command
line are checked (all when none are named). Every finding is printed with the
file or the chain of links that breaks the rule.
"""
import os
import re
import sys

# (group, kind, subject, forbidden, why)
#   link:    library `subject` must not reach any library matching `forbidden`
#   include: sources under src/`subject` must not include a header matching `forbidden`
#   code:    no line of the sources under src/`subject` matches `forbidden`
RULES = [
    ("window", "link", "qv_ui", r"qv_desktop|qv_widgets",
     "the settings window reaches the desktop through ports and the kinds through the registry"),
    ("window", "include", "ui", r'"(desktop|widgets)/',
     "the settings window reaches the desktop through ports and the kinds through the registry"),
    ("headless", "link", "qv_services", r"Qt6::\w*Widgets", "services build and test without Qt Widgets"),
    ("headless", "link", "qv_layouts", r"Qt6::\w*Widgets", "layout rules build and test without Qt Widgets"),
    ("headless", "link", "qv_model", r"Qt6::\w*Widgets", "the model builds and tests without Qt Widgets"),
    ("headless", "link", "qv_time", r"Qt6::\w*Widgets", "time builds and tests without Qt Widgets"),
    ("headless", "link", "qv_custom", r"Qt6::\w*Widgets|qv_(ui|widgets|uikit|desktop|host|parts|app|tools)",
     "the custom widgets' core builds and tests without a display, below the views and the window"),
    ("headless", "include", "services", "<widgets>", "services build and test without Qt Widgets"),
    ("headless", "include", "custom", "<widgets>", "the custom widgets' core builds and tests without Qt Widgets"),
    ("headless", "include", "layouts", "<widgets>", "layout rules build and test without Qt Widgets"),
    ("headless", "include", "model", "<widgets>", "the model builds and tests without Qt Widgets"),
    ("headless", "include", "time", "<widgets>", "time builds and tests without Qt Widgets"),
    ("custom", "include", "custom/values", r'"custom/(?!values/)',
     "the value language is the custom widgets' lowest room: it knows no definition, store or reader"),
    ("custom", "include", "custom/document", r'"custom/(?!document/|values/)',
     "the definition model is the custom widgets' lowest room: it reads, repairs and fetches nothing above it"),
    ("custom", "include", "custom/conversation", r'"custom/',
     "the model conversation is a room of its own below the planner and the builder"),
    ("custom", "include", "custom/importer", r'"custom/(builder|planner|designer|lab|templates|view)/',
     "every document goes through the importer before the model's rooms and the views use it"),
    ("custom", "include", "custom/planner", r'"custom/(builder|designer|lab|templates|view)/',
     "the planner sits below the builder; what both share of the model conversation lives in custom/conversation"),
    ("kinds", "code", "tools", r'\bkind(\(\))?\s*[!=]=\s*(QLatin1String|QStringLiteral|u)?\(?"|qstrcmp\(\s*kind\b',
     "what a kind shows in pictures and films is a trait in its folder; the capture tools compare no kind id"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"][^>"]+[>"])')


def read_links(path):
    links = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if ":" not in line:
                continue
            name, deps = line.split(":", 1)
            links[name.strip()] = [d.strip() for d in deps.split(";") if d.strip()]
    return links


def link_findings(links, subject, forbidden):
    """Each forbidden library `subject` reaches, with the chain that reaches it."""
    if subject not in links:
        return [f"{subject} is not a library of this build"]
    pattern = re.compile(rf"^(?:{forbidden})$")
    found, seen = [], {subject}
    queue = [(subject, [subject])]
    while queue:
        name, chain = queue.pop(0)
        for dep in links.get(name, []):
            if dep in seen:
                continue
            seen.add(dep)
            if pattern.match(dep):
                found.append(" -> ".join(chain + [dep]))
            queue.append((dep, chain + [dep]))
    return found


def widgets_headers(include_dir):
    names = set()
    for entry in os.listdir(include_dir):
        names.add(entry)
        names.add("QtWidgets/" + entry)
    names.add("QtWidgets")
    return names


def source_lines(source_dir, subject):
    """Each (path, number, line) of the C++ sources under src/`subject`."""
    root = os.path.join(source_dir, "src", subject)
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".inc")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    yield os.path.relpath(path, source_dir), number, line


def code_findings(source_dir, subject, forbidden):
    if not os.path.isdir(os.path.join(source_dir, "src", subject)):
        return [f"src/{subject} is not a folder of this source tree"]
    pattern = re.compile(forbidden)
    return [f"{path}:{number}: {line.strip()}"
            for path, number, line in source_lines(source_dir, subject) if pattern.search(line)]


def include_findings(source_dir, subject, forbidden, widget_headers):
    if not os.path.isdir(os.path.join(source_dir, "src", subject)):
        return [f"src/{subject} is not a folder of this source tree"]
    pattern = None if forbidden == "<widgets>" else re.compile(forbidden)
    found = []
    for path, number, line in source_lines(source_dir, subject):
        m = INCLUDE.match(line)
        if not m:
            continue
        header = m.group(1)
        if pattern is not None:
            bad = pattern.match(header) is not None
        else:
            bad = header.startswith("<") and header[1:-1] in widget_headers
        if bad:
            found.append(f"{path}:{number}: {header}")
    return found


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source_dir, links_file, widgets_dir = argv[1:4]
    groups = set(argv[4:])
    known = {rule[0] for rule in RULES}
    if groups - known:
        print(f"Unknown rule groups: {', '.join(sorted(groups - known))}.", file=sys.stderr)
        return 2
    links = read_links(links_file)
    headers = widgets_headers(widgets_dir)
    broken = 0
    for group, kind, subject, forbidden, why in RULES:
        if groups and group not in groups:
            continue
        if kind == "link":
            findings = link_findings(links, subject, forbidden)
            what = f"{subject} links nothing matching {forbidden}"
        elif kind == "code":
            findings = code_findings(source_dir, subject, forbidden)
            what = f"src/{subject} has no line matching {forbidden}"
        else:
            findings = include_findings(source_dir, subject, forbidden, headers)
            what = f"src/{subject} includes nothing matching {forbidden}"
        if findings:
            broken += 1
            print(f"BROKEN [{group}] {what}: {why}.")
            for finding in findings:
                print(f"    {finding}")
        else:
            print(f"ok     [{group}] {what}")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
