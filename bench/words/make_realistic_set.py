#!/usr/bin/env python3
"""Makes the set of realistic misspellings that measures lexora's suggestions.

  make_realistic_set.py CODESPELL_DICTIONARY TOP1000 LEXORA DICT OUT

CODESPELL_DICTIONARY is codespell's list of common misspellings (Debian:
/usr/share/.../codespell_lib/data/dictionary.txt, "wrong->right" a line);
TOP1000 is docs/default-dictionary/top1000.txt; LEXORA and DICT are the
tool and the dictionary that tell which words are found. Writes OUT, one
"misspelling<TAB>intended" a line:
  - for each word of TOP1000 and its regular inflected forms (-s, -ed,
    -ing) that codespell lists misspellings of, one of those misspellings,
    chosen with a fixed seed, at most 260;
  - the phonetic respellings below (written for this set: spellings as
    words sound, thru, nite, enuf), which codespell does not list.
Only misspellings that lexora lookup does not find (not a head word, not
reduced to one by the suffix rules) are kept, and only intended words that
it answers (exactly, but for case, or by the suffix rules). The output
depends only on the inputs.
"""
import json
import random
import re
import subprocess
import sys

PHONETIC = """
nite night; tonite tonight; lite light; brite bright; thru through;
thot thought; enuf enough; fone phone; foto photo; fotograf photograph;
luv love; wuz was; sed said; becuz because; kwik quick; shud should;
wud would; nuthin nothing; sumthing something; skool school; fisiks physics;
elefant elephant; laff laugh; tuff tough; dawter daughter; nabor neighbor;
wat what; hav have; giv give; wun one; thay they; ther there; yoo you;
noe know; rong wrong; ritten written; lissen listen; offen often;
iland island; nok knock; nife knife; gost ghost; colum column;
autum autumn; dout doubt; sience science; sissors scissors; ansur answer;
werk work; wurd word; wurld world; lern learn; erly early; gard guard;
bild build; frend friend; bizness business; peeple people; wimmen women;
fysical physical; sycology psychology; nolledge knowledge; rythm rhythm;
langwidge language; tung tongue; muny money; hunny honey; strate straight;
wate weight; shure sure; cort court; gess guess; sertain certain;
reel real; speshal special; ofishal official; nashun nation;
edjucation education; laffing laughing; thurd third; wurse worse;
enybody anybody; meny many; eny any; sumwhere somewhere; kard card;
kase case; kollege college; kwestion question; kwiet quiet; nolege knowledge;
fisician physician; fenomenon phenomenon; filosofy philosophy;
"""


def found(lexora, dictionary, words):
    """The match lexora lookup --flag 2 gives each word."""
    out = subprocess.run([lexora, "lookup", "--json", "--flag", "2", "--dict",
                          dictionary], input="\n".join(words) + "\n",
                         capture_output=True, text=True).stdout
    return [json.loads(line)["match"] for line in out.splitlines()]


def main():
    codespell, top_path, lexora, dictionary, out_path = sys.argv[1:6]
    top = []
    with open(top_path, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("#") and line.strip():
                top.append(line.split("\t")[0].strip())
    wanted = []
    for w in top:
        for form in (w, w + "s", w + "ed", w + "ing"):
            if form not in wanted:
                wanted.append(form)
    listed = {}
    with open(codespell, encoding="utf-8") as f:
        for line in f:
            if "->" not in line:
                continue
            wrong, right = line.strip().split("->", 1)
            right = right.strip().rstrip(",")
            if "," in right or not re.fullmatch("[a-z]+", wrong) or \
                    not re.fullmatch("[a-z]+", right):
                continue
            listed.setdefault(right, []).append(wrong)
    rng = random.Random(24)
    pairs = []
    for right in wanted:
        if right in listed:
            pairs.append((rng.choice(sorted(listed[right])), right))
    for item in PHONETIC.replace("\n", " ").split(";"):
        if item.strip():
            wrong, right = item.split()
            pairs.append((wrong, right))
    typed = found(lexora, dictionary, [p[0] for p in pairs])
    meant = found(lexora, dictionary, [p[1] for p in pairs])
    kept = []
    for p, t, m in zip(pairs, typed, meant):
        if t in ("none", "nearest") and m in ("exact", "case", "inflected") \
                and p not in kept:
            kept.append(p)
    phonetic = [tuple(i.split()) for i in PHONETIC.replace("\n", " ").split(";")
                if i.strip()]
    codespell_kept = [p for p in kept if p not in phonetic]
    rest = [p for p in kept if p in phonetic]
    with open(out_path, "w", encoding="utf-8") as f:
        for wrong, right in codespell_kept[:260] + rest:
            f.write(f"{wrong}\t{right}\n")


if __name__ == "__main__":
    main()
