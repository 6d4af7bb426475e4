"""English-dictionary look-ups: liblexora for Python.

    >>> import lexora
    >>> with lexora.Dictionary() as d:          # the default dictionary
    ...     answer = d.lookup("running")
    ...     print(answer.title, answer.match)
    running exact

``Dictionary(path)`` opens a dictionary file (``None``: the default one, as
the ``lexora`` tool finds it). ``lookup`` answers a word with an
``Answer``; ``suggest`` lists the head words a misspelt word may have
meant; ``words`` walks the word list from a word. Look-ups let other
threads run, and one dictionary may be shared by several threads.
"""

from __future__ import annotations

import enum
import os
import shutil
import threading
from dataclasses import dataclass
from typing import Iterator, Optional, Tuple, Union

from . import _lexora
from ._lexora import Error, OpenError

__all__ = [
    "Answer",
    "Dictionary",
    "Error",
    "Flag",
    "Match",
    "OpenError",
    "default_path",
    "library_version",
]

__version__ = _lexora.version()


class Flag(enum.IntEnum):
    """How ``Dictionary.lookup`` compares the word with the head words."""

    NEAREST = 0
    """The nearest head word when neither the word nor a form of it is
    stored."""
    EXACT = 1
    """Only exactly the word (or a form the suffix rules reduce it to)."""
    CASELESS = 2
    """The word but for the case of A-Z (or a form of it)."""


class Match(str, enum.Enum):
    """How the answer's entry answers the word asked for."""

    EXACT = "exact"
    """The word's own entry."""
    CASE = "case"
    """The word but for the case of A-Z."""
    INFLECTED = "inflected"
    """A form the suffix rules reduced the word to (running -> run)."""
    NEAREST = "nearest"
    """Only a guess: the nearest head word."""
    NONE = "none"
    """Nothing found."""

    def __str__(self) -> str:
        return self.value


@dataclass(frozen=True)
class Answer:
    """The answer to one look-up.

    ``found`` is true when an entry came back, a guess (``Match.NEAREST``)
    included; ``bool(answer)`` is true only when the entry answers the
    word itself (exact, case or inflected). The texts are empty when
    nothing was found. ``suggestions`` lists, best first, the head words
    the word may have meant when it was only guessed or not found.
    """

    word: str
    found: bool
    match: Match
    title: str
    phonetic: str
    explanation: str
    extended: str
    suggestions: Tuple[str, ...]

    def __bool__(self) -> bool:
        return self.match in (Match.EXACT, Match.CASE, Match.INFLECTED)


PathArg = Union[str, "os.PathLike[str]", bytes, "os.PathLike[bytes]"]


def _word(word: object, what: str = "word") -> bytes:
    """word as the library takes it: UTF-8 without NUL characters."""
    if not isinstance(word, str):
        raise TypeError(f"{what} must be str, not {type(word).__name__}")
    if "\0" in word:
        raise ValueError(f"{what} holds a NUL character")
    return word.encode("utf-8")


def _count(count: object) -> int:
    if isinstance(count, bool) or not isinstance(count, int):
        raise TypeError(f"count must be int, not {type(count).__name__}")
    if not 0 <= count <= _lexora.SUGGESTIONS_MAX:
        raise ValueError(
            f"count must be from 0 to {_lexora.SUGGESTIONS_MAX}, not {count}")
    return count


def library_version() -> str:
    """The version of liblexora the module runs on, "MAJOR.MINOR.PATCH"."""
    return _lexora.version()


def default_path() -> Optional[str]:
    """The file ``Dictionary()`` opens: the one LEXORA_DICT names (the
    first, when it lists several separated by ``os.pathsep``, as the
    ``lexora`` tool reads it), else the default dictionary of the
    installed library, else that of the ``lexora`` tool found on PATH
    (``../share/lexora/dmlex.dic`` from it, or ``dmlex.dic`` beside it).
    None when none can be named."""
    library_default = _lexora.default_path() or None
    if os.environ.get("LEXORA_DICT"):
        return library_default
    if library_default and os.path.isfile(library_default):
        return library_default
    tool = shutil.which("lexora")
    if tool:
        folder = os.path.dirname(os.path.realpath(tool))
        for candidate in (
                os.path.join(folder, os.pardir, "share", "lexora", "dmlex.dic"),
                os.path.join(folder, "dmlex.dic")):
            if os.path.isfile(candidate):
                return os.path.normpath(candidate)
    return library_default


class Dictionary:
    """An open dictionary file.

    ``Dictionary(path=None)`` opens the file at path (str, bytes or a
    path-like object), or the default dictionary (see ``default_path``);
    a file that cannot be opened raises ``OpenError`` with the reason.
    Use it in a ``with`` statement, or call ``close``. ``path`` is the
    file opened (None when LEXORA_DICT chose it: the library reads it).
    """

    def __init__(self, path: Optional[PathArg] = None) -> None:
        if path is None:
            chosen = None if os.environ.get("LEXORA_DICT") else default_path()
        else:
            chosen = os.fsdecode(path)
            if "\0" in chosen:
                raise ValueError("path holds a NUL character")
        try:
            self._handle = _lexora.Handle(
                None if chosen is None else os.fsencode(chosen))
        except OpenError as error:
            error.path = chosen
            raise
        self.path: Optional[str] = chosen
        # The library keeps one word list per handle: a walk that finds
        # another walk moved it starts it again from its own place.
        self._list_lock = threading.Lock()
        self._list_owner: object = None

    def __enter__(self) -> "Dictionary":
        return self

    def __exit__(self, *exc_info: object) -> None:
        self.close()

    def __repr__(self) -> str:
        state = "closed" if self.closed else "open"
        return f"<lexora.Dictionary {self.path!r} ({state})>"

    def close(self) -> None:
        """Closes the dictionary; later calls raise ValueError. Closing
        twice does nothing."""
        self._handle.close()

    @property
    def closed(self) -> bool:
        return self._handle.closed

    @property
    def codepage(self) -> int:
        """The code page the dictionary's texts are read in."""
        return self._handle.codepage

    @codepage.setter
    def codepage(self, value: int) -> None:
        if isinstance(value, bool) or not isinstance(value, int):
            raise TypeError("codepage must be int")
        if not 0 <= value < 2**32:
            raise ValueError(f"code page {value} cannot be converted")
        self._handle.codepage = value

    def lookup(self, word: str, flag: Union[Flag, int] = Flag.NEAREST) -> Answer:
        """Looks word up. Inflected forms are reduced first (running ->
        run, wolves -> wolf); flag is a ``Flag`` (or the int the tool's
        ``--flag`` takes)."""
        encoded = _word(word)
        if isinstance(flag, bool) or not isinstance(flag, int):
            raise TypeError(f"flag must be a lexora.Flag or int, not "
                            f"{type(flag).__name__}")
        flag = int(flag)
        if not -(2**31) <= flag < 2**31:
            raise ValueError(f"flag must fit 32 bits, not {flag}")
        found, match, title, phonetic, explanation, extended, suggestions = (
            self._handle.lookup(encoded, flag, 5))
        return Answer(word, found, Match(match), title, phonetic,
                      explanation, extended, tuple(suggestions))

    def suggest(self, word: str, count: int = 5) -> list[str]:
        """Up to count head words that word most likely misspells, best
        first; empty when none lies within two edits."""
        return self._handle.suggest(_word(word), _count(count))

    def words(self, start: str = "", reverse: bool = False) -> Iterator[str]:
        """The head words in dictionary order from start (the stored head
        word that answers it), backwards with reverse=True. An empty
        start begins at the first head word."""
        encoded = _word(start, "start")
        owner = object()
        with self._list_lock:
            current = self._handle.browse(encoded)
            self._list_owner = owner
        while current is not None:
            yield current
            with self._list_lock:
                if self._list_owner is not owner:
                    self._handle.browse(current.encode("utf-8"))
                    self._list_owner = owner
                current = (self._handle.previous() if reverse
                           else self._handle.next())

    def __iter__(self) -> Iterator[str]:
        return self.words()

    def __contains__(self, word: object) -> bool:
        if not isinstance(word, str) or "\0" in word:
            return False
        return self.lookup(word, Flag.EXACT).match is Match.EXACT
