"""The Python module lexora over liblexora."""

import os
import subprocess
import sys
import threading

import pytest

import lexora
from lexora import Flag, Match

from conftest import WORDS


@pytest.fixture
def d(small_dict):
    with lexora.Dictionary(small_dict) as dictionary:
        yield dictionary


# The kinds of answer, with the flag that asks for them.
@pytest.mark.parametrize("word, flag, match, title", [
    ("wolf", Flag.NEAREST, Match.EXACT, "wolf"),
    ("wolf", Flag.EXACT, Match.EXACT, "wolf"),
    ("WOLF", Flag.CASELESS, Match.CASE, "wolf"),
    ("wolves", Flag.NEAREST, Match.INFLECTED, "wolf"),
    ("churches", Flag.EXACT, Match.INFLECTED, "church"),
    ("ranx", Flag.NEAREST, Match.NEAREST, None),
])
def test_answers_name_how_they_were_reached(d, library_tells_match_kinds,
                                           word, flag, match, title):
    answer = d.lookup(word, flag)
    assert answer.word == word
    assert answer.match is match
    assert answer.found
    if title is not None:
        assert answer.title == title
    assert bool(answer) == (match is not Match.NEAREST)


def test_a_hit_gives_the_entry_texts(d):
    answer = d.lookup("run")
    assert (answer.title, answer.phonetic, answer.explanation,
            answer.extended) == ("run", "r^n", "vi.move fast on foot;",
                                 "ran, run")
    assert answer.suggestions == ()


def test_the_stored_word_wins_over_a_form_of_another(d):
    assert d.lookup("running").title == "running"


def test_a_guess_is_the_nearest_head_word_with_suggestions(
        d, library_tells_match_kinds, library_suggests):
    answer = d.lookup("wolg")
    assert answer.match is Match.NEAREST
    assert answer.found and not answer
    assert answer.title in WORDS
    assert "wolf" in answer.suggestions


def test_a_miss_gives_empty_texts_and_suggestions(
        d, library_tells_match_kinds, library_suggests):
    answer = d.lookup("zebar", Flag.EXACT)
    assert answer.match is Match.NONE
    assert not answer.found and not answer
    assert (answer.title, answer.phonetic, answer.explanation,
            answer.extended) == ("", "", "", "")
    assert answer.suggestions[0] == "zebra"


def test_suggest_lists_the_likely_words_best_first(d, library_suggests):
    assert d.suggest("wolg", count=1) == ["wolf"]
    assert d.suggest("qqqqqqqq") == []
    assert d.suggest("wolg", count=0) == []


def test_words_walk_the_list_both_ways(d):
    assert list(d) == WORDS
    assert list(d.words("run")) == WORDS[2:]
    assert list(d.words("run", reverse=True)) == WORDS[2::-1]


def test_walks_on_one_dictionary_do_not_disturb_each_other(d):
    forward = d.words("apple")
    backward = d.words("zebra", reverse=True)
    got = [(next(forward), next(backward)) for _ in range(3)]
    assert got == [("apple", "zebra"), ("church", "wolf"), ("run", "running")]


def test_contains_asks_for_the_word_itself(d, library_tells_match_kinds):
    assert "wolf" in d
    assert "wolves" not in d and "Wolf" not in d and 3 not in d


@pytest.mark.parametrize("call, error", [
    (lambda d: d.lookup("wo\0lf"), ValueError),
    (lambda d: d.lookup(b"wolf"), TypeError),
    (lambda d: d.lookup(None), TypeError),
    (lambda d: d.lookup("\udc80"), UnicodeEncodeError),
    (lambda d: d.lookup("wolf", "1"), TypeError),
    (lambda d: d.lookup("wolf", 2**31), ValueError),
    (lambda d: d.lookup("wolf", 2**200), ValueError),
    (lambda d: d.suggest("wolf", count=10**30), ValueError),
    (lambda d: d.suggest("wolf", count=-1), ValueError),
    (lambda d: d.suggest("wolf", count=2.0), TypeError),
    (lambda d: list(d.words("a\0b")), ValueError),
    (lambda d: setattr(d, "codepage", 12345), ValueError),
])
def test_bad_arguments_raise(d, call, error):
    with pytest.raises(error):
        call(d)
    assert d.lookup("wolf").title == "wolf"


def test_flags_outside_the_comparisons_find_nothing(
        d, library_tells_match_kinds):
    # As the tool's --flag: the low 16 bits choose the comparison.
    assert d.lookup("wolf", 65537).match is Match.EXACT
    assert d.lookup("wolf", 3).match is Match.NONE
    assert d.lookup("wolf", -1).match is Match.NONE


def test_long_words_are_answered(d):
    answer = d.lookup("w" * 1_000_000, Flag.EXACT)
    assert answer.match is Match.NONE


@pytest.mark.parametrize("make, reason", [
    (lambda tmp: tmp / "missing.dic", "no such file"),
    (lambda tmp: tmp, "folder"),
    (lambda tmp: (tmp / "text.dic").write_text("not a dictionary") and
     tmp / "text.dic", "not a dictionary"),
])
def test_open_errors_carry_the_reason(library_tells_open_reasons, tmp_path,
                                      make, reason):
    path = make(tmp_path)
    with pytest.raises(lexora.OpenError) as caught:
        lexora.Dictionary(path)
    assert reason in str(caught.value)
    assert str(path) in str(caught.value)
    assert caught.value.code == -2
    assert caught.value.path == str(path)
    assert isinstance(caught.value, lexora.Error)


def test_a_name_that_is_not_utf8_is_refused_with_the_reason(
        tmp_path, library_tells_open_reasons):
    path = os.fsencode(tmp_path) + b"/missing\xff.dic"
    with pytest.raises(lexora.OpenError, match="no such file") as caught:
        lexora.Dictionary(path)
    assert caught.value.path == os.fsdecode(path)


@pytest.mark.parametrize("path, error", [
    ("a\0b.dic", ValueError),
    (42, TypeError),
])
def test_bad_paths_raise(path, error):
    with pytest.raises(error):
        lexora.Dictionary(path)


def test_a_closed_dictionary_refuses_calls(small_dict):
    d = lexora.Dictionary(small_dict)
    walk = d.words("apple")
    assert next(walk) == "apple"
    d.close()
    d.close()
    assert d.closed
    for call in (lambda: d.lookup("wolf"), lambda: d.suggest("wolf"),
                 lambda: next(walk), lambda: list(d)):
        with pytest.raises(ValueError, match="closed"):
            call()


def test_paths_may_be_path_objects_and_bytes(small_dict):
    import pathlib
    for path in (pathlib.Path(small_dict), os.fsencode(small_dict)):
        with lexora.Dictionary(path) as d:
            assert d.path == small_dict
            assert d.lookup("zebra").found


def test_the_default_dictionary_follows_lexora_dict(
        small_dict, monkeypatch, library_tells_open_reasons):
    monkeypatch.setenv("LEXORA_DICT", small_dict)
    assert lexora.default_path() == small_dict
    with lexora.Dictionary() as d:
        assert d.lookup("zebra").title == "zebra"
    monkeypatch.setenv("LEXORA_DICT", small_dict + ".missing")
    with pytest.raises(lexora.OpenError, match="missing"):
        lexora.Dictionary()


def test_of_a_list_in_lexora_dict_the_first_is_opened(
        small_dict, monkeypatch, library_tells_open_reasons):
    missing = small_dict + ".missing"
    monkeypatch.setenv("LEXORA_DICT", small_dict + os.pathsep + missing)
    assert lexora.default_path() == small_dict
    with lexora.Dictionary() as d:
        assert d.lookup("zebra").title == "zebra"
    monkeypatch.setenv("LEXORA_DICT", missing + os.pathsep + small_dict)
    assert lexora.default_path() == missing
    with pytest.raises(lexora.OpenError, match="missing"):
        lexora.Dictionary()


def test_the_default_dictionary_answers(default_dict, monkeypatch,
                                        library_tells_match_kinds):
    monkeypatch.setenv("LEXORA_DICT", default_dict)
    with lexora.Dictionary() as d:
        assert d.lookup("running").title == "running"
        assert d.lookup("wolves").match is Match.INFLECTED


def test_threads_share_a_dictionary_and_get_their_own_answers(small_dict):
    words = ["wolves", "RUN", "zebar", "churches", "apple", "wolg"]
    with lexora.Dictionary(small_dict) as d:
        expected = {w: d.lookup(w) for w in words}
        walk = list(d)
        failures = []

        def work(shared, offset):
            own = lexora.Dictionary(small_dict)
            try:
                for i in range(300):
                    w = words[(i + offset) % len(words)]
                    for dictionary in (shared, own):
                        if dictionary.lookup(w) != expected[w]:
                            failures.append(w)
                    if i % 50 == 0 and list(shared) != walk:
                        failures.append("walk")
            finally:
                own.close()

        threads = [threading.Thread(target=work, args=(d, n))
                   for n in range(8)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        assert failures == []


def test_look_ups_let_other_threads_run(small_dict):
    # With a switch interval too long to matter, the interpreter hands over
    # to a thread that waits for it only when the running thread lets it
    # go: during a loop of look-ups, only if the look-ups do.
    with lexora.Dictionary(small_dict) as d:
        started, go, ran = (threading.Event() for _ in range(3))

        def other():
            started.set()
            go.wait()
            ran.set()

        interval = sys.getswitchinterval()
        thread = threading.Thread(target=other)
        sys.setswitchinterval(1000)
        try:
            thread.start()
            started.wait()
            go.set()
            for _ in range(100_000):
                d.lookup("zebar", Flag.EXACT)
                if ran.is_set():
                    break
            released = ran.is_set()
        finally:
            sys.setswitchinterval(interval)
            thread.join()
        assert released


# The text as the tool's; the exit status 0 when every word was answered,
# 1 when any was only guessed or not found.
@pytest.mark.parametrize("args, status", [
    (["wolves", "run", "churches"], 0),
    (["--flag", "2", "RUN", "Wolf"], 0),
    (["wolg"], 1),
    (["--flag", "1", "zebar", "run"], 1),
    (["--json", "wolves", "RUN", "apple"], 0),
])
def test_python_m_lexora_answers_as_the_tool(small_dict, args, status,
                                             library_tells_match_kinds):
    tool = subprocess.run([os.environ["LEXORA_TEST_TOOL"], "lookup", "-d",
                           small_dict] + args, capture_output=True, text=True)
    module = subprocess.run([sys.executable, "-m", "lexora", "-d",
                             small_dict] + args, capture_output=True,
                            text=True)
    assert module.stdout == tool.stdout
    assert module.returncode == status


def test_python_m_lexora_json_is_the_tools(default_dict,
                                           library_tells_match_kinds):
    args = ["--json", "wolves", "wolg", "RUN", "running", "went"]
    tool = subprocess.run([os.environ["LEXORA_TEST_TOOL"], "lookup", "-d",
                           default_dict] + args, capture_output=True,
                          text=True)
    module = subprocess.run([sys.executable, "-m", "lexora", "-d",
                             default_dict] + args, capture_output=True,
                            text=True)
    assert module.stdout == tool.stdout
    assert module.returncode == 1


def test_python_m_lexora_errors(small_dict, library_tells_open_reasons):
    missing = subprocess.run([sys.executable, "-m", "lexora", "-d",
                              small_dict + ".missing", "run"],
                             capture_output=True, text=True)
    assert missing.returncode == 2
    assert "no such file" in missing.stderr
    for usage in ([], ["--flag", "x", "run"]):
        done = subprocess.run([sys.executable, "-m", "lexora"] + usage,
                              capture_output=True, text=True)
        assert done.returncode == 2


def test_the_module_documentation_holds(default_dict, monkeypatch,
                                        library_tells_match_kinds):
    import doctest
    monkeypatch.setenv("LEXORA_DICT", default_dict)
    assert doctest.testmod(lexora).failed == 0


def test_the_package_is_typed():
    folder = os.path.dirname(lexora.__file__)
    assert os.path.isfile(os.path.join(folder, "py.typed"))
    assert os.path.isfile(os.path.join(folder, "_lexora.pyi"))


USE = '''
import lexora

def describe(path: str) -> str:
    with lexora.Dictionary(path) as d:
        answer: lexora.Answer = d.lookup("wolves", lexora.Flag.EXACT)
        words: list[str] = d.suggest("wolg", count=3)
        words.extend(d.words("a", reverse=True))
        match: lexora.Match = answer.match
        return answer.title + str(match) + ",".join(answer.suggestions)
'''


def test_the_package_and_its_use_pass_a_strict_type_check(tmp_path):
    package_root = os.path.dirname(os.path.dirname(lexora.__file__))
    (tmp_path / "use.py").write_text(USE)
    env = dict(os.environ, MYPYPATH=package_root)
    for target in (["-p", "lexora"], [str(tmp_path / "use.py")]):
        done = subprocess.run(
            [sys.executable, "-m", "mypy", "--strict", "--no-incremental",
             "--cache-dir", os.devnull] + target,
            capture_output=True, text=True, env=env, cwd=tmp_path)
        assert done.returncode == 0, done.stdout + done.stderr
