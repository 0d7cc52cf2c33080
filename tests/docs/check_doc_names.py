#!/usr/bin/env python3
"""Every code name the guides write must exist in src/.

Usage: check_doc_names.py ROOT NOT_CODE DOC...

A name is what a guide writes in backticks, and in a fenced block (the call
tree) every word that reads as code: one with `::`, a call (a word before
`(`), a word with an underscore or with a capital after a small letter
(camelCase, PascalCase of two words or more), and a path ending in a file's
extension or in a slash. The sources are src/ and bench/, the build's
CMakeLists.txt files and the Makefile (whose targets, options and tests the
guides name too):
- a path names a file or folder of src/ (`gif/gif.h`, or one ending so), or
  of the tree (`tests/layers`, `.clang-tidy`); `<name>` in it stands for any
  part of a name;
- `A::B` is written so somewhere, or A is a namespace, class, struct or enum
  and B a word of the sources;
- any other name is a word of the sources.
A span in backticks that is not code (a command, a flag, an example of a
naming rule) is listed in NOT_CODE, one a line, exactly as the guide writes
it. Exits 1 and lists every name not found.
"""

import fnmatch
import pathlib
import re
import sys

IDENTIFIER = r"[A-Za-z_][A-Za-z0-9_]*"
QUALIFIED = re.compile(rf"~?{IDENTIFIER}(?:::~?{IDENTIFIER})*(?:::)?")
PART = r"[A-Za-z0-9_.<>-]+"
EXTENSION = r"\.(?:h|cpp|mjs|js|css|html|md|sh|txt|py)"
PATH = re.compile(rf"(?:{PART}/)+(?:{PART}{EXTENSION}|(?![\w<]))|{PART}{EXTENSION}")
BLOCK_WORD = re.compile(rf"(?<![\w.:/<>-])({IDENTIFIER}(?:::{IDENTIFIER})*)(\(?)")
SOURCE_SUFFIXES = {".h", ".cpp", ".txt", ".js", ".mjs", ".html", ".css"}


def read_sources(root):
    src = root / "src"
    files = [
        p
        for folder in (src, root / "bench")
        for p in folder.rglob("*")
        if p.is_file() and p.suffix in SOURCE_SUFFIXES
    ]
    files += [p for p in root.rglob("CMakeLists.txt") if "node_modules" not in p.parts]
    files += [root / "Makefile"]
    text = "\n".join(p.read_text(errors="replace") for p in files)
    words = set(re.findall(IDENTIFIER, text))
    scopes = set(re.findall(rf"\b(?:namespace|class|struct|enum class|enum)\s+({IDENTIFIER})", text))
    relative = {p.relative_to(src).as_posix() for p in src.rglob("*")}
    return text, words, scopes, relative


def names_in(doc):
    """(line number, kind, text) of every span in backticks and block line."""
    fenced = False
    for number, line in enumerate(doc.read_text().splitlines(), 1):
        if line.startswith("```"):
            fenced = not fenced
            continue
        if fenced:
            yield number, "block", line
        else:
            for span in re.findall(r"`([^`]+)`", line):
                yield number, "span", span


def block_names(line):
    for path in PATH.findall(line):
        yield path
    line = PATH.sub(" ", line)
    for match in BLOCK_WORD.finditer(line):
        word, call = match.groups()
        if "::" in word or call or "_" in word.strip("_") or re.search(r"[a-z][A-Z]", word):
            yield word


def span_names(span, root):
    if PATH.fullmatch(span.strip()) or (root / span.strip()).exists():
        yield span.strip()
        return
    for name in QUALIFIED.findall(span):
        yield name


def found(name, root, sources):
    text, words, scopes, relative = sources
    if PATH.fullmatch(name) or (root / name).exists():
        path = re.sub(r"<[^>]*>", "*", name.rstrip("/"))
        return (root / path).exists() or any(
            fnmatch.fnmatch(r, path) or fnmatch.fnmatch(r, "*/" + path) for r in relative
        )
    parts = [part.lstrip("~") for part in name.split("::") if part]
    if len(parts) == 1:
        return parts[0] in words or (name.endswith("::") and parts[0] in scopes)
    if re.search(r"\b" + re.escape(name.rstrip(":")) + r"\b", text):
        return True
    return parts[0] in scopes and all(part in words for part in parts[1:])


def main():
    root, not_code_file, docs = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3:]
    not_code = {
        line.rstrip("\n")
        for line in not_code_file.read_text().splitlines()
        if line.strip() and not line.startswith("#")
    }
    sources = read_sources(root)
    missing = []
    checked = 0
    for doc in map(pathlib.Path, docs):
        for number, kind, text in names_in(doc):
            if kind == "span" and text in not_code:
                continue
            for name in block_names(text) if kind == "block" else span_names(text, root):
                checked += 1
                if not found(name, root, sources):
                    missing.append(f"{doc.name}:{number}: {name}")
    for line in missing:
        print(f"not in src/: {line}")
    print(f"{checked} names checked, {len(missing)} not found")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
