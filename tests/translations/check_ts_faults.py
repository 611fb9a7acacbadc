#!/usr/bin/env python3
"""The translation check finds what it is there to find: a copy of a shipped
translation is spoiled in one way at a time, and the check must fail on each
copy, naming the fault.

Usage: check_ts_faults.py CHECKER --lupdate LUPDATE --sources LISTFILE [--include DIR]... TS
"""
import os
import re
import subprocess
import sys
import tempfile


def first_message(text, pattern):
    """The span of the first <message> block whose text matches pattern."""
    for match in re.finditer(r"<message>.*?</message>", text, re.S):
        if re.search(pattern, match.group(0), re.S):
            return match.span()
    raise SystemExit(f"no message matches {pattern!r}")


def spoil_unfinished(text):
    start, end = first_message(text, r"<translation>")
    block = text[start:end].replace("<translation>", '<translation type="unfinished">', 1)
    return text[:start] + block + text[end:], "unfinished:"


def spoil_obsolete(text):
    start, end = first_message(text, r"<translation>")
    block = text[start:end].replace("<translation>", '<translation type="vanished">', 1)
    return text[:start] + block + text[end:], "obsolete but used by the sources:"


def spoil_missing(text):
    start, end = first_message(text, r"<translation>")
    return text[:start] + text[end:], "used by the sources but not in the file:"


def spoil_argument(text):
    start, end = first_message(text, r"<translation>[^<]*%1")
    block = re.sub(r"(<translation>[^<]*)%1", r"\1", text[start:end], count=1)
    return text[:start] + block + text[end:], "arguments"


def spoil_mnemonic(text):
    start, end = first_message(text, r"<translation>[^<]*&amp;")
    block = re.sub(r"(<translation>[^<]*)&amp;", r"\1", text[start:end], count=1)
    return text[:start] + block + text[end:], "mnemonic lost or added"


def main():
    checker, rest, ts = sys.argv[1], sys.argv[2:-1], sys.argv[-1]
    original = open(ts, encoding="utf-8").read()
    failures = 0
    for spoil in (spoil_unfinished, spoil_obsolete, spoil_missing, spoil_argument, spoil_mnemonic):
        spoilt, expected = spoil(original)
        with tempfile.TemporaryDirectory() as folder:
            copy = os.path.join(folder, os.path.basename(ts))
            with open(copy, "w", encoding="utf-8") as out:
                out.write(spoilt)
            run = subprocess.run([sys.executable, checker] + rest + [copy], capture_output=True, text=True)
        if run.returncode == 0 or expected not in run.stdout:
            failures += 1
            print(f"{spoil.__name__}: the check did not report {expected!r}:\n{run.stdout}{run.stderr}")
        else:
            print(f"{spoil.__name__}: reported")
    # A file outside what lupdate reads that marks a text for translation.
    with tempfile.TemporaryDirectory() as tree:
        with open(os.path.join(tree, "stray.cpp"), "w", encoding="utf-8") as out:
            out.write('QString Stray() { return QCoreApplication::translate("Stray", "Lost"); }\n')
        run = subprocess.run([sys.executable, checker] + rest + ["--tree", tree, ts], capture_output=True, text=True)
    if run.returncode == 0 or "marks texts for translation" not in run.stdout:
        failures += 1
        print(f"stray source: the check did not report it:\n{run.stdout}{run.stderr}")
    else:
        print("stray source: reported")
    # And the untouched file passes.
    run = subprocess.run([sys.executable, checker] + rest + [ts], capture_output=True, text=True)
    if run.returncode != 0:
        failures += 1
        print(f"the shipped file fails the check:\n{run.stdout}{run.stderr}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
