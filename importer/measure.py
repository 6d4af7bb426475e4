#!/usr/bin/env python3
"""Measures how the default dictionary answers everyday look-ups.

  measure.py sets [--wordnet DIR] [--cmu LEXICON] [-o DIR]
      writes the measurement sets (derived from the WordNet and CMU data):
        top1000.txt    the 1,000 most used English words, ranked by how often
                       they occur in WordNet's example sentences ("word count")
        irregular.tsv  the irregular forms of WordNet's exception lists
                       ("form base pos")
        regular.tsv    regular inflections of the 2,000 most used one-word
                       lemmas (by WordNet's sense counts) that the CMU
                       pronouncing dictionary knows as words ("form base pos
                       kind"), spelled by the rules WordNet's morphology
                       undoes (+s, +es, -y/-ies, +ed, +d, +ing, -e/+ing, +er,
                       +est); forms of the exception lists, and the regular
                       spelling of a kind of form they give, left out
  measure.py figures [--lexora PATH] [--dict FILE] [--sets DIR]
                     [--wordnet DIR] [--cmu LEXICON]
      looks every word of the sets up with `lexora lookup --json` (flags 0
      and 2) and prints each figure of docs/default-dictionary.md.

The sets live in docs/default-dictionary/. Only Python's standard library
is used.
"""
import argparse
import collections
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
POS = ["noun", "verb", "adj", "adv"]
POS_TAG = {"noun": "n", "verb": "v", "adj": "j"}
ABBREVIATION = {"noun": "n.", "verb": "v.", "adj": "adj.", "adv": "adv."}


# --- WordNet ---------------------------------------------------------------

def parse_gloss(gloss):
    """The definition of a gloss as the importer shows it: a quoted text
    that opens a part of the gloss is an example (with the source after it,
    "..." - Melville); one inside the definition stays; `x' becomes 'x'."""
    after_example = [-1]

    def blanks_before(k):
        while k > 0 and gloss[k - 1] in " \t":
            k -= 1
        return k

    def starts_part(at):
        k = blanks_before(at)
        if k == 0 or gloss[k - 1] == ";":
            return True
        return gloss[k - 1] == "," and blanks_before(k - 1) == after_example[0]
    definition, i, n = "", 0, len(gloss)
    while i < n:
        if gloss[i] == '"' and starts_part(i):
            close = gloss.find('"', i + 1)
            close = n if close < 0 else close
            i = close + 1
            after_example[0] = i
            k = i
            while k < n and gloss[k] == " ":
                k += 1
            if k < n and gloss[k] == "-":
                end = gloss.find(";", k)
                end = n if end < 0 else end
                credit = gloss[k + 1:end].strip()
                if credit and '"' not in credit:
                    i = end
                    after_example[0] = -1
            continue
        nxt = i
        while True:
            nxt = gloss.find('"', nxt)
            if nxt < 0:
                nxt = n
            if nxt == n or starts_part(nxt):
                break
            nxt += 1
        definition += gloss[i:nxt]
        i = nxt
    parts = [p.strip() for p in definition.split(";")]
    text = ", ".join(p for p in parts if p.strip(", ")).replace("`", "'")
    return "".join(" " if ord(c) < 32 else c for c in text).replace(";", ",")


# lemma -> {pos: [whether the synset writes the lemma in lower case]},
# filled by load_wordnet.
LOWER_CASE = collections.defaultdict(dict)
# lemma -> how its first synset writes it.
WRITTEN = {}


def load_wordnet(directory):
    """lemma -> {pos: [definitions in index order]}, tag counts, exceptions."""
    senses = collections.defaultdict(dict)
    for pos in POS:
        glosses, written = {}, {}
        with open(os.path.join(directory, "data." + pos), encoding="latin-1") as f:
            for line in f:
                if not line[:1].isdigit():
                    continue
                head, _, gloss = line.partition(" | ")
                fields = head.split()
                glosses[fields[0]] = parse_gloss(gloss.strip())
                words = fields[4:4 + 2 * int(fields[3], 16):2]
                written[fields[0]] = {re.sub(r"\(.*\)$", "", w) for w in words}
        with open(os.path.join(directory, "index." + pos), encoding="latin-1") as f:
            for line in f:
                if line.startswith(" "):
                    continue
                fields = line.split()
                count, pointers = int(fields[2]), int(fields[3])
                offsets = fields[6 + pointers:6 + pointers + count]
                senses[fields[0]][pos] = [glosses[o] for o in offsets if o in glosses]
                LOWER_CASE[fields[0]][pos] = [fields[0] in written[o]
                                              for o in offsets if o in glosses]
                for o in offsets:
                    for w in sorted(written.get(o, ())):
                        if w.lower() == fields[0]:
                            WRITTEN.setdefault(fields[0], w.replace("_", " "))
    counts = collections.defaultdict(lambda: collections.Counter())
    kind = {"1": "noun", "2": "verb", "3": "adj", "4": "adv", "5": "adj"}
    with open(os.path.join(directory, "cntlist.rev"), encoding="latin-1") as f:
        for line in f:
            key, _, rest = line.partition("%")
            fields = line.split()
            if not rest or len(fields) < 3:
                continue
            counts[key][kind.get(rest[0], "adj")] += int(fields[-1])
    exceptions = []
    for pos in POS:
        with open(os.path.join(directory, pos + ".exc"), encoding="latin-1") as f:
            for line in f:
                fields = line.split()
                if len(fields) >= 2:
                    exceptions.append((fields[0], fields[1:], pos))
    return senses, counts, exceptions


def form_senses(base, pos, form, senses):
    """The senses of base that a form of pos reads: those written in the
    case of the form where the base has any (doe, not DOE)."""
    key = base.replace(" ", "_").lower()
    group = senses.get(key, {}).get(pos) or []
    lower = LOWER_CASE.get(key, {}).get(pos) or []
    if form == form.lower() and any(lower):
        group = [d for d, low in zip(group, lower) if low]
    return group


def load_core(path):
    """head word -> its senses in order, from the core English source."""
    core, head = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#") or line.startswith("%"):
                continue
            if not line[0].isspace():
                head = line
                core[head] = []
            elif re.match(r"\s+[a-z]+\. ", line):
                core[head].append(line.strip().split(" ", 1)[1])
    return core


CORE = os.path.join(ROOT, "data", "core-english.src")


def pos_order(lemma, senses, counts):
    """The parts of speech of a lemma in the order its entry shows them."""
    have = [p for p in POS if senses.get(lemma, {}).get(p)]
    return sorted(have, key=lambda p: -counts[lemma][p])


def first_senses(lemma, senses, counts, n):
    out = []
    for p in pos_order(lemma, senses, counts):
        out += senses[lemma][p]
    return out[:n]


def load_cmu(path):
    """word -> {tag: notation} in the dictionary's ASCII notation."""
    table = {"aa": "A", "ae": "&", "ah": "V", "ao": "O", "aw": "aU", "ax": "@",
             "ay": "aI", "eh": "E", "ey": "eI", "ih": "I", "iy": "i",
             "ow": "oU", "oy": "OI", "uh": "U", "uw": "u", "ch": "tS",
             "dh": "D", "hh": "h", "jh": "dZ", "ng": "N", "sh": "S",
             "th": "T", "y": "j", "zh": "Z"}
    words = collections.defaultdict(dict)
    line_re = re.compile(r'^\("([^"]*)" (\S*) ?\((.*)\)\)\s*$')
    with open(path, encoding="latin-1") as f:
        for line in f:
            m = line_re.match(line)
            if not m:
                continue
            word, tag, body = m.group(1).lower(), m.group(2) or "nil", m.group(3)
            notation, stressed = "", False
            for phones, stress in re.findall(r"\(\(([a-z ]+)\) ([01])\)", body):
                if stress == "1":
                    notation += "," if stressed else "'"
                    stressed = True
                for ph in phones.split():
                    if ph == "er":
                        notation += "3r" if stress == "1" else "@r"
                    else:
                        notation += table.get(ph, ph)
            words[word].setdefault(tag, notation)
    return words


# --- The sets --------------------------------------------------------------

def regular_forms(word, pos):
    """(form, kind) as WordNet's morphology derives them."""
    out = []
    es = word.endswith(("s", "x", "z", "ch", "sh"))
    cy = len(word) > 1 and word[-1] == "y" and word[-2] not in "aeiou"
    s_form = word + "es" if es else (word[:-1] + "ies" if cy else word + "s")
    if pos == "noun":
        out.append((word[:-3] + "men" if word.endswith("man") else s_form, "plural"))
    elif pos == "verb":
        co = len(word) > 1 and word[-1] == "o" and word[-2] not in "aeiou"
        out.append((word + "es" if co else s_form, "third person"))
        if not cy:
            out.append((word + "d" if word.endswith("e") else word + "ed", "past"))
        if word.endswith("e") and not word.endswith(("ee", "ye", "oe", "ie")):
            out.append((word[:-1] + "ing", "present participle"))
        elif not word.endswith("ie"):
            out.append((word + "ing", "present participle"))
    elif pos == "adj" and not cy:
        e = word.endswith("e")
        out.append((word + ("r" if e else "er"), "comparative"))
        out.append((word + ("st" if e else "est"), "superlative"))
    return out


def make_sets(args):
    senses, counts, exceptions = load_wordnet(args.wordnet)
    cmu = load_cmu(args.cmu)
    os.makedirs(args.o, exist_ok=True)
    # The most used words: their occurrences in the example sentences.
    tokens = collections.Counter()
    for pos in POS:
        with open(os.path.join(args.wordnet, "data." + pos), encoding="latin-1") as f:
            for line in f:
                if not line[:1].isdigit():
                    continue
                for example in re.findall(r'"([^"]*)"', line.partition(" | ")[2]):
                    for w in re.findall(r"[A-Za-z]+(?:'[A-Za-z]+)?", example):
                        if "'" not in w:
                            tokens[w.lower()] += 1
    top = sorted(tokens.items(), key=lambda kv: (-kv[1], kv[0]))[:1000]
    with open(os.path.join(args.o, "top1000.txt"), "w") as f:
        f.write("# word, occurrences in WordNet 3.0's example sentences\n")
        for w, n in top:
            f.write(f"{w}\t{n}\n")
    with open(os.path.join(args.o, "irregular.tsv"), "w") as f:
        f.write("# form, base word, part of speech: WordNet 3.0's exception lists\n")
        for form, bases, pos in sorted(set((a, tuple(b), c) for a, b, c in exceptions)):
            for base in bases:
                if base != form:
                    f.write(f"{form}\t{base}\t{pos}\n")
    irregular = {form for form, _, _ in exceptions}

    def kind_of(form, pos):
        verb = form.split("_")[0]
        if pos == "noun":
            return "plural"
        if pos in ("adj", "adv"):
            return "superlative" if form.endswith("st") else "comparative"
        if verb.endswith("ing"):
            return "present participle"
        if verb in ("is", "has", "does") or (
                len(verb) > 2 and verb.endswith("s") and not verb.endswith(("ss", "us"))):
            return "third person"
        return "past"
    # The kinds of form the exception lists give for a base word: their
    # regular spelling is no form.
    irregular_kinds = {(b, pos, kind_of(form, pos)) for form, bs, pos in exceptions for b in bs}
    used = sorted((lemma for lemma in senses
                   if re.fullmatch(r"[a-z]+", lemma) and sum(counts[lemma].values()) > 0),
                  key=lambda l: (-sum(counts[l].values()), l))[:2000]
    rows = set()
    for lemma in used:
        for pos in senses[lemma]:
            for form, kind in regular_forms(lemma, pos):
                if form in irregular or form not in cmu or form == lemma:
                    continue
                if (lemma, pos, kind) in irregular_kinds:
                    continue
                rows.add((form, lemma, pos, kind))
    with open(os.path.join(args.o, "regular.tsv"), "w") as f:
        f.write("# form, base word, part of speech, kind: regular inflections of the\n"
                "# 2,000 most used one-word lemmas that the CMU dictionary knows\n")
        for row in sorted(rows):
            f.write("\t".join(row) + "\n")
    print(f"{len(top)} words, {sum(1 for _ in open(os.path.join(args.o, 'irregular.tsv'))) - 1} "
          f"irregular and {len(rows)} regular forms written to {args.o}")


def read_set(path):
    with open(path) as f:
        return [line.rstrip("\n").split("\t") for line in f if not line.startswith("#")]


# --- Looking up ------------------------------------------------------------

def look_up(args, words, flag):
    """word -> the answer of `lexora lookup --json`."""
    words = sorted(set(words))
    cmd = [args.lexora, "lookup", "--json", "--flag", str(flag)]
    if args.dict:
        cmd += ["--dict", args.dict]
    run = subprocess.run(cmd, input="\n".join(words) + "\n", capture_output=True,
                         text=True, encoding="utf-8")
    if run.returncode not in (0, 1):
        sys.exit(f"measure: {' '.join(cmd)} failed: {run.stderr}")
    answers = [json.loads(line) for line in run.stdout.splitlines()]
    return {w: a for w, a in zip(words, answers)}


def segments(explain):
    return [s for s in explain.split(";") if s]


def empty_segment(explain):
    """A sense group that shows nothing but its abbreviation (and "...")."""
    for seg in segments(explain):
        body = re.sub(r"^(n|v|adj|adv)\.", "", seg)
        if body.replace("...", "").strip() == "":
            return True
    return False


def shows_sense(answer, definition):
    """The sense begins in the explanation and, where it is cut there, goes
    on in the extended text."""
    explain, extended = answer["explain"], answer["extended"]
    if definition in explain:
        return True
    begin = definition[:8]
    return begin in explain and definition in extended


def names_base(answer, base):
    title = answer["title"].lower()
    return title == base.lower() or re.search(
        r"\bof " + re.escape(base) + r"(:|;|$| or |\.\.\.| \.\.\.)",
        answer["explain"], re.IGNORECASE) is not None or re.search(
        r'\bof "' + re.escape(base) + '"', answer["explain"], re.IGNORECASE) is not None


def figures(args):
    senses, counts, exceptions = load_wordnet(args.wordnet)
    cmu = load_cmu(args.cmu)
    sets = args.sets
    top = [row[0] for row in read_set(os.path.join(sets, "top1000.txt"))]
    irregular = read_set(os.path.join(sets, "irregular.tsv"))
    regular = read_set(os.path.join(sets, "regular.tsv"))
    lemmas = {l.replace("_", " ").lower() for l in senses}

    words = set(top) | {r[0].replace("_", " ") for r in irregular} | {r[0] for r in regular}
    a0 = look_up(args, words, 0)
    a2 = look_up(args, words, 2)
    print(f"dictionary: {args.dict or 'default'}")

    def base_first_sense(base, pos, form):
        return form_senses(base, pos, form, senses)[0]

    core = load_core(CORE)

    def form_right(form, base, pos):
        definition = base_first_sense(base, pos, form)
        if form in core:
            # An everyday word of the core source says in its own words
            # what it is a form of.
            definition = None
        elif base in core:
            # A form of an everyday word reads its own senses, which come
            # before WordNet's.
            definition = None
        for answers in (a0, a2):
            a = answers[form]
            if not a["found"] or not names_base(a, base):
                return False
            if definition and not shows_sense(a, definition):
                return False
        return True

    def named(form, base):
        return all(a[form]["found"] and names_base(a[form], base) for a in (a0, a2))

    # Irregular forms whose base word WordNet holds, with senses of the
    # form's part of speech.
    held = [r for r in irregular if r[1].replace("_", " ").lower() in lemmas
            and form_senses(r[1], r[2], r[0], senses)]
    forms = [(r[0].replace("_", " "), r[1].replace("_", " "), r[2]) for r in held]
    print(f"irregular forms naming their base word (flags 0 and 2): "
          f"{sum(1 for f in forms if named(f[0], f[1]))} of {len(forms)}")
    right = [f for f in forms if form_right(*f)]
    print(f"irregular forms right (flags 0 and 2): {len(right)} of {len(forms)}"
          f" ({100.0 * len(right) / len(forms):.1f}%)")
    wrong = [f for f in forms if f not in right]
    if args.verbose:
        for f in wrong[:40]:
            print("   ", f, a0[f[0]]["title"], "|", a0[f[0]]["explain"][:100])
    missing = [r for r in irregular if r[1].replace("_", " ").lower() not in lemmas]
    dead = [r for r in missing if a2[r[0].replace("_", " ")]["found"]
            and re.search(r"\bof " + re.escape(r[1].replace("_", " ")) + r"\b",
                          a2[r[0].replace("_", " ")]["explain"])]
    print(f"irregular forms whose base word is missing: {len(missing)};"
          f" answered with a dead end: {len(dead)}")

    # A regular comparative of a word that is a noun or a verb itself
    # (liver, matter) is no reading the dictionary gives.
    forms = [(r[0], r[1], r[2]) for r in regular
             if not (r[2] == "adj" and (senses.get(r[0], {}).get("noun") or
                                        senses.get(r[0], {}).get("verb")))]
    print(f"regular comparatives and superlatives that are nouns or verbs themselves,"
          f" left out: {len(regular) - len(forms)}")
    print(f"regular inflections naming their base word (flags 0 and 2): "
          f"{sum(1 for f in forms if named(f[0], f[1]))} of {len(forms)}")
    right = [f for f in forms if form_right(*f)]
    print(f"regular inflections right (flags 0 and 2): {len(right)} of {len(forms)}"
          f" ({100.0 * len(right) / len(forms):.1f}%)")
    if args.verbose:
        for f in [f for f in forms if f not in right][:40]:
            print("   ", f, a0[f[0]]["title"], "|", a0[f[0]]["explain"][:100])

    # The most used words.
    held = [w for w in top if w in senses]
    phonetic = [w for w in held if a2[w]["found"] and a2[w]["phonetic"]]
    # An everyday word of the core English source shows its own senses
    # first: its first three are those. A word WordNet writes only in other
    # capitals (Sat, LED) is looked up so written: in lower case it is a
    # form of another word (sat, led).
    capitals = {w: WRITTEN[w] for w in held
                if w not in core and not any(any(v) for v in LOWER_CASE.get(w, {}).values())}
    a_caps = look_up(args, set(capitals.values()), 2)
    three = []
    for w in held:
        a = a_caps[capitals[w]] if w in capitals else a2[w]
        first = core[w][:3] if w in core else first_senses(w, senses, counts, 3)
        if a["found"] and all(d in a["explain"] or d in a["extended"] for d in first):
            three.append(w)
    clean = [w for w in held if a2[w]["found"] and not empty_segment(a2[w]["explain"])]
    print(f"most used words WordNet holds: {len(held)} of {len(top)}")
    print(f"  with a phonetic text: {len(phonetic)}")
    print(f"  with their first three senses (explanation and extended text): {len(three)}")
    if args.verbose:
        print("   ", [w for w in held if w not in three][:40])
    print(f"  with no empty segment: {len(clean)}")
    cut = [w for w in held if a2[w]["found"] and a2[w]["title"].lower() == w
           and "..." in a2[w]["explain"] and not a2[w]["extended"]]
    print(f"  cut (\"...\") with no extended text: {len(cut)}")
    synonyms = [w for w in held if "(synonyms: " in a2[w]["extended"]]
    print(f"  showing synonyms: {len(synonyms)}")
    form_of = {r[0]: r[1] for r in irregular}
    for r in forms:
        form_of.setdefault(r[0], r[1])
    both = [w for w in held if w in form_of and form_of[w] != w]
    both_right = [w for w in both if names_base(a2[w], form_of[w])]
    # A form's entry that shares its base word's extended text (sat: sit's)
    # has no text of its own to name it in.
    a_base = look_up(args, {form_of[w] for w in both}, 2)
    with_text = [w for w in both if a2[w]["extended"]
                 and a2[w]["extended"] != a_base[form_of[w]]["extended"]]
    both_text = [w for w in with_text if re.search(
        r'\bof "?' + re.escape(form_of[w]) + r"\b", a2[w]["extended"])]
    if args.verbose:
        print("   ", [w for w in both if w not in both_right],
              [w for w in with_text if w not in both_text])
    print(f"  that are also a form of another word: {len(both)};"
          f" naming it: {len(both_right)}; with an extended text, naming it there too:"
          f" {len(both_text)} of {len(with_text)}")
    answered = [w for w in top if a2[w]["found"]]
    print(f"all 1,000 answered with flag 2: {len(answered)}; with an empty segment:"
          f" {sum(1 for w in answered if empty_segment(a2[w]['explain']))}")

    # The sound of words spelled alike.
    homographs = [w for w in held if sum(1 for t in cmu.get(w, {}) if t in ("n", "v", "j")) >= 2]
    sound = 0
    for w in homographs:
        first = pos_order(w, senses, counts)
        a = a2[w]
        shown = re.match(r"(n|v|adj|adv)\.", a["explain"])
        pos = {"n": "noun", "v": "verb", "adj": "adj", "adv": "adv"}[shown.group(1)] if shown else first[0]
        tag = POS_TAG.get(pos)
        if tag in cmu[w] and a["phonetic"] == cmu[w][tag]:
            sound += 1
    print(f"words spelled alike with sounds by part of speech: {len(homographs)};"
          f" sound of the part of speech shown first: {sound}")

    # Every entry of the dictionary, as its source.
    dump = subprocess.run([args.lexora, "dump"] + ([args.dict] if args.dict else []),
                          capture_output=True, text=True, encoding="utf-8", errors="replace")
    empty = sum(1 for line in dump.stdout.splitlines()
                if re.fullmatch(r"  (n|v|adj|adv)\. ?(\.\.\.)?;?", line))
    print(f"sense groups shown empty in the whole dictionary: {empty}")

    info = subprocess.run([args.lexora, "info"] + ([args.dict] if args.dict else []),
                          capture_output=True, text=True)
    for line in info.stdout.splitlines():
        if line.split(":")[0] in ("file", "entries", "linked entries", "largest block",
                                  "blocks", "letter sections"):
            print(line)


# --- The words people use most ---------------------------------------------

FREQUENCY = os.path.join(ROOT, "data", "frequency", "subtlex-us.tsv")

# Tokens of the frequency list that are no words: the parts of contractions
# split at the apostrophe (don't gives "don" and "t"), and the subtitles'
# misreadings of capital I as l (ln, ls: In, Is; Weli, Teli, Helio: Well,
# Tell, Hello).
FRAGMENTS = set("""s t m d ll re ve don didn doesn isn wasn aren couldn wouldn
    haven hasn shouldn weren hadn ain mustn needn c y o""".split())
# What is left of ordinal numbers written in figures (3rd, 21st).
FRAGMENTS |= {"rd", "th", "nd"}
MISREAD = {"ln", "ls", "lt", "ld", "lf", "Weli", "Teli", "Helio", "Tha"}

# What an everyday word answered with a reading of another kind shows first.
NOT_EVERYDAY = re.compile(
    r"\b(element|a state in|United Nations agency|associate degree|information network)\b")


def read_frequency(path, n):
    with open(path, encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f]
    return [(w, int(c)) for w, c in rows[:n]]


def common(args):
    """Figures on the most frequent words of the frequency list."""
    senses, counts, exceptions = load_wordnet(args.wordnet)
    core = load_core(CORE)
    core_folded = {h.lower() for h in core}
    forms = collections.defaultdict(set)  # form -> base words
    for form, bases, pos in exceptions:
        for b in bases:
            forms[form.replace("_", " ")].add(b.replace("_", " "))
    for lemma, by_pos in senses.items():
        if not re.fullmatch(r"[a-z]+", lemma):
            continue
        for pos in by_pos:
            for form, _ in regular_forms(lemma, pos):
                forms[form].add(lemma)
    rows = read_frequency(args.frequency, max(args.top))
    words = [w for w, _ in rows]
    a0 = look_up(args, words, 0)
    a2 = look_up(args, words, 2)
    print(f"dictionary: {args.dict or 'default'}; words: {args.frequency}")

    def is_name(w):
        # Written with a capital in the list, and in lower case neither in
        # WordNet nor in the core source: a name (John, Charlie).
        return w[0].isupper() and w.lower() not in core_folded and not any(
            any(v) for v in LOWER_CASE.get(w.lower(), {}).values()) and w != "I"

    for top in args.top:
        chosen = rows[:top]
        total_count = sum(c for _, c in chosen)
        fragments = [w for w, _ in chosen if w in FRAGMENTS]
        misread = [w for w, _ in chosen if w in MISREAD]
        names = [w for w, _ in chosen if w not in FRAGMENTS and w not in MISREAD and is_name(w)]
        measured = [(w, c) for w, c in chosen
                    if w not in FRAGMENTS and w not in MISREAD and w not in names]
        print(f"top {top}: {len(measured)} words measured; left out: {len(fragments)} parts of"
              f" contractions, {len(misread)} misread tokens, {len(names)} names")
        answered = [w for w, _ in measured
                    if all(a[w]["match"] in ("exact", "case", "inflected") for a in (a0, a2))]
        missing = [w for w, _ in measured if w not in answered]
        print(f"  answered exact, case or inflected (flags 0 and 2): {len(answered)};"
              f" not: {len(missing)}")
        if args.verbose:
            print("   ", missing[:80])
        names_found = [w for w in names if a2[w]["match"] != "none" and a2[w]["match"] != "nearest"]
        print(f"  names answered (flag 2): {len(names_found)} of {len(names)}")

        def first_reading_other(w):
            a = a2[w]
            if a["match"] not in ("exact", "case", "inflected"):
                return False
            if w == w.lower() and a["title"] != a["title"].lower():
                return True
            first = a["explain"].split(";")[0]
            return NOT_EVERYDAY.search(first) is not None
        other = [w for w, _ in measured if first_reading_other(w)]
        print(f"  answered first with an abbreviation, element, state or agency (flag 2,"
              f" to review): {len(other)}")
        if args.verbose:
            print("   ", [(w, a2[w]["title"]) for w in other[:60]])
        inflected = [(w, c) for w, c in measured if a2[w]["match"] == "inflected"]
        wrong = [(w, c) for w, c in inflected
                 if a2[w]["title"].lower() not in {b.lower() for b in forms.get(w.lower(), ())}]
        print(f"  answered \"inflected\" (flag 2): {len(inflected)}; on a wrong base word:"
              f" {len(wrong)} ({100.0 * sum(c for _, c in wrong) / max(1, sum(c for _, c in inflected)):.1f}%"
              f" of their occurrences)")
        if args.verbose:
            print("   ", [(w, a2[w]["title"]) for w, _ in wrong[:60]])
        found = [w for w in answered]
        cut = [w for w in found if "..." in a2[w]["explain"]]
        cut_text = [w for w in cut if a2[w]["extended"]]
        print(f"  found and cut (\"...\"): {len(cut)}; with an extended text: {len(cut_text)}"
              f" ({100.0 * len(cut_text) / max(1, len(cut)):.1f}%)")
        if args.verbose:
            print("   ", [w for w in cut if w not in cut_text][:60])
        def shown_senses(explain):
            n = 0
            for seg in segments(explain):
                numbers = [int(x) for x in re.findall(r"(?:^|[ :.])(\d+)\. ", seg)]
                n += max(numbers) if numbers else 1
            return n
        fewer = [w for w in cut_text if len(re.findall(r"^\d+\. ", a2[w]["extended"], re.M))
                 < shown_senses(a2[w]["explain"])]
        print(f"  of those, an extended text with fewer senses than the explanation:"
              f" {len(fewer)} ({100.0 * len(fewer) / max(1, len(cut_text)):.1f}%)")
        if args.verbose:
            print("   ", fewer[:40])
        phonetic = [w for w in found if a2[w]["phonetic"]]
        print(f"  found with a phonetic text: {len(phonetic)} of {len(found)}")
        del total_count


# --- Faults over the whole dictionary ----------------------------------------

READING = re.compile(r"^(n|v|adj|adv)\.(also: )?((?:past tense|past participle|present participle|"
                     r"third person singular|present tense|plural|comparative|superlative)"
                     r"(?: and past participle| or past participle)?) of (.+?)(: (.*))?$")
POS_OF_KIND = {"plural": "n", "comparative": "adj adv", "superlative": "adj adv"}
TITLE_ROOM = 63  # what a host's title shows of a head word


def read_dump(args):
    """(head word, sense groups as "abbr.text", extended text) of every
    entry, from `lexora dump`."""
    dump = subprocess.run([args.lexora, "dump", args.dict], capture_output=True, text=True,
                          encoding="cp1252", errors="replace")
    if dump.returncode != 0:
        sys.exit(f"measure: lexora dump {args.dict} failed: {dump.stderr}")
    entries, head = [], None
    for line in dump.stdout.splitlines():
        if not line or line.startswith(("#", "%")):
            continue
        if not line[0].isspace():
            head = [line, [], []]
            entries.append(head)
        elif line.startswith("  = ") or line == "  =":
            head[2].append(line[4:])
        elif re.match(r"  [a-z]+\. ", line):
            abbr, _, text = line[2:].partition(" ")
            head[1].append(abbr + text)
    return [(h, e, "\n".join(x)) for h, e, x in entries]


def faults(args):
    """Counts what no entry of the dictionary should show."""
    senses, counts, exceptions = load_wordnet(args.wordnet)
    irregular = {(form.replace("_", " "), b.replace("_", " "))
                 for form, bases, _ in exceptions for b in bases}
    vocabulary = set()
    for lemma, by_pos in senses.items():
        vocabulary.update(re.findall(r"[A-Za-z]+", lemma))
        for group in by_pos.values():
            for d in group:
                vocabulary.update(re.findall(r"[A-Za-z]+", d))
    for head in load_core(CORE):
        vocabulary.update(re.findall(r"[A-Za-z]+", head))
        for d in load_core(CORE)[head]:
            vocabulary.update(re.findall(r"[A-Za-z]+", d))
    entries = read_dump(args)
    found = collections.defaultdict(list)

    for head, groups, extended in entries:
        explain = ";".join(groups)
        for g in groups:
            m = READING.match(g)
            if m:
                pos, kind, base, rest = m.group(1), m.group(3), m.group(4), m.group(6) or ""
                base = re.sub(r" \.\.\.$|\.\.\.$", "", base)
                wanted = POS_OF_KIND.get(kind.split()[0], "v")
                if pos not in wanted.split():
                    found["form readings of the wrong part of speech"].append(head)
                first = re.sub(r"^1\. ", "", rest).split(" 2. ")[0]
                first = re.sub(r" ?\.\.\.$", "", first)
                key = base.replace(" ", "_").lower()
                wn_pos = {"n": "noun", "v": "verb", "adj": "adj", "adv": "adv"}[pos]
                allowed = form_senses(base, wn_pos, head, senses)
                def norm(t):
                    return re.sub(r"[^a-z]", "", t.lower())[:24]
                if first and key in senses and allowed and not any(
                        norm(a).startswith(norm(first)) for a in allowed):
                    found["form readings with the senses of a word in other capitals"].append(head)
                if kind.split()[0] in ("comparative", "superlative") and (head, base) not in irregular:
                    own = senses.get(head.replace(" ", "_").lower(), {})
                    if own.get("noun") or own.get("verb"):
                        found["comparative readings of words that are nouns or verbs"].append(head)
            # A cut inside a word: the letters before "..." are no word.
            for cut in re.finditer(r"([A-Za-z]+)\.\.\.", g):
                if cut.group(1) not in vocabulary:
                    found["explanations cut inside a word"].append(f"{head}: {cut.group(0)}")
        text = explain + "\n" + extended
        if re.search(r"(,|^|\)) ?- ?[A-Z][A-Za-z.]*( [A-Z][A-Za-z.]*)*\s*(;|$|\n)", text, re.M):
            found["dangling credits"].append(head)
        if "`" in text:
            found["backquotes"].append(head)
        if re.search(r"\(\s*\)|\bas +rather than\b|  rather than", text):
            found["holes left by removed quotations"].append(head)
        if len(head.encode("cp1252", errors="replace")) > TITLE_ROOM:
            found["head words longer than a title shows"].append(head)
    print(f"dictionary: {args.dict}: {len(entries)} entries")
    for what in ("form readings of the wrong part of speech",
                 "form readings with the senses of a word in other capitals",
                 "comparative readings of words that are nouns or verbs",
                 "dangling credits", "backquotes", "holes left by removed quotations",
                 "head words longer than a title shows", "explanations cut inside a word"):
        print(f"{what}: {len(found[what])}")
        if args.verbose and found[what]:
            print("   ", found[what][:20])
    return 0 if not any(found.values()) else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    s = sub.add_parser("sets")
    f = sub.add_parser("figures")
    c = sub.add_parser("common")
    x = sub.add_parser("faults")
    for p in (s, f, c, x):
        p.add_argument("--wordnet", default="/usr/share/wordnet")
        p.add_argument("--cmu", default="/usr/share/festival/dicts/cmu/cmudict-0.4.out")
    s.add_argument("-o", default=os.path.join(ROOT, "docs", "default-dictionary"))
    f.add_argument("--lexora", default=os.path.join(ROOT, "build", "bin", "lexora"))
    f.add_argument("--dict", default=os.path.join(ROOT, "build", "bin", "dmlex.dic"))
    f.add_argument("--sets", default=os.path.join(ROOT, "docs", "default-dictionary"))
    f.add_argument("-v", "--verbose", action="store_true")
    c.add_argument("--lexora", default=os.path.join(ROOT, "build", "bin", "lexora"))
    c.add_argument("--dict", default=os.path.join(ROOT, "build", "bin", "dmlex.dic"))
    c.add_argument("--frequency", default=FREQUENCY)
    c.add_argument("--top", type=int, nargs="+", default=[1000, 5000])
    c.add_argument("-v", "--verbose", action="store_true")
    x.add_argument("--lexora", default=os.path.join(ROOT, "build", "bin", "lexora"))
    x.add_argument("--dict", default=os.path.join(ROOT, "build", "bin", "dmlex.dic"))
    x.add_argument("-v", "--verbose", action="store_true")
    args = parser.parse_args()
    if args.command == "sets":
        make_sets(args)
    elif args.command == "common":
        common(args)
    elif args.command == "faults":
        sys.exit(faults(args))
    else:
        figures(args)


if __name__ == "__main__":
    main()
