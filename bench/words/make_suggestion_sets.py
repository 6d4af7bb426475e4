#!/usr/bin/env python3
"""Makes the word sets that measure lexora's suggestions.

  make_suggestion_sets.py CNTLIST HEADWORDS OUTDIR

CNTLIST is WordNet's cntlist.rev (sense key, sense number, tag count);
HEADWORDS lists the dictionary's head words, one a line (lexora dump's
head-word lines, or any list). Writes to OUTDIR:
  common-1000.txt       the 1,000 lemmas of one lower-case word with the
                        highest summed tag counts that the dictionary holds,
                        most used first
  misspellings-1000.txt 1,000 one-edit misspellings of those words, one
                        "misspelling<TAB>intended" a line: a letter dropped,
                        added, changed, or two neighbours swapped, chosen
                        with a fixed seed; none of them is a stored head
                        word
The output depends only on the inputs.
"""
import random
import re
import sys
from collections import defaultdict


def main():
    cntlist, headwords_path, outdir = sys.argv[1:4]
    heads = set()
    with open(headwords_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            heads.add(line.rstrip("\n"))
    counts = defaultdict(int)
    with open(cntlist, encoding="ascii", errors="replace") as f:
        for line in f:
            key, _, count = line.split()
            lemma = key.split("%", 1)[0]
            if re.fullmatch(r"[a-z]{2,}", lemma):
                counts[lemma] += int(count)
    ranked = sorted((w for w in counts if w in heads),
                    key=lambda w: (-counts[w], w))[:1000]
    with open(f"{outdir}/common-1000.txt", "w") as f:
        f.write("".join(w + "\n" for w in ranked))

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
