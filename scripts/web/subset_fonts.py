#!/usr/bin/python3
# Cuts the UI fonts down to the characters the game can draw, for the browser build's first visit:
#   subset_fonts.py --out DIR --texts PATH... --code PATH... -- FONT...
# --texts: the language tables, layouts and other shipped texts (files or folders); every character in
# them must be in each subset, or the script fails naming it. --code: source folders whose string
# literals the game draws too (the rank arrows); their characters are kept where the font has them.
# Printable ASCII is always kept: numbers, coupon codes and other text typed or formatted at run time.
# Each FONT is written to DIR under its own name, subset with Debian's pyftsubset.
import argparse
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

TEXT_SUFFIXES = (".csv", ".json", ".txt")
CODE_SUFFIXES = (".cpp", ".h")


def files_under(paths, suffixes):
    for path in paths:
        if os.path.isdir(path):
            for folder, _, names in sorted(os.walk(path)):
                for name in sorted(names):
                    if name.endswith(suffixes):
                        yield os.path.join(folder, name)
        else:
            yield path


def characters(paths, suffixes):
    found = {}
    for path in files_under(paths, suffixes):
        with open(path, encoding="utf-8") as f:
            for ch in f.read():
                if ch.isprintable() and ch not in found:
                    found[ch] = path
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--texts", nargs="+", required=True)
    parser.add_argument("--code", nargs="*", default=[])
    parser.add_argument("fonts", nargs="+")
    args = parser.parse_args()

    texts = characters(args.texts, TEXT_SUFFIXES)
    code = characters(args.code, CODE_SUFFIXES)
    ascii_chars = {chr(c) for c in range(0x20, 0x7F)}
    os.makedirs(args.out, exist_ok=True)
    failed = False
    for font in args.fonts:
        full = set(TTFont(font, lazy=True).getBestCmap())
        keep = ascii_chars | set(texts) | {ch for ch in code if ord(ch) in full}
        out = os.path.join(args.out, os.path.basename(font))
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt") as listing:
            listing.write("".join(sorted(keep)))
            listing.flush()
            # Every layout feature and the hinting stay: the subset draws as the full font does. The
            # tables dropped are the hinting tool's sources, which no renderer reads.
            subprocess.run(["pyftsubset", font, "--text-file=" + listing.name, "--output-file=" + out,
                            "--layout-features=*", "--notdef-outline",
                            "--drop-tables+=TSI0,TSI1,TSI2,TSI3,TSI5"], check=True)
        cmap = set(TTFont(out, lazy=True).getBestCmap())
        for ch in sorted(set(texts) | ascii_chars):
            if ord(ch) not in cmap:
                where = texts.get(ch, "printable ASCII")
                print("subset_fonts: %s has no glyph for %r (U+%04X, from %s)" % (out, ch, ord(ch), where),
                      file=sys.stderr)
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
