#!/usr/bin/env python3
"""Checks that every shipped translation of the desktop app is complete.

For each Qt Linguist file given it fails when
  - a message is unfinished or has no translation;
  - a message the sources use is not in the file at all (lupdate was not
    run after a text changed), or is kept there as obsolete or vanished;
  - a translation drops or adds a numbered argument (%1, %2, ...) or a
    mnemonic (&) of its source text;
  - lupdate cannot tell a text's context (a tr() outside a class it knows);
  - a source file marks a text for translation but lupdate is not given it
    (with --tree: the folders searched for such files).
Messages the sources no longer use are only reported.

Usage: check_ts.py --lupdate LUPDATE --sources LISTFILE [--include DIR]... [--tree DIR]... TS...
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

FINISHED, UNFINISHED, GONE = "finished", "unfinished", "gone"


def read_ts(path):
    """{(context, source, disambiguation): (state, [translations])} and the file's language."""
    root = ET.parse(path).getroot()
    messages = {}
    for context in root.iter("context"):
        name = context.findtext("name", "")
        for message in context.iter("message"):
            key = (name, message.findtext("source", ""), message.findtext("comment", ""))
            translation = message.find("translation")
            kind = translation.get("type", "") if translation is not None else "unfinished"
            forms = [f.text or "" for f in translation.iter("numerusform")] if translation is not None else []
            if not forms and translation is not None:
                forms = [translation.text or ""]
            if kind in ("obsolete", "vanished"):
                state = GONE
            elif kind == "unfinished" or not any(forms):
                state = UNFINISHED
            else:
                state = FINISHED
            messages[key] = (state, forms)
    return messages, root.get("language", "")


def arguments(text):
    return sorted(set(re.findall(r"%L?(\d+)", text)))


def mnemonics(text):
    return len(re.findall(r"&(?!&)(?=\S)", text.replace("&&", "")))


def describe(key):
    context, source, disambiguation = key
    where = f"{context}: {source!r}"
    return f"{where} ({disambiguation})" if disambiguation else where


def check(ts, lupdate, sources, includes):
    problems, notes = [], []
    committed, language = read_ts(ts)
    stem = os.path.splitext(os.path.basename(ts))[0]
    if not language or not stem.endswith("_" + language):
        problems.append(f"the file's language {language!r} is not the one its name gives")

    for key, (state, forms) in committed.items():
        if state == UNFINISHED:
            problems.append(f"unfinished: {describe(key)}")
        elif state == FINISHED:
            for form in forms:
                if arguments(form) != arguments(key[1]):
                    problems.append(f"arguments {arguments(key[1])} became {arguments(form)}: {describe(key)}")
                if mnemonics(form) != mnemonics(key[1]):
                    problems.append(f"mnemonic lost or added ({form!r}): {describe(key)}")

    # What the sources use now: lupdate run into a copy of the file.
    with tempfile.TemporaryDirectory() as folder:
        fresh_path = os.path.join(folder, os.path.basename(ts))
        shutil.copyfile(ts, fresh_path)
        command = [lupdate, "-locations", "none"] + [f"-I{d}" for d in includes]
        command += [f"@{sources}", "-ts", fresh_path]
        run = subprocess.run(command, capture_output=True, text=True)
        if run.returncode != 0:
            problems.append(f"lupdate failed ({run.returncode}): {run.stderr.strip()}")
            return problems, notes
        for line in (run.stdout + run.stderr).splitlines():
            if re.search(r"\.(cpp|h):\d+:", line):
                problems.append(f"lupdate: {line.strip()}")
        fresh, _ = read_ts(fresh_path)

    for key, (state, _) in fresh.items():
        before = committed.get(key)
        if state == GONE:
            if before and before[0] != GONE:
                notes.append(f"no longer used: {describe(key)}")
            continue
        if before is None:
            problems.append(f"used by the sources but not in the file: {describe(key)}")
        elif before[0] == GONE:
            problems.append(f"obsolete but used by the sources: {describe(key)}")
    return problems, notes


TRANSLATED = re.compile(r"\btr\(|QT_TRANSLATE_NOOP|QCoreApplication::translate\(")


def unlisted_sources(trees, sources):
    """Files under the trees that mark texts for translation but are not read by lupdate."""
    listed = {os.path.realpath(line.strip()) for line in open(sources, encoding="utf-8") if line.strip()}
    missing = []
    for tree in trees:
        for folder, _, files in os.walk(tree):
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.realpath(os.path.join(folder, name))
                if path in listed:
                    continue
                with open(path, encoding="utf-8", errors="replace") as source:
                    if TRANSLATED.search(source.read()):
                        missing.append(path)
    return sorted(missing)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lupdate", required=True)
    parser.add_argument("--sources", required=True, help="a file listing the translated sources, one a line")
    parser.add_argument("--include", action="append", default=[])
    parser.add_argument("--tree", action="append", default=[], help="a folder of sources lupdate must read")
    parser.add_argument("ts", nargs="+")
    args = parser.parse_args()
    failed = False
    for path in unlisted_sources(args.tree, args.sources):
        print(f"{path}: marks texts for translation, but the translations are not made from it")
        failed = True
    for ts in args.ts:
        problems, notes = check(ts, args.lupdate, args.sources, args.include)
        name = os.path.basename(ts)
        for note in notes:
            print(f"{name}: note: {note}")
        for problem in problems:
            print(f"{name}: {problem}")
        if problems:
            failed = True
            print(f"{name}: {len(problems)} problem(s); run 'cmake --build build --target update_translations' "
                  "and finish the translation in Qt Linguist")
        else:
            print(f"{name}: complete")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
