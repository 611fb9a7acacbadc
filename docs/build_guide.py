#!/usr/bin/env python3
"""Builds the Vexlo user guide from Markdown into two HTML files.

    build_guide.py GUIDE.md --screen OUT.html --print OUT.html
                   --version 0.1.0 --homepage https://...

The screen version ("Help Contents...") has the contents in a side column
beside the text; the printable version ("Vexlo Manual...") is one column
with print styles: A4 pages, each chapter on a new page, no links to
follow. Both are single self-contained files that load nothing from the
network. "@VERSION@" and "@HOMEPAGE@" in the text are replaced.

Needs Python 3 with the markdown package (Debian: python3-markdown).
"""

import argparse
import html
import sys

import markdown

COMMON_CSS = """
:root { --ink: #1d1f23; --muted: #5a5f69; --rule: #d5d8de; --code: #f3f4f6;
        --accent: #a86d12; --blue: #2f6fbf; }
* { box-sizing: border-box; }
body { color: var(--ink); font-family: "DejaVu Sans", "Noto Sans", "Liberation Sans", sans-serif;
       line-height: 1.5; margin: 0; }
h1, h2, h3, h4 { line-height: 1.25; }
h1 { font-size: 2em; margin: 0 0 .2em; }
h2 { border-bottom: 2px solid var(--accent); padding-bottom: .2em; margin-top: 2em; }
h3 { margin-top: 1.6em; }
a { color: var(--blue); }
code, pre, kbd { font-family: "DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono", monospace; }
code { background: var(--code); border-radius: 3px; padding: 0 .2em; font-size: .92em; }
pre { background: var(--code); border-left: 3px solid var(--accent); padding: .6em .9em;
      overflow-x: auto; font-size: .9em; line-height: 1.35; }
pre code { background: none; padding: 0; }
kbd { border: 1px solid #b7bac2; border-bottom-width: 2px; border-radius: 4px; background: #fafafa;
      padding: 0 .35em; font-size: .88em; white-space: nowrap; }
table { border-collapse: collapse; margin: 1em 0; font-size: .93em; }
th, td { border: 1px solid var(--rule); padding: .3em .55em; vertical-align: top; text-align: left; }
th { background: #eceef2; }
tr:nth-child(even) td { background: #fafbfc; }
img { max-width: 100%; }
.subtitle { color: var(--muted); margin: 0 0 1.5em; }
blockquote { margin: 1em 0; padding: .4em 1em; border-left: 4px solid var(--blue); background: #eef4fb; }
blockquote p { margin: .3em 0; }
"""

SCREEN_CSS = """
body { display: grid; grid-template-columns: 17rem minmax(0, 1fr); }
nav { position: sticky; top: 0; height: 100vh; overflow-y: auto; background: #23252b; color: #dfe2e8;
      padding: 1.2em 1em; font-size: .9em; }
nav .brand { font-weight: bold; font-size: 1.15em; color: #f0c36a; margin-bottom: .8em; }
nav ul { list-style: none; padding-left: .9em; margin: .2em 0; }
nav > .toc > ul { padding-left: 0; }
nav a { color: #dfe2e8; text-decoration: none; }
nav a:hover { color: #f0c36a; text-decoration: underline; }
main { max-width: 58rem; padding: 2em 3em 4em; }
@media (max-width: 50rem) { body { display: block; } nav { position: static; height: auto; } }
@media print { nav { display: none; } body { display: block; } }
"""

PRINT_CSS = """
main { max-width: 46rem; margin: 0 auto; padding: 2em 1.5em; }
.toc { columns: 2; font-size: .92em; }
.toc ul { list-style: none; padding-left: 1em; margin: 0; }
.toc > ul { padding-left: 0; }
.print-hint { color: var(--muted); font-size: .9em; }
@page { size: A4; margin: 18mm 16mm 20mm; }
@media print {
  body { font-size: 10pt; }
  .print-hint { display: none; }
  h2, .contents { break-before: page; }
  h2, h3, h4 { break-after: avoid; }
  pre, table, blockquote, img { break-inside: avoid; }
  a { color: inherit; text-decoration: none; }
  pre { white-space: pre-wrap; }
  tr:nth-child(even) td { background: none; }
}
"""


def convert(text):
    md = markdown.Markdown(
        extensions=["tables", "fenced_code", "toc", "attr_list", "sane_lists"],
        extension_configs={"toc": {"toc_depth": "2-3", "permalink": False}},
    )
    body = md.convert(text)
    return body, md.toc


def page(title, css, body):
    return (
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        f"<title>{html.escape(title)}</title>\n<style>{COMMON_CSS}{css}</style>\n</head>\n"
        f"<body>\n{body}\n</body>\n</html>\n"
    )


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("guide")
    parser.add_argument("--screen", required=True)
    parser.add_argument("--print", dest="printable", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--homepage", required=True)
    args = parser.parse_args()

    with open(args.guide, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@VERSION@", args.version).replace("@HOMEPAGE@", args.homepage)
    body, toc = convert(text)
    title = f"Vexlo {args.version} User Guide"
    heading = (f"<h1>Vexlo User Guide</h1>\n<p class=\"subtitle\">Version {html.escape(args.version)} · "
               f"<a href=\"{html.escape(args.homepage)}\">{html.escape(args.homepage)}</a></p>\n")

    screen = (f"<nav><div class=\"brand\">Vexlo {html.escape(args.version)}</div>{toc}</nav>\n"
              f"<main>\n{heading}{body}</main>")
    # Printed: the title page (picture and introduction), the contents on a
    # page of their own, then the chapters.
    first_chapter = body.find("<h2")
    intro, chapters = (body[:first_chapter], body[first_chapter:]) if first_chapter >= 0 else (body, "")
    printable = (f"<main>\n{heading}<p class=\"print-hint\">This is the printable form of the guide: "
                 f"print it with your browser (Ctrl+P).</p>\n{intro}"
                 f"<section class=\"contents\"><h3>Contents</h3>\n{toc}</section>\n{chapters}</main>")

    for path, content in ((args.screen, page(title, SCREEN_CSS, screen)),
                          (args.printable, page(title + " (printable)", PRINT_CSS, printable))):
        with open(path, "w", encoding="utf-8") as f:
            f.write(content)
    return 0


if __name__ == "__main__":
    sys.exit(main())
