#!/usr/bin/env python3
"""Fails when a compiled file depends on a header it may not see, or folders depend in a circle.

    check_layers.py BUILD_DIR SOURCE_ROOT

It reads the dependencies the compiler recorded for every object of a Ninja build
(`ninja -t deps`), so any way of naming a header is caught: quoted, angle brackets, a
relative path. The rules, by folder (the same under src/ and tests/; tests/support/ is the
core's):

  core     platform/ without platform/desktop/    sees core
  desktop  platform/desktop/                      sees core, desktop
  game     the game modules                       sees core, game
  app      app/, and bench/                       sees everything

Inside the game, src/<module>/ sees only itself and the modules below it, in the order of
SOURCE_ROOT/cmake/game_modules.txt, without exceptions. The game's tests (tests/<module>/)
assemble whole scenes, so they see the whole game. What these rules allow must still go one
way between the folders of src/: no two may depend on each other, directly or round a circle
(the engine's folders, which have no order written down, are platform/<kind>, desktop/
counting as one).

A header is checked through the files that compile it, so every header must be compiled by
a file of its own layer, and a game module's header by a source of its own module.
"""
import collections
import os
import re
import subprocess
import sys

LAYER_SEES = {
    "core": {"core"},
    "desktop": {"core", "desktop"},
    "game": {"core", "game"},
    "app": {"core", "desktop", "game", "app"},
}

# Spelled as the build reads them (cmake/DeduzizoLayers.cmake).
MODULE_NAME = re.compile(r"[a-z_]+")


def read_table(path):
    """The modules, bottom to top."""
    modules = []
    with open(path) as table:
        for line in table:
            words = line.split()
            if len(words) == 2 and words[0] == "module" and MODULE_NAME.fullmatch(words[1]):
                modules.append(words[1])
            elif words and not words[0].startswith("#"):
                sys.exit(f"{path}: cannot read line: {line.strip()}")
    return modules


def recorded_pairs(build):
    """(source, dependency) for every dependency recorded, paths as Ninja gives them."""
    deps = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True, text=True,
                          capture_output=True).stdout
    pairs, source = [], None
    for line in deps.splitlines():
        if line and not line[0].isspace():
            source = None  # a new object; its first dependency is its source
        elif line.strip():
            if source is None:
                source = line.strip()
            else:
                pairs.append((source, line.strip()))
    return pairs


class Tree:
    """What each file under the root is: its layer, its game module, its folder."""

    def __init__(self, modules):
        self.modules = modules

    def layer(self, path):
        parts = path.split("/")
        if parts[0] == "bench":
            return "app"
        if parts[0] == "tests" and parts[1:2] == ["support"]:
            return "core"
        if parts[0] not in ("src", "tests") or len(parts) < 3:
            return None
        if parts[1] == "platform":
            return "desktop" if parts[2] == "desktop" else "core"
        if parts[1] in self.modules:
            return "game"
        return "app" if parts[1] == "app" else None

    def module(self, path):
        """The game module of a file under src/, else None."""
        parts = path.split("/")
        if parts[0] == "src" and len(parts) > 2 and parts[1] in self.modules:
            return parts[1]
        return None

    def home(self, path):
        """What must compile a header of this file's place: its module, else its layer."""
        module = self.module(path)
        return f"module {module}" if module else f"layer {self.layer(path)}"

    @staticmethod
    def folder(path):
        """The folder of a file under src/ for the cycle check, else None."""
        parts = path.split("/")
        if parts[0] != "src" or len(parts) < 3:
            return None
        return "/".join(parts[1:3]) if parts[1] == "platform" and len(parts) > 3 else parts[1]


def circles(edges):
    """The groups of two or more nodes that reach each other (Tarjan), each sorted."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for after in sorted(edges.get(node, ())):
            if after not in index:
                visit(after)
                low[node] = min(low[node], low[after])
            elif after in on_stack:
                low[node] = min(low[node], index[after])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return groups


def check(build, root):
    modules = read_table(os.path.join(root, "cmake", "game_modules.txt"))
    rank = {name: i for i, name in enumerate(modules)}
    tree = Tree(modules)
    pairs = recorded_pairs(build)
    if not pairs:
        sys.exit(f"No dependencies recorded in {build}: build it first.")
    real = {}
    for path in {p for pair in pairs for p in pair}:
        real[path] = os.path.relpath(os.path.realpath(os.path.join(build, path)), root)

    faults = set()
    for entry in os.scandir(os.path.join(root, "src")):  # a folder no rule places
        if entry.is_dir() and tree.layer(f"src/{entry.name}/any.h") is None:
            faults.add(f"src/{entry.name}/ belongs to no layer: name it in cmake/game_modules.txt")
    covered, reached = set(), set()
    folder_edges = collections.defaultdict(set)
    sample = {}  # (folder, folder) -> the first file pair that links them
    for source, dependency in sorted(pairs):
        a, b = real[source], real[dependency]
        layer_a, layer_b = tree.layer(a), tree.layer(b)
        if layer_a is None or layer_b is None:
            continue
        if tree.home(a) == tree.home(b):
            covered.add(b)
        else:
            reached.add(b)
        module_a, module_b = tree.module(a), tree.module(b)
        if layer_b not in LAYER_SEES[layer_a]:
            faults.add(f"{a} depends on {b} ({layer_a} may not see {layer_b})")
            continue
        if module_a and module_b and rank[module_b] > rank[module_a]:
            faults.add(f"{a} depends on {b} ({module_a} may not see {module_b}, "
                       "which stands above it)")
            continue
        # What the rules allow must still go one way: the engine's folders have no order of
        # their own, so a circle among them is found here.
        folder_a, folder_b = tree.folder(a), tree.folder(b)
        if folder_a and folder_b and folder_a != folder_b:
            folder_edges[folder_a].add(folder_b)
            sample.setdefault((folder_a, folder_b), f"{a} -> {b}")

    for header in sorted(reached - covered):
        if header.endswith(".h"):
            faults.add(f"{header} is compiled by no file of its own {tree.home(header)}: "
                       "include it from one of its sources")
    for group in circles(folder_edges):
        links = [sample[(x, y)] for x in group for y in group if (x, y) in sample]
        faults.add(f"folders depend on each other: {' '.join(group)} ({'; '.join(links)})")

    for line in sorted(faults):
        print(line)
    if faults:
        print(f"{len(faults)} layering fault(s)")
        return 1
    print("layering ok")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: check_layers.py BUILD_DIR SOURCE_ROOT")
    sys.exit(check(sys.argv[1], os.path.realpath(sys.argv[2])))
