#!/usr/bin/env python3
"""Keeps the folders the layers they claim to be.

The top-level CMakeLists.txt declares, in KORVIDA_LAYERS, which library each
source folder builds into: core (no widgets), render (Qt Gui, no widgets) or ui.
This check reads that table and every source file of the tree and fails on:
  - a source folder that the table does not name;
  - a core or render file that includes a widget header (<QWidget>,
    <QtWidgets/QWidget>, <QOpenGLWidget> ...);
  - a core file that includes a render or ui header, a render file a ui header;
  - two folders that include each other;
  - a library or tool source that includes anything under tests/;
  - a source of the simulated controller (tools/simcontroller) that includes
    anything of the program (any folder of KORVIDA_LAYERS) or of other tools:
    it plays the controller's side of the protocol on its own, so that a
    misreading shared with the program cannot hide in the tests.

Usage: layers_check.py SOURCE_DIR QT_INCLUDE_DIR
"""
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
RANK = {"core": 0, "render": 1, "ui": 2}
# Folders that are not part of the libraries: they may include any layer.
OUTSIDE = ("tests", "tools", "bench", "cmake", ".ci", ".git")
# Sources that stand apart from the program and include only their own folder.
APART = ("tools/simcontroller",)


def read_layers(root):
    text = open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8").read()
    m = re.search(r"set\(KORVIDA_LAYERS(.*?)\)", text, re.S)
    if not m:
        sys.exit("CMakeLists.txt has no KORVIDA_LAYERS table")
    layers = {}
    for entry in m.group(1).split():
        folder, library = entry.split(":")
        layers[folder] = library
    return layers


def widget_headers(qt_include):
    names = set()
    for module in ("QtWidgets", "QtOpenGLWidgets"):
        d = os.path.join(qt_include, module)
        if os.path.isdir(d):
            names.update(f for f in os.listdir(d))
            names.update(f"{module}/{f}" for f in os.listdir(d))
        names.add(module)
    return names


def sources(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        dirnames[:] = [d for d in dirnames if not d.startswith(("build", "."))]
        for f in filenames:
            if f.endswith((".cpp", ".h")):
                yield os.path.normpath(os.path.join(rel, f))


def check(root, qt_include):
    layers = read_layers(root)
    widgets = widget_headers(qt_include)
    faults = []
    folder_edges = defaultdict(set)

    def library_of(path):
        return layers.get(os.path.dirname(path))

    for path in sources(root):
        folder = os.path.dirname(path)
        top = path.split("/")[0]
        library = library_of(path)
        if library is None and top not in OUTSIDE:
            faults.append(f"{path}: folder '{folder}' is not in KORVIDA_LAYERS")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, name = m.groups()
                where = f"{path}:{number}"
                if kind == "<":
                    if library in ("core", "render") and name in widgets:
                        faults.append(f"{where}: {library} file includes widget header <{name}>")
                    continue
                if name.startswith("tests/") and (library or top == "tools"):
                    faults.append(f"{where}: {top} source includes {name}")
                    continue
                apart = next((a for a in APART if folder == a or folder.startswith(a + "/")), None)
                if apart and "/" in name and not name.startswith(apart + "/"):
                    faults.append(f"{where}: {apart} shares no source with the program, but includes {name}")
                    continue
                if not os.path.exists(os.path.join(root, name)):
                    continue  # a header beside the file, or a generated one
                target_folder = os.path.dirname(name)
                target_library = library_of(name)
                if library and target_library and RANK[target_library] > RANK[library]:
                    faults.append(f"{where}: {library} file includes {target_library} header {name}")
                if target_folder != folder and top not in OUTSIDE:
                    folder_edges[folder].add(target_folder)

    for a in sorted(folder_edges):
        for b in sorted(folder_edges[a]):
            if a < b and a in folder_edges.get(b, ()):
                faults.append(f"folders '{a}' and '{b}' include each other")
    return faults


def run(check_tree, what, usage):
    """The command line of a check over the tree: ROOT QT_INCLUDE; prints
    each fault and their count, and fails when there is one."""
    if len(sys.argv) != 3:
        sys.exit(usage)
    faults = check_tree(sys.argv[1], sys.argv[2])
    for fault in faults:
        print(fault)
    print(f"{len(faults)} {what} faults")
    return 1 if faults else 0


def main():
    return run(check, "layer", __doc__)


if __name__ == "__main__":
    sys.exit(main())
