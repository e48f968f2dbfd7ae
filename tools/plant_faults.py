#!/usr/bin/env python3
"""Plants faults in C++ sources, one at a time, and tells which ones no test notices.

Each fault (a mutant) changes one place of one line by one rule; the file is
rebuilt and the tests are run on it, then the file is put back as it was. A
mutant is killed when the tests fail or run past the time limit, survives
when they pass, and is a build failure when it does not compile (counted
apart: it says nothing of the tests). Survivors are listed at the end with
their file, line and changed text: each is a test that is missing, or a
change that makes no difference (then say why in your report).

Usage (from the top of the work tree, after a first build):

  tools/plant_faults.py src/lists/file_notes.cc
  tools/plant_faults.py --changed main --sample 40 --seed 7
  tools/plant_faults.py src/lists/area_listing.cc --lines 90-160 --suites lists,run
  tools/plant_faults.py src/core/dates.cc --test 'build/release/core_tests --gtest_filter=Dates*'
  tools/plant_faults.py src/settings/settings_file.cc --list

By default the test programs of the folders that hold the files are built
(`cmake --build BUILD --target <folder>_tests`) and run, each stopping at its
first failure; --suites names other folders of tests/ (e2e takes minutes),
--build and --test replace the commands (run by bash in the top folder; the
test command passes when it exits with 0). Before the first mutant the
unchanged sources are built and tested once: they must pass, and the time
they take sets the time limit (--timeout overrides it).

The rules: < <= > >= swapped with their neighbour (only with spaces around
them, so template brackets are left alone), == and != swapped, && and ||
swapped, true and false swapped, an integer literal n made n+1 and n-1, a
unary ! dropped, a statement line that is a call, an increment, an
assignment or a one-line if removed, and `return X;` made to return a plain
constant of the function's type. Comments, string and character literals,
preprocessor lines and static_assert lines are never changed, nor the size
of an array being declared, nor a constant that only static_asserts read.

Every file is put back after each mutant, also on Ctrl-C or an error, and
checked (its bytes, and `git diff --quiet` for a file that was clean); a
normal end rebuilds the test programs from the restored sources. This is a
tool for developers: nothing in the build or CI calls it.
"""

from __future__ import annotations

import argparse
import dataclasses
import os
import random
import re
import shlex
import signal
import subprocess
import sys
import tempfile
import time

# --- Reading the code apart from comments, literals and preprocessor lines ---


def mask_code(text: str) -> str:
    """The text with the same length and line breaks, where every character
    that is not code is replaced: comments and preprocessor lines by spaces,
    the insides of string and character literals by '_'."""
    out = list(text)
    n = len(text)
    i = 0
    line_start = True  # only spaces since the last line break

    def blank(a: int, b: int, fill: str) -> None:
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = fill

    while i < n:
        c = text[i]
        if c == "\n":
            line_start = True
            i += 1
            continue
        if line_start and c == "#":
            # A preprocessor line, with its continuations.
            j = i
            while j < n:
                if text[j] == "\n" and (j == 0 or text[j - 1] != "\\"):
                    break
                j += 1
            blank(i, j, " ")
            i = j
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            blank(i, j, " ")
            i = j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank(i, j, " ")
            i = j
            continue
        if c == '"':
            if i > 0 and text[i - 1] == "R" and (i < 2 or not _is_word(text[i - 2]) or
                                                text[i - 3:i - 1] == "u8" or
                                                text[i - 2] in "LuU"):
                open_paren = text.find("(", i)
                delimiter = text[i + 1:open_paren]
                close = text.find(")" + delimiter + '"', open_paren)
                end = n if close < 0 else close + len(delimiter) + 2
                blank(i + 1, end - 1, "_")
                i = end
                continue
            j = i + 1
            while j < n and text[j] != '"' and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            blank(i + 1, min(j, n), "_")
            i = j + 1
            continue
        if c == "'":
            if _in_number(text, i):
                i += 1  # a digit separator
                continue
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            blank(i + 1, min(j, n), "_")
            i = j + 1
            continue
        i += 1
    return "".join(out)


def _is_word(c: str) -> bool:
    return c.isalnum() or c == "_"


def _in_number(text: str, i: int) -> bool:
    """Whether the quote at i separates digits, as in 1'000."""
    j = i
    while j > 0 and (_is_word(text[j - 1]) or text[j - 1] in ".'"):
        j -= 1
    return j < i and text[j].isdigit()


# --- The rules ---


@dataclasses.dataclass
class Mutant:
    path: str
    line: int  # 1-based
    rule: str
    original: str  # the whole line, without its line end
    mutated: str  # the whole line as the mutant has it
    what: str  # "<" -> "<="


SWAPS = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "==",
         "&&": "||", "||": "&&"}
OPERATOR = re.compile(r"<<=|>>=|<=>|->\*?|<<|>>|<=|>=|==|!=|&&|\|\||[<>!]")
INTEGER = re.compile(r"(?<![\w.'])(0[xX][0-9a-fA-F']+|0[bB][01']+|\d[\d']*)([uUlLzZ]*)(?![\w.'])")
ARRAY_DECLARATION = re.compile(r"^\s*(?:(?:static|constexpr|const|inline|thread_local)\s+)*"
                               r"[\w:<>]+[\s*&]+\w+\s*\[\s*$")
CONSTANT = re.compile(r"^\s*(?:static\s+|inline\s+)*constexpr\s+[\w:<>]+\s+(\w+)\s*=")
BOOLEAN = re.compile(r"\b(true|false)\b")
STATEMENT_KEYWORDS = {"return", "break", "continue", "goto", "throw", "case", "default", "using",
                      "typedef", "namespace", "template", "static_assert", "delete", "co_return",
                      "co_yield", "co_await", "else", "do", "if", "for", "while", "switch"}
LVALUE = r"[\w.\[\]*()]+(?:->[\w.\[\]*()]+)*"
CALL = re.compile(r"^[\w:.\[\]]+(?:->[\w:.\[\]]+)*\(.*\);$")
INCREMENT = re.compile(rf"^(?:\+\+|--){LVALUE};$|^{LVALUE}(?:\+\+|--);$")
ASSIGNMENT = re.compile(rf"^{LVALUE}\s*(?:[-+*/%|&^]|<<|>>)?=(?!=)\s*.+;$")
RETURN = re.compile(r"^return\s+(.+);$")
CONTROL_HEADER = re.compile(r"^(?:\}\s*)?(?:else\s+)?(?:if|for|while)\b.*\)$|^(?:\}\s*)?else$|^do$")
# The headers of blocks that are not a function's body.
LAMBDA = re.compile(r"\]\s*(?:\(|mutable|->|$)")
BLOCK_STATEMENT = re.compile(r"(?:else\s+)?(?:if|for|while|switch|catch)\b")
NOT_A_FUNCTION = re.compile(r"(?:namespace|struct|class|union|enum)\b")
INTEGRAL = re.compile(r"^(?:const\s+)?(?:unsigned\s+|signed\s+)?(?:int|long|short|long long|"
                      r"unsigned|(?:std::)?u?int(?:8|16|32|64)_t|(?:std::)?size_t|"
                      r"(?:std::)?ptrdiff_t|ssize_t|off_t)$")


def balanced(code: str) -> bool:
    depth = 0
    for c in code:
        if c in "([":
            depth += 1
        elif c in ")]":
            depth -= 1
            if depth < 0:
                return False
    return depth == 0


def replace_span(line: str, start: int, end: int, new: str) -> str:
    return line[:start] + new + line[end:]


def shifted(literal: str, suffix: str, delta: int) -> str | None:
    digits = literal.replace("'", "")
    lower = digits.lower()
    if lower.startswith("0x"):
        value = int(digits[2:], 16) + delta
        if value < 0:
            return None
        body = format(value, "X" if any(ch.isupper() for ch in digits[2:]) else "x")
        return digits[:2] + body.zfill(len(digits) - 2) + suffix
    if lower.startswith("0b"):
        value = int(digits[2:], 2) + delta
        return None if value < 0 else digits[:2] + format(value, "b") + suffix
    if len(digits) > 1 and digits.startswith("0"):
        value = int(digits, 8) + delta
        return None if value < 0 else "0" + format(value, "o") + suffix
    value = int(digits) + delta
    return None if value < 0 else str(value) + suffix


def operator_mutants(code: str, line: str):
    for m in OPERATOR.finditer(code):
        token, start, end = m.group(), m.start(), m.end()
        before = code[start - 1] if start > 0 else " "
        after = code[end] if end < len(code) else " "
        if token == "!":
            # A unary not: dropped. "!=" is its own token.
            yield "not", replace_span(line, start, end, ""), "drop !"
            continue
        if token not in SWAPS:
            continue
        if code[:start].rstrip().endswith("operator"):
            continue
        if token in ("<", ">", "<=", ">=", "&&", "||") and not (before == " " and after == " "):
            continue  # template brackets, references
        rule = "logical" if token in ("&&", "||") else "relational"
        yield rule, replace_span(line, start, end, SWAPS[token]), f"{token} -> {SWAPS[token]}"


def boolean_mutants(code: str, line: str):
    for m in BOOLEAN.finditer(code):
        other = "false" if m.group() == "true" else "true"
        yield "boolean", replace_span(line, m.start(), m.end(), other), f"{m.group()} -> {other}"


def asserted_only(code: str, masked: str) -> bool:
    """Whether the line defines a constant that only static_asserts read."""
    m = CONSTANT.match(code)
    if not m:
        return False
    uses = [line for line in masked.split("\n") if re.search(rf"\b{m.group(1)}\b", line)]
    return all(line == code or "static_assert" in line for line in uses)


def integer_mutants(code: str, line: str, masked: str):
    if asserted_only(code, masked):
        return
    for m in INTEGER.finditer(code):
        if ARRAY_DECLARATION.match(code[:m.start()]):
            continue
        for delta in (1, -1):
            new = shifted(m.group(1), m.group(2), delta)
            if new is not None:
                mutated = replace_span(line, m.start(), m.end(), new)
                yield "integer", mutated, f"{m.group()} -> {new}"


def previous_code_line(masked_lines: list[str], index: int) -> str:
    for k in range(index - 1, -1, -1):
        text = masked_lines[k].strip()
        if text:
            return text
    return "{"


def statement_mutants(code: str, line: str, previous: str):
    text = code.strip()
    if not text.endswith(";") or "{" in text or "}" in text or not balanced(text):
        return
    first_word = re.match(r"[A-Za-z_]\w*", text)
    one_line_if = bool(re.match(r"if \(.*\) [^;]+;$", text))
    if first_word and first_word.group() in STATEMENT_KEYWORDS and not one_line_if:
        return
    if not (one_line_if or CALL.match(text) or INCREMENT.match(text) or ASSIGNMENT.match(text)):
        return
    if CONTROL_HEADER.match(previous):
        # The only statement of an if, for or while: an empty block keeps
        # the control's extent (a bare ";" would warn).
        replacement = line[:len(line) - len(line.lstrip())] + "{}"
    elif previous.endswith((";", "{", "}", ":")):
        replacement = ""
    else:
        return  # the line goes on a statement that began above
    yield "statement", replacement, "remove the statement"


def enclosing_function_type(masked: str, position: int) -> str | None:
    """The return type of the function whose body holds `position`, when it
    is a plain function (not a lambda, a class or a namespace)."""
    depth = 0
    i = position - 1
    while i >= 0:
        c = masked[i]
        if c == "}":
            depth += 1
        elif c == "{":
            if depth > 0:
                depth -= 1
            else:
                start = max(masked.rfind(";", 0, i), masked.rfind("{", 0, i),
                            masked.rfind("}", 0, i)) + 1
                header = " ".join(masked[start:i].split())
                if LAMBDA.search(header):
                    return None
                if header in ("", "else", "do", "try") or BLOCK_STATEMENT.match(header):
                    i -= 1
                    continue
                return function_type(header)
        i -= 1
    return None


def function_type(header: str) -> str | None:
    if NOT_A_FUNCTION.match(header) or "=" in header.replace("==", ""):
        return None
    header = re.sub(r"\s*(?:\b(?:const|override|final|noexcept)\b\s*)+$", "", header)
    if not header.endswith(")"):
        return None
    depth = 0
    for k in range(len(header) - 1, -1, -1):
        if header[k] == ")":
            depth += 1
        elif header[k] == "(":
            depth -= 1
            if depth == 0:
                break
    before = header[:k].rstrip()
    name = re.search(r"[\w:~]+$", before)
    if not name:
        return None
    kind = before[:name.start()].strip()
    kind = re.sub(r"^(?:template\s*<.*?>\s*)?(?:\[\[.*?\]\]\s*)?", "", kind)
    kind = re.sub(r"^(?:(?:static|inline|constexpr|virtual|explicit|friend)\s+)+", "", kind)
    return kind or None


def constants_for(kind: str) -> list[str]:
    kind = kind.strip()
    if kind == "bool":
        return ["true", "false"]
    if INTEGRAL.match(kind):
        return ["0"]
    if kind.startswith("std::optional<"):
        return ["std::nullopt"]
    if kind in ("std::string", "std::string_view"):
        return ["{}"]
    if kind.endswith("*") or kind.startswith("std::unique_ptr<"):
        return ["nullptr"]
    return []


def return_mutants(code: str, line: str, masked: str, line_offset: int):
    text = code.strip()
    m = RETURN.match(text)
    if not m or not balanced(text):
        return
    value = m.group(1).strip()
    if value in ("true", "false") or INTEGER.fullmatch(value.lstrip("-")) or "?" in value:
        return  # the other rules change these
    kind = enclosing_function_type(masked, line_offset)
    if kind is None:
        return
    at = line.index("return")
    for constant in constants_for(kind):
        if constant != value:
            shown = value if len(value) <= 40 else value[:37] + "..."
            mutated = line[:at] + f"return {constant};"
            yield "return", mutated, f"return {shown} -> return {constant}"


RULES = ("relational", "logical", "boolean", "integer", "not", "statement", "return")


def mutants_of(path: str, text: str, lines: tuple[int, int] | None,
               rules: set[str]) -> list[Mutant]:
    masked = mask_code(text)
    original_lines = text.split("\n")
    masked_lines = masked.split("\n")
    found: list[Mutant] = []
    offset = 0
    for index, (line, code) in enumerate(zip(original_lines, masked_lines)):
        number = index + 1
        line_offset = offset
        offset += len(line) + 1
        if lines and not lines[0] <= number <= lines[1]:
            continue
        if not code.strip() or "static_assert" in code:
            continue
        candidates = []
        candidates += operator_mutants(code, line)
        candidates += boolean_mutants(code, line)
        candidates += integer_mutants(code, line, masked)
        candidates += statement_mutants(code, line, previous_code_line(masked_lines, index))
        candidates += return_mutants(code, line, masked, line_offset)
        for rule, mutated, what in candidates:
            if rule in rules and mutated != line:
                found.append(Mutant(path, number, rule, line, mutated, what))
    return found


def apply(text: str, mutant: Mutant) -> str:
    lines = text.split("\n")
    assert lines[mutant.line - 1] == mutant.original
    lines[mutant.line - 1] = mutant.mutated
    return "\n".join(lines)


# --- Running the mutants ---


class Stopped(Exception):
    """SIGTERM, turned into an exception so that every file is put back."""


def on_terminate(signum, frame):
    raise Stopped()


def run_command(command: str, timeout: float | None, log) -> str:
    """Runs `command` by bash in its own process group; returns "pass",
    "fail" or "timeout". The whole group is killed on a timeout or when the
    script itself is stopped."""
    process = subprocess.Popen(["bash", "-c", command], stdout=log, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, start_new_session=True)
    try:
        code = process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        return "timeout"
    except BaseException:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        raise
    return "pass" if code == 0 else "fail"


def git(*arguments: str) -> subprocess.CompletedProcess:
    return subprocess.run(["git", *arguments], capture_output=True, text=True)


def changed_sources(revision: str) -> list[str]:
    result = git("diff", "--name-only", "--diff-filter=AMR", revision, "--", "src")
    if result.returncode != 0:
        sys.exit(f"plant_faults: git diff {revision}: {result.stderr.strip()}")
    return [p for p in result.stdout.split() if p.endswith((".cc", ".h"))]


def folder_of(path: str) -> str | None:
    parts = path.split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "src" else None


def parse_lines(text: str) -> tuple[int, int]:
    m = re.fullmatch(r"(\d+)(?:-(\d+))?", text)
    if not m:
        raise argparse.ArgumentTypeError("lines are A-B or A")
    first = int(m.group(1))
    return first, int(m.group(2) or first)


def main() -> int:
    parser = argparse.ArgumentParser(
        description="Plants one fault at a time in C++ sources and runs the tests on each.",
        epilog="See the docstring of this script for the rules and examples.")
    parser.add_argument("files", nargs="*", help="C++ sources")
    parser.add_argument("--changed", metavar="REV", help="the src/ files changed since REV")
    parser.add_argument("--build-dir", default="build/release", help="(default build/release)")
    parser.add_argument("--suites", help="folders of tests/ whose test programs judge "
                        "(default: the folders of the files), e.g. lists,run")
    parser.add_argument("--build", metavar="CMD", help="the build command for each mutant")
    parser.add_argument("--test", metavar="CMD", help="the test command; passes with exit 0")
    parser.add_argument("--jobs", type=int, default=8, help="build jobs (default 8)")
    parser.add_argument("--timeout", type=float, help="seconds for one test run "
                        "(default: four times the unchanged run, at least 20)")
    parser.add_argument("--lines", type=parse_lines, metavar="A-B", help="only these lines")
    parser.add_argument("--rules", help="only these rules, comma-separated: " + ",".join(RULES))
    parser.add_argument("--sample", type=int, metavar="N", help="N mutants picked at random")
    parser.add_argument("--seed", type=int, default=1, help="the seed of --sample (default 1)")
    parser.add_argument("--list", action="store_true", help="list the mutants, run nothing")
    parser.add_argument("--allow-dirty", action="store_true",
                        help="mutate files with uncommitted changes (put back byte for byte)")
    parser.add_argument("--verbose", action="store_true",
                        help="show the mutated line of each mutant and the error of a failed build")
    args = parser.parse_args()

    top = git("rev-parse", "--show-toplevel")
    if top.returncode != 0:
        sys.exit("plant_faults: run this inside the work tree")
    files = [os.path.abspath(f) for f in args.files]  # before the move to the top
    os.chdir(top.stdout.strip())

    if args.changed:
        files += changed_sources(args.changed)
    files = sorted(dict.fromkeys(os.path.relpath(os.path.abspath(f)) for f in files))
    if not files:
        sys.exit("plant_faults: no files (name them, or give --changed REV)")
    rules = set(args.rules.split(",")) if args.rules else set(RULES)
    if rules - set(RULES):
        sys.exit(f"plant_faults: unknown rules {', '.join(sorted(rules - set(RULES)))}")

    originals: dict[str, bytes] = {}
    clean: dict[str, bool] = {}
    mutants: list[Mutant] = []
    for path in files:
        with open(path, "rb") as f:
            originals[path] = f.read()
        clean[path] = git("diff", "--quiet", "HEAD", "--", path).returncode == 0
        if not clean[path] and not args.allow_dirty:
            sys.exit(f"plant_faults: {path} has uncommitted changes "
                     "(commit them, or --allow-dirty)")
        text = originals[path].decode("utf-8", "surrogateescape")
        mutants += mutants_of(path, text, args.lines, rules)
    if args.sample is not None and args.sample < len(mutants):
        mutants = random.Random(args.seed).sample(mutants, args.sample)
        mutants.sort(key=lambda m: (m.path, m.line))

    if args.list:
        for m in mutants:
            print(f"{m.path}:{m.line}: [{m.rule}] {m.what}\n"
                  f"    {m.mutated.strip() or '(line removed)'}")
        print(f"{len(mutants)} mutants")
        return 0
    if not mutants:
        print("no mutants")
        return 0

    suites = args.suites.split(",") if args.suites else sorted(
        {folder_of(p) for p in files if folder_of(p)})
    if not suites and (args.build is None or args.test is None):
        sys.exit("plant_faults: no folder of src/ to take tests from: give --suites")
    build_dir = args.build_dir
    build = args.build or (f"cmake --build {shlex.quote(build_dir)} -j{args.jobs} --target " +
                           " ".join(f"{s}_tests" for s in suites))
    test = args.test or " && ".join(
        f"{shlex.quote(os.path.join(build_dir, s + '_tests'))} --gtest_fail_fast --gtest_brief=1"
        for s in suites)

    signal.signal(signal.SIGTERM, on_terminate)
    log = tempfile.TemporaryFile(mode="w+")

    def last_lines(count: int = 15) -> str:
        log.seek(0)
        return "".join(log.readlines()[-count:])

    def first_error() -> str:
        log.seek(0)
        for line in log:
            if "error:" in line:
                return line.strip()
        return "(no error line in the build's output)"

    def fresh_log():
        log.seek(0)
        log.truncate()
        return log

    print(f"build: {build}\ntest:  {test}")
    if run_command(build, None, fresh_log()) != "pass":
        sys.exit("plant_faults: the unchanged sources do not build:\n" + last_lines())
    started = time.monotonic()
    if run_command(test, None, fresh_log()) != "pass":
        sys.exit("plant_faults: the tests fail on the unchanged sources:\n" + last_lines())
    baseline = time.monotonic() - started
    timeout = args.timeout or max(20.0, 4 * baseline)
    print(f"unchanged: tests pass in {baseline:.1f} s; time limit {timeout:.0f} s; "
          f"{len(mutants)} mutants\n")

    outcomes: dict[str, list[Mutant]] = {"killed": [], "timeout": [], "survived": [], "build": []}
    names = {"killed": "killed", "timeout": "timeout", "survived": "SURVIVED", "build": "no build"}
    interrupted = False
    try:
        for number, mutant in enumerate(mutants, 1):
            path = mutant.path
            text = originals[path].decode("utf-8", "surrogateescape")
            try:
                with open(path, "wb") as f:
                    f.write(apply(text, mutant).encode("utf-8", "surrogateescape"))
                if run_command(build, None, fresh_log()) != "pass":
                    outcome = "build"
                else:
                    result = run_command(test, timeout, fresh_log())
                    outcome = {"pass": "survived", "fail": "killed", "timeout": "timeout"}[result]
            finally:
                restore(path, originals[path], clean[path])
            outcomes[outcome].append(mutant)
            print(f"{number:4}/{len(mutants)} {names[outcome]:8} {path}:{mutant.line} "
                  f"[{mutant.rule}] {mutant.what}", flush=True)
            if args.verbose:
                print(f"          {mutant.mutated.strip() or '(line removed)'}")
                if outcome == "build":
                    print(f"          {first_error()}")
    except (KeyboardInterrupt, Stopped):
        interrupted = True
        print("\nstopped; every file is as it was")

    tried = sum(len(v) for v in outcomes.values())
    killed = len(outcomes["killed"]) + len(outcomes["timeout"])
    judged = killed + len(outcomes["survived"])
    print(f"\n{tried} mutants tried: {killed} killed "
          f"({len(outcomes['timeout'])} by the time limit), "
          f"{len(outcomes['survived'])} survived, {len(outcomes['build'])} did not build")
    if judged:
        print(f"killed {100 * killed / judged:.0f}% of those that built")
    if outcomes["survived"]:
        print("\nsurvivors:")
        for m in outcomes["survived"]:
            print(f"  {m.path}:{m.line}: [{m.rule}] {m.what}\n"
                  f"      was: {m.original.strip()}\n"
                  f"      now: {m.mutated.strip() or '(line removed)'}")
    if interrupted:
        print("\nthe build directory may hold a mutant's objects: build again before running tests")
        return 130
    if run_command(build, None, fresh_log()) != "pass":
        print("plant_faults: the restored sources did not build again:\n" + last_lines())
        return 1
    return 0


def restore(path: str, original: bytes, was_clean: bool) -> None:
    # A second Ctrl-C must not cut the write short.
    stops = {signal.SIGINT, signal.SIGTERM}
    signal.pthread_sigmask(signal.SIG_BLOCK, stops)
    try:
        with open(path, "wb") as f:
            f.write(original)
    finally:
        signal.pthread_sigmask(signal.SIG_UNBLOCK, stops)
    with open(path, "rb") as f:
        same = f.read() == original
    if not same or (was_clean and git("diff", "--quiet", "HEAD", "--", path).returncode != 0):
        # Never go on with a mutated file in the tree.
        raise SystemExit(f"plant_faults: {path} could not be put back; see git diff")


if __name__ == "__main__":
    sys.exit(main())
