#!/usr/bin/env python3
"""Makes the word sets that measure lexora's suggestions.

  make_suggestion_sets.py TOP1000 HEADWORDS OUTDIR

TOP1000 is docs/default-dictionary/top1000.txt (the most used English
words, most used first, "word<TAB>count" a line, "#" comments); HEADWORDS
lists the dictionary's head words, one a line. Writes to OUTDIR:
  absent.txt            the words of TOP1000 that the dictionary does not
                        hold, in their order
  misspellings-1000.txt 1,000 one-edit misspellings of the words of TOP1000
                        that the dictionary holds, one
                        "misspelling<TAB>intended" a line: a letter dropped,
                        added, changed, or two neighbours swapped, chosen
                        with a fixed seed; none of them is a stored head
                        word
The output depends only on the inputs.
"""
import random
import sys


def main():
    top_path, headwords_path, outdir = sys.argv[1:4]
    heads = set()
    with open(headwords_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            heads.add(line.rstrip("\n"))
    top = []
    with open(top_path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            top.append(line.split("\t", 1)[0].strip())
    ranked = [w for w in top if w in heads]
    with open(f"{outdir}/absent.txt", "w") as f:
        f.write("".join(w + "\n" for w in top if w not in heads))

    rng = random.Random(20261214)
    letters = "abcdefghijklmnopqrstuvwxyz"
    out = []
    seen = set()
    while len(out) < 1000:
        w = rng.choice(ranked)
        op = rng.choice(["drop", "add", "change", "swap"])
        i = rng.randrange(len(w))
        if op == "drop":
            m = w[:i] + w[i + 1:]
        elif op == "add":
            i = rng.randrange(len(w) + 1)
            m = w[:i] + rng.choice(letters) + w[i:]
        elif op == "change":
            m = w[:i] + rng.choice(letters.replace(w[i], "")) + w[i + 1:]
        else:
            if i + 1 >= len(w) or w[i] == w[i + 1]:
                continue
            m = w[:i] + w[i + 1] + w[i] + w[i + 2:]
        if m in heads or m in seen or not m:
            continue
        seen.add(m)
        out.append(f"{m}\t{w}\n")
    with open(f"{outdir}/misspellings-1000.txt", "w") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()
