#!/usr/bin/env python3
"""Checks that the launcher's and the metainfo's translations are complete.

The texts are extracted afresh from the launcher and the metainfo (xgettext);
each .po must translate every one of them (msgcmp: an untranslated, fuzzy
or obsolete entry counts as missing) and pass msgfmt --check.

With --faults the check is tried on spoilt copies of each .po instead (a
translation emptied, one marked fuzzy, one made obsolete) and must fail on
every one of them.

Usage: check_po.py [--faults] --sources FILE... --po PO...
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile


def check(po, sources, folder):
    pot = os.path.join(folder, "fresh.pot")
    subprocess.run(["xgettext", "--no-location", "--omit-header", "-o", pot] + sources, check=True)
    problems = []
    compare = subprocess.run(["msgcmp", po, pot], capture_output=True, text=True)
    if compare.returncode != 0:
        problems.append("not every text is translated:\n" + compare.stderr.strip())
    checked = subprocess.run(["msgfmt", "--check", "-o", os.devnull, po], capture_output=True, text=True)
    if checked.returncode != 0:
        problems.append("msgfmt --check: " + checked.stderr.strip())
    return problems


# Each spoils the first translated entry after the header.
def entry(text):
    match = re.search(r'\n\nmsgid "(?:[^"\\]|\\.)+"(?:\n"(?:[^"\\]|\\.)*")*\nmsgstr "(?:[^"\\]|\\.)+"', text)
    if not match:
        raise SystemExit("no translated entry to spoil")
    return match.start() + 2, match.end()


def emptied(text):
    start, end = entry(text)
    block = re.sub(r'msgstr ".*"$', 'msgstr ""', text[start:end], flags=re.S)
    return text[:start] + block + text[end:]


def fuzzy(text):
    start, _ = entry(text)
    return text[:start] + "#, fuzzy\n" + text[start:]


def obsolete(text):
    start, end = entry(text)
    block = "\n".join("#~ " + line for line in text[start:end].split("\n"))
    return text[:start] + block + text[end:]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--faults", action="store_true")
    parser.add_argument("--sources", nargs="+", required=True)
    parser.add_argument("--po", nargs="+", required=True)
    args = parser.parse_args()
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        for po in args.po:
            name = os.path.basename(po)
            if not args.faults:
                problems = check(po, args.sources, folder)
                for problem in problems:
                    print(f"{name}: {problem}")
                print(f"{name}: {'incomplete' if problems else 'complete'}")
                failed = failed or bool(problems)
                continue
            original = open(po, encoding="utf-8").read()
            for spoil in (emptied, fuzzy, obsolete):
                copy = os.path.join(folder, spoil.__name__ + "-" + name)
                with open(copy, "w", encoding="utf-8") as out:
                    out.write(spoil(original))
                if check(copy, args.sources, folder):
                    print(f"{name} {spoil.__name__}: reported")
                else:
                    print(f"{name} {spoil.__name__}: the check did not notice")
                    failed = True
            if check(po, args.sources, folder):
                print(f"{name}: the shipped file fails the check")
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
