#!/usr/bin/env python3
"""The README's examples of the lexora tool, checked against the tool's
real output, or rewritten from it.

  scripts/readme-examples.py BUILD            check every example
  scripts/readme-examples.py BUILD --update   rewrite those that differ

BUILD is the build folder (build/bin/lexora and build/bin/dmlex.dic in it).

An example is a fenced block whose command lines (those that begin with
"$ ") all run build/bin/lexora, or a session with the server: "$
build/bin/lexora serve &", commands of Debian's dict client against port
2628, then "$ kill %1" (the server runs on a free port, given to dict in
place of 2628, and its first line is shown with 2628). Each command runs
through /bin/sh from a folder where build/ is BUILD, with the default
dictionary beside the tool, standard input empty, standard output and
standard error together in a pipe (so never coloured or broken to a
width), and LEXORA_DICT, LEXORA_CODEPAGE, COLUMNS and NO_COLOR unset. What
it writes must be the lines that follow the command in the block, up to
the next command or the end of the block.

Elisions: "[...]" within a line stands for any text of that line; a line
that holds nothing but "[...]" (indented or not) stands for any number of
lines.

A block right after a line "<!-- terminal: WORD... -->" is a terminal
screen: "$ build/bin/lexora" then what the screen of a terminal 78
columns wide (tmux) shows while each WORD is typed at lexora's prompt, up
to the prompt after the last. It is skipped, with a note, where tmux is
not installed.

--update rewrites each example that differs with the real output, keeping
its elisions where it can (the lines before a "[...]" line and as many at
the end as it kept after it; a line cut by "[...]" is cut at the same
place), and says which it rewrote. Exit status: 0 when every example
matches (or was rewritten), 1 when one differs, 2 on a usage error.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ELISION = "[...]"
TOOL = "build/bin/lexora"
TERMINAL_MARK = re.compile(r"^<!-- terminal: (.*) -->$")
TERMINAL_COLUMNS = 78
PROMPT = "lexora> "
PATIENCE_SECONDS = 60


def blocks(lines):
    """(start, end, marker) of each fenced block: its lines are
    lines[start:end], without the fences; marker is the terminal line
    before it, or None."""
    i = 0
    while i < len(lines):
        if lines[i].startswith("```"):
            start = i + 1
            end = start
            while end < len(lines) and not lines[end].startswith("```"):
                end += 1
            marker = None
            if i > 0 and TERMINAL_MARK.match(lines[i - 1]):
                marker = TERMINAL_MARK.match(lines[i - 1]).group(1)
            yield start, end, marker
            i = end + 1
        else:
            i += 1


SERVE = "$ " + TOOL + " serve &"
README_PORT = "2628"


def is_example(body):
    commands = [l for l in body if l.startswith("$ ")]
    if not commands:
        return False
    if commands[0] == SERVE:
        # A session with the server: dict against it, then its end.
        return all(c.startswith("$ dict ") for c in commands[1:-1]) and \
            commands[-1] == "$ kill %1"
    return all(c.startswith("$ " + TOOL + " ") and
               not c.startswith("$ " + TOOL + " serve") for c in commands)


class Server:
    """lexora serve on a free loopback port, standing for the README's
    server on port 2628."""

    def __init__(self, folder):
        self.process = subprocess.Popen(
            [os.path.join(folder, TOOL), "serve", "--listen", "127.0.0.1:0"],
            cwd=folder, env=clean_environment(), stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.first = self.process.stdout.readline().decode("utf-8").rstrip("\n")
        self.port = self.first.rpartition(":")[2]

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=PATIENCE_SECONDS)


def line_pattern(line):
    parts = line.split(ELISION)
    return ".*".join(re.escape(p) for p in parts)


def matches(expected, actual):
    """Whether the lines actual are those of expected, elisions taken."""
    pattern = ""
    for line in expected:
        if line.strip() == ELISION:
            pattern += r"(?:[^\n]*\n)*?"
        else:
            pattern += line_pattern(line) + r"\n"
    text = "".join(l + "\n" for l in actual)
    return re.fullmatch(pattern, text) is not None


def cut_like(expected, actual):
    """actual cut where expected cuts its line with elisions: each piece
    of expected after an elision is found again in actual by its first
    characters, and as much of actual is kept from there."""
    pieces = expected.split(ELISION)
    if len(pieces) == 1 or expected.strip() == ELISION:
        return actual
    out = actual[:len(pieces[0])]
    pos = len(pieces[0])
    for piece in pieces[1:]:
        if pos >= len(actual):
            return out
        found = actual.find(piece[:12], pos) if piece else -1
        if found < 0:
            return out + ELISION
        out += ELISION + actual[found:found + len(piece)]
        pos = found + len(piece)
    return out + actual[pos:]


def same_start(expected, actual):
    """Whether actual begins as the line expected does: the same indent
    and the same first word, so that it stands in its place."""
    word = expected.strip().split(" ")[0]
    indent = len(expected) - len(expected.lstrip(" "))
    return (actual[:indent].strip() == "" and
            actual[indent:].split(" ")[0] == word and word != "")


def elide_like(expected, actual):
    """The lines actual, elided as expected elides its own: each run of
    lines between "[...]" lines is found again in actual by its first
    line's indent and first word."""
    runs, gaps = [[]], []
    for line in expected:
        if line.strip() == ELISION:
            gaps.append(line)
            runs.append([])
        else:
            runs[-1].append(line)
    out, pos = [], 0
    for k, run_lines in enumerate(runs):
        if k > 0:
            start = None
            if run_lines:
                for j in range(pos, len(actual)):
                    if same_start(run_lines[0], actual[j]):
                        start = j
                        break
            else:
                start = len(actual)
            if start is None:
                return out + actual[pos:]
            if start > pos:
                out.append(gaps[k - 1])
            pos = start
        for line in run_lines:
            if pos >= len(actual):
                break
            out.append(cut_like(line, actual[pos]))
            pos += 1
    return out + actual[pos:]


def clean_environment():
    return {k: v for k, v in os.environ.items()
            if k not in ("LEXORA_DICT", "LEXORA_CODEPAGE", "COLUMNS",
                         "NO_COLOR")}


def run(command, folder):
    env = clean_environment()
    done = subprocess.run(["/bin/sh", "-c", command], cwd=folder, env=env,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=PATIENCE_SECONDS)
    text = done.stdout.decode("utf-8", "replace")
    return text.split("\n")[:-1] if text.endswith("\n") else text.split("\n")


def check_commands(body, folder, update):
    """The block's lines as they are to be, and whether they matched."""
    out, sound = [], True
    server = None
    try:
        i = 0
        while i < len(body):
            if not body[i].startswith("$ "):
                out.append(body[i])
                i += 1
                continue
            command = body[i]
            j = i + 1
            while j < len(body) and not body[j].startswith("$ "):
                j += 1
            expected = body[i + 1:j]
            if command == SERVE:
                server = Server(folder)
                actual = [server.first.replace(":" + server.port,
                                               ":" + README_PORT)]
            elif command == "$ kill %1":
                server.stop()
                actual = []
            elif command.startswith("$ dict "):
                actual = run(command[2:].replace("-p " + README_PORT,
                                                 "-p " + server.port), folder)
            else:
                actual = run(command[2:], folder)
            out.append(command)
            if matches(expected, actual):
                out += expected
            else:
                sound = False
                report(command, expected, actual)
                out += elide_like(expected, actual) if update else expected
            i = j
    finally:
        if server is not None and server.process.poll() is None:
            server.stop()
    return out, sound


def tmux(server, *args):
    return subprocess.run(["tmux", "-L", server, *args], check=True,
                          stdout=subprocess.PIPE).stdout.decode("utf-8")


def editing(server):
    """Whether the line editor has the pane's terminal in its own mode
    (not line by line)."""
    tty = tmux(server, "display-message", "-p", "-t", "readme",
               "#{pane_tty}").strip()
    mode = subprocess.run(["stty", "-F", tty], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL).stdout.decode()
    return "-icanon" in mode.split()


def screen(words, folder):
    """The screen of lexora's prompt after words are typed at it."""
    server = "lexora-readme-%d" % os.getpid()
    command = ("cd '%s' && env -u NO_COLOR -u LEXORA_DICT -u LEXORA_CODEPAGE "
               "TERM=xterm %s" % (folder, TOOL))
    tmux(server, "-f", "/dev/null", "new-session", "-d", "-x",
         str(TERMINAL_COLUMNS), "-y", "200", "-s", "readme", command)
    try:
        shown = ""
        for n, word in enumerate(words + [None]):
            deadline = time.monotonic() + PATIENCE_SECONDS
            while True:
                shown = tmux(server, "capture-pane", "-p", "-t", "readme")
                # tmux drops the blank at the end of the prompt's line.
                prompts = [l for l in shown.split("\n")
                           if l.startswith(PROMPT.rstrip())]
                # Keys typed before the line editor has the terminal in
                # its own mode would be echoed by the terminal itself.
                if len(prompts) > n and editing(server):
                    break
                if time.monotonic() > deadline:
                    raise RuntimeError("no prompt after %d words: %s" %
                                       (n, shown))
                time.sleep(0.05)
            if word is not None:
                tmux(server, "send-keys", "-t", "readme", "-l", word)
                tmux(server, "send-keys", "-t", "readme", "Enter")
    finally:
        subprocess.run(["tmux", "-L", server, "kill-server"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    lines = [l.rstrip() for l in shown.split("\n")]
    while lines and not lines[-1]:
        lines.pop()
    # The prompt waits for the next word, after a blank.
    if lines and lines[-1] == PROMPT.rstrip():
        lines[-1] = PROMPT
    return ["$ " + TOOL] + lines


def report(what, expected, actual):
    print("differs: %s" % what)
    for l in expected:
        print("  readme| " + l)
    for l in actual:
        print("  tool  | " + l)


def main(argv):
    args = [a for a in argv[1:] if a != "--update"]
    update = "--update" in argv[1:]
    if len(args) not in (1, 2):
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    build = os.path.abspath(args[0])
    readme = args[1] if len(args) == 2 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "README.md")
    if not os.access(os.path.join(build, "bin", "lexora"), os.X_OK):
        print("readme-examples: no %s/bin/lexora" % build, file=sys.stderr)
        return 2
    with open(readme, encoding="utf-8") as f:
        lines = f.read().split("\n")
    folder = tempfile.mkdtemp(prefix="lexora-readme-")
    os.symlink(build, os.path.join(folder, "build"))
    try:
        sound, changed, checked = True, [], 0
        new = list(lines)
        # From the end, so that a rewritten block moves no later one.
        for start, end, marker in reversed(list(blocks(lines))):
            body = lines[start:end]
            if marker is not None:
                if shutil.which("tmux") is None:
                    print("readme-examples: no tmux: the terminal screen at "
                          "line %d is not checked" % start)
                    continue
                checked += 1
                actual = screen(marker.split(), folder)
                if matches(body, actual):
                    continue
                sound = False
                report("the terminal screen at line %d" % start, body, actual)
                result = elide_like(body, actual)
            elif is_example(body):
                checked += 1
                result, matched = check_commands(body, folder, update)
                if matched:
                    continue
                sound = False
            else:
                continue
            if update:
                new[start:end] = result
                changed.append(start)
    finally:
        shutil.rmtree(folder)
    if update and changed:
        with open(readme, "w", encoding="utf-8") as f:
            f.write("\n".join(new))
        print("readme-examples: rewrote the blocks at lines %s of %s" %
              (", ".join(str(c) for c in sorted(changed)), readme))
        return 0
    print("readme-examples: %d examples, %s" %
          (checked, "all as the tool writes them" if sound else "some differ"))
    return 0 if sound else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
