#!/usr/bin/env python3
"""Lists the members declared in src/ headers whose name occurs nowhere else.

For every field and method of a class or struct declared in a header under src/, counts the
whole-word occurrences of its name in src/, tests/, bench/, fuzz/ and content/ (comments and
strings included, so the list errs on the side of keeping). A member whose name occurs once,
in its own declaration, is used by nothing: it is printed as file:line name.

    tools/unused_members.py [SOURCE_ROOT]

The reading of headers is a sketch, not a C++ parser: it follows braces, takes what is
declared directly in a class body, and skips constructors, operators and macros.
"""
import collections
import pathlib
import re
import sys

SEARCHED = ("src", "tests", "bench", "fuzz", "content")
WORD = re.compile(r"[A-Za-z_]\w*")
SKIPPED_STARTS = ("using", "friend", "typedef", "static_assert", "enum", "namespace",
                  "template", "class", "struct", "union")
# Names the language itself calls: a coroutine's promise and awaiters, ranges, tuples.
CALLED_BY_THE_LANGUAGE = {"get_return_object", "initial_suspend", "final_suspend",
                          "return_void", "return_value", "yield_value", "unhandled_exception",
                          "await_ready", "await_suspend", "await_resume", "await_transform",
                          "begin", "end", "get"}


def blank_comments_and_strings(text):
    """The text with comments and literals turned into spaces, newlines kept."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"'
                         r"|'(?:\\.|[^'\\\n])*'", re.S)
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def top_level(text, stop):
    """Index of the first character of `stop` outside brackets, or -1."""
    depth = 0
    for i, ch in enumerate(text):
        if ch in stop and depth == 0:
            return i
        if ch in "([<":
            depth += 1
        elif ch in ")]>" and depth:
            depth -= 1
    return -1


def member_name(statement, class_name):
    """(offset, name) of the member a class-body statement declares, or None."""
    statement = re.sub(r"^\s*(public|private|protected)\s*:", lambda m: " " * len(m.group(0)),
                       statement)
    # A template's parameter list goes; so does what follows an initialiser's '='.
    head = re.sub(r"^\s*template\s*<[^;{]*?>", lambda m: " " * len(m.group(0)), statement)
    words = WORD.findall(head)
    if not words or words[0] in SKIPPED_STARTS or "operator" in words:
        return None
    cut = top_level(head, "=")
    if cut >= 0:
        head = head[:cut]
    paren = top_level(head, "(")
    if paren >= 0:
        found = list(WORD.finditer(head[:paren]))
    else:
        head = re.sub(r"\[[^\]]*\]|:\s*\d+\s*$", "", head)  # arrays, bit-fields
        found = list(WORD.finditer(head))
    if not found:
        return None
    name = found[-1]
    before = head[:name.start()].rstrip()
    if (name.group(0) == class_name or before.endswith("~") or name.group(0).isupper() or
            name.group(0) in CALLED_BY_THE_LANGUAGE):
        return None
    if paren < 0 and len(found) < 2:  # a lone word is no declaration (a macro's tail, ...)
        return None
    return name.start(), name.group(0)


def declared_members(path):
    """(line, name) of every member declared directly in a class or struct body of a header."""
    text = blank_comments_and_strings(path.read_text(errors="replace"))
    scopes = []  # for each open brace: the class name, or None for any other scope
    start = 0    # where the current statement began
    members = []

    def take(end):
        if scopes and scopes[-1] is not None:
            found = member_name(text[start:end], scopes[-1])
            if found:
                members.append((text.count("\n", 0, start + found[0]) + 1, found[1]))

    for i, ch in enumerate(text):
        if ch == ";":
            take(i)
            start = i + 1
        elif ch == "{":
            statement = text[start:i]
            opened = re.search(r"\b(?:class|struct|union)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?"
                               r"(?::[^;{]*)?$", statement)
            if opened and not re.search(r"\benum\s+(class|struct)\b", statement):
                scopes.append(opened.group(1))
                start = i + 1
            else:
                take(i)  # a method with its body, or a field with a brace initialiser
                scopes.append(None)
        elif ch == "}":
            if scopes:
                scopes.pop()
            start = i + 1
    return members


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    counts = collections.Counter()
    for tree in SEARCHED:
        for path in sorted((root / tree).rglob("*")):
            if path.is_file():
                counts.update(WORD.findall(path.read_text(errors="replace")))
    for header in sorted((root / "src").rglob("*.h")):
        for line, name in declared_members(header):
            if counts[name] == 1:
                print(f"{header.relative_to(root)}:{line} {name}")


if __name__ == "__main__":
    main()
