"""Fixtures of the Python module's tests: a small dictionary built with
the lexora tool, and the default dictionary when the build made one."""

import os
import subprocess

import pytest

SOURCE = """%kind 1
%codepage 1252

apple
  /'&p@l/
  n. a round fruit

church
  n. a building for worship

run
  /r^n/
  vi. move fast on foot
  = ran, run

running
  n. the act of moving fast

wolf
  n. a wild dog

zebra
  n. a striped horse
"""

WORDS = ["apple", "church", "run", "running", "wolf", "zebra"]


@pytest.fixture(scope="session")
def small_dict(tmp_path_factory):
    folder = tmp_path_factory.mktemp("dict")
    source = folder / "small.src"
    source.write_text(SOURCE, encoding="utf-8")
    path = folder / "small.dic"
    subprocess.run([os.environ["LEXORA_TEST_TOOL"], "build", str(source),
                    "-o", str(path)], check=True)
    return str(path)


@pytest.fixture(scope="session")
def default_dict():
    path = os.environ.get("LEXORA_TEST_DEFAULT_DICT")
    if not path:
        pytest.skip("this build made no default dictionary")
    return path


# What liblexora 1.1 adds (match kinds, suggestions, the reason an open
# failed). A library that does not give it yet skips the tests that need
# it, saying so, instead of failing them.
@pytest.fixture(scope="session")
def library_tells_match_kinds(small_dict):
    import lexora
    with lexora.Dictionary(small_dict) as d:
        if d.lookup("wolf").match is not lexora.Match.EXACT:
            pytest.skip(f"liblexora {lexora.library_version()} does not "
                        "tell match kinds")


@pytest.fixture(scope="session")
def library_suggests(small_dict):
    import lexora
    with lexora.Dictionary(small_dict) as d:
        if not d.suggest("wolg"):
            pytest.skip(f"liblexora {lexora.library_version()} makes no "
                        "suggestions")


@pytest.fixture(scope="session")
def library_tells_open_reasons(tmp_path_factory):
    import lexora
    try:
        lexora.Dictionary(str(tmp_path_factory.mktemp("x") / "missing.dic"))
    except lexora.OpenError as error:
        if "no such file" not in str(error):
            pytest.skip(f"liblexora {lexora.library_version()} does not say "
                        "why a dictionary cannot be opened")
