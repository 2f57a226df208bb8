#!/usr/bin/env python3
"""Runs every example of the user documents and compares what it prints.

An example is a "console" block of README.md, or a .EX/.EE block of a manual page:
lines starting with "$ " are commands, the lines after one, up to the next command,
are what it prints (standard output and standard error together). "$ cat NAME" of a
file the document has not made yet makes it: the lines shown are its text. Each
document runs in a scratch folder of its own, with the velmora-cli under test first
on PATH. The README's usage block must also be the start of "velmora-cli --help".

    doc_examples.py VELMORA-CLI DOCUMENT...
"""

import os
import re
import subprocess
import sys
import tempfile


def console_blocks(markdown):
    """The console blocks of a Markdown text, each a list of lines."""
    return [block.split("\n")[:-1] for block in re.findall(r"^```console\n(.*?)^```", markdown, re.S | re.M)]


def unroff(line):
    """A line of a manual page's example as it shows."""
    for escape, text in (("\\-", "-"), ("\\e", "\\"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\[u2026]", "\u2026"),
                         ("\\&", ""), ("\\fB", ""), ("\\fI", ""), ("\\fR", ""), ("\\fP", "")):
        line = line.replace(escape, text)
    return line


def manual_blocks(roff):
    return [[unroff(line) for line in block.split("\n")]
            for block in re.findall(r"^\.EX\n(.*?)\n^\.EE", roff, re.S | re.M)]


def steps(block):
    """(command, the lines it prints) for each command of a block."""
    result = []
    for line in block:
        if line.startswith("$ "):
            result.append((line[2:], []))
        elif result:
            result[-1][1].append(line)
        elif line.strip():
            raise ValueError(f"a line before the first command: {line!r}")
    return result


def run_document(path, cli_folder):
    with open(path, encoding="utf-8") as document:
        text = document.read()
    blocks = console_blocks(text) if path.endswith(".md") else manual_blocks(text)
    if not blocks:
        return [f"{path}: no examples found"]
    problems = []
    environment = dict(os.environ, PATH=cli_folder + os.pathsep + os.environ["PATH"], LC_ALL="C.UTF-8")
    with tempfile.TemporaryDirectory() as scratch:
        for block in blocks:
            for command, shown in steps(block):
                words = command.split()
                made = os.path.join(scratch, words[1]) if len(words) == 2 and words[0] == "cat" else None
                if made and not os.path.exists(made):
                    with open(made, "w", encoding="utf-8", newline="") as out:
                        out.write("".join(line + "\n" for line in shown))
                    continue
                run = subprocess.run(["bash", "-c", "exec 2>&1\n" + command], cwd=scratch, env=environment,
                                     stdout=subprocess.PIPE)
                printed = run.stdout.decode("utf-8", "replace")
                expected = "".join(line + "\n" for line in shown)
                if printed != expected:
                    problems.append(f"{path}: '{command}' printed\n{printed}instead of\n{expected}")
    return problems


def check_usage(readme, cli):
    with open(readme, encoding="utf-8") as document:
        match = re.search(r"^```\n(usage: velmora-cli.*?)^```", document.read(), re.S | re.M)
    if not match:
        return [f"{readme}: no usage block"]
    shown_help = subprocess.run([cli, "--help"], stdout=subprocess.PIPE, check=True).stdout.decode()
    if not shown_help.startswith(match.group(1)):
        return [f"{readme}: the usage block is not the start of --help:\n{shown_help[:400]}"]
    return []


def main():
    cli = os.path.abspath(sys.argv[1])
    problems = []
    for path in sys.argv[2:]:
        problems += run_document(path, os.path.dirname(cli))
        if path.endswith("README.md"):
            problems += check_usage(path, cli)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
