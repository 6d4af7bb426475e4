"""python3 -m lexora [-d PATH] [--flag N] [--json] WORD...

Looks the words up as ``lexora lookup`` does (--json gives the same
objects for every word found; after a miss the texts are empty). Exit
status 0 when every word was answered, 1 when any was only guessed or not
found, 2 on a usage error or a dictionary that cannot be opened."""

from __future__ import annotations

import argparse
import json
import re
import sys
from typing import List, Optional

from . import Answer, Dictionary, Flag, Match, OpenError


# The part-of-speech marker that begins a group of senses.
_MARKER = re.compile(r"^([A-Za-z]+\.)(?=\S)")


def _show(answer: Answer) -> str:
    """The answer as lexora lookup shows it (but for the breaking of
    numbered senses onto lines of their own)."""
    if answer.match is Match.NONE:
        lines = [f"{answer.word}: not found"]
    elif answer.match is Match.NEAREST:
        lines = [f"{answer.word}: not in the dictionary; the nearest head "
                 f"word is {answer.title}"]
    else:
        head = answer.title
        if answer.title != answer.word:
            head = f"{answer.word} -> {answer.title}"
        if answer.phonetic:
            head += f"  /{answer.phonetic}/"
        lines = [head]
        # One line for each group of senses: "n.a wild dog;" shows as
        # "n. a wild dog".
        for group in answer.explanation.split(";"):
            if group.strip():
                lines.append("  " + _MARKER.sub(r"\1 ", group.strip(), 1))
        if answer.extended:
            lines.append("  extended:")
            lines += [f"    {line}" for line in answer.extended.split("\n")]
    if answer.suggestions:
        lines.append("  did you mean: " + ", ".join(answer.suggestions) + "?")
    return "\n".join(lines)


def main(argv: Optional[List[str]] = None) -> int:
    parser = argparse.ArgumentParser(
        prog="python3 -m lexora",
        description="Look English words up in a dictionary file.")
    parser.add_argument("-d", "--dict", metavar="PATH",
                        help="the dictionary file (default: the default one)")
    parser.add_argument("--flag", type=int, default=int(Flag.NEAREST),
                        help="0 the nearest head word (default), 1 only an "
                             "exact one, 2 exact but for the case of A-Z")
    parser.add_argument("--json", action="store_true",
                        help="one JSON object per word and line")
    parser.add_argument("words", nargs="+", metavar="WORD")
    args = parser.parse_args(argv)
    try:
        dictionary = Dictionary(args.dict)
    except OpenError as error:
        print(f"python3 -m lexora: {error}", file=sys.stderr)
        return 2
    status = 0
    with dictionary:
        for word in args.words:
            try:
                answer = dictionary.lookup(word, args.flag)
            except ValueError as error:
                parser.error(str(error))
            if not answer:
                status = 1
            if args.json:
                print(json.dumps({
                    "word": answer.word, "found": answer.found,
                    "title": answer.title, "phonetic": answer.phonetic,
                    "explain": answer.explanation,
                    "extended": answer.extended, "match": answer.match.value,
                    "suggestions": list(answer.suggestions)},
                    ensure_ascii=False))
            else:
                print(_show(answer))
    return status


if __name__ == "__main__":
    sys.exit(main())
