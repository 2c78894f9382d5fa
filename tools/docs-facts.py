#!/usr/bin/env python3
"""Lists the file names, options, environment variables and setting keys that README.md and
engine/README.md named at an earlier revision and that the documentation no longer names.

Usage: tools/docs-facts.py REVISION
Reads the two files at REVISION (git show) and looks for each name in today's README.md,
engine/README.md and docs/*.md. Prints one missing name per line; exits 1 when any is missing.
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DOCUMENTS = ["README.md", "engine/README.md"]

FILE_NAME = re.compile(r"^[\w.*<>~$-]*(/[\w.*<>~$-]*)+/?$|^[\w*<>-]+(\.[\w*<>-]+)*\.[A-Za-z][A-Za-z0-9]{0,9}$")
OPTION = re.compile(r"^--?[a-z][a-z0-9_-]*(=[a-z]+)?$")
ENVIRONMENT = re.compile(r"^\$?[A-Z][A-Z0-9]*_[A-Z0-9_]+$")
SETTING_KEY = re.compile(r"^[a-z][a-z0-9]*([._][a-z0-9]+)+$")


def names_in(text):
    """The names of the four kinds in a document's code spans and quoted texts."""
    spans = re.findall(r"`([^`\n]+)`", text) + re.findall(r'"([^"\n]{1,80})"', text)
    found = set()
    for span in spans:
        for word in span.split():
            word = word.strip(",;:()[]'")
            if word.endswith(".") and not FILE_NAME.match(word):
                word = word[:-1]
            if len(word) < 3 or word.startswith("http"):
                continue
            if OPTION.match(word) or ENVIRONMENT.match(word) or SETTING_KEY.match(word) or FILE_NAME.match(word):
                found.add(word.lstrip("$"))
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    revision = sys.argv[1]
    before = set()
    for document in DOCUMENTS:
        text = subprocess.run(["git", "-C", str(ROOT), "show", f"{revision}:{document}"],
                              check=True, capture_output=True, text=True).stdout
        before |= names_in(text)
    now = "\n".join(p.read_text() for p in [ROOT / d for d in DOCUMENTS] + sorted((ROOT / "docs").glob("*.md")))
    missing = sorted(name for name in before if name not in now)
    for name in missing:
        print(name)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
