#!/usr/bin/env python3
"""Runs the tests of one build tree and reports them briefly.

    scripts/test-pass.py --build build --name normal --log build/test.log [--jobs 8] [--shuffle]
                         [--exclude-label LABEL ...] [--exclude NAME ...]

CTest runs every test (each GoogleTest case is a test of its own); a line is printed when the
last test of a suite has finished (a suite: the tests of one test program, or of one label such
as tmux), with its numbers. With --shuffle the test programs are also run shuffled, twice over,
by scripts/run-shuffled.sh; each program's run counts as one test more. The output of every
failing test is shown in full after the suites, and everything CTest and the shuffled runs said
is appended to the log. The last line is the pass's summary, "NAME: N passed, N failed,
N skipped". The exit status is 0 when nothing failed. --exclude-label leaves out the tests of a
label, --exclude a test by its name (both may be given more than once): they are not run and
not counted (`make check` leaves out the tmux tests and the package's this way).
"""

import argparse
import json
import os
import re
import subprocess
import sys
import time

# A result line of CTest: "  12/345 Test   #7: Cp437.Table .......   Passed    0.01 sec".
# The name may hold blanks and dots; the status is the last of the words below before the time.
RESULT = re.compile(r"^\s*\d+/\d+ Test\s+#(\d+): .*[\s.](\*\*\*)?"
                    r"(Passed|Failed|Skipped|Not Run|Timeout|Exception|Disabled|"
                    r"SEGFAULT|Subprocess aborted|Child aborted|Interrupt)\b.*\s[\d.]+ sec\s*$")
# The name on a result line: what stands between "#N: " and the dots that pad it.
NAMED = re.compile(r"^\s*\d+/\d+ Test\s+#\d+: (.+?) \.+\s")
# Where the stream of results ends: the closing lines of CTest.
CLOSING = re.compile(r"^(\d+% tests passed|The following tests|No tests were found)")
INTERPRETERS = {"sh", "bash", "cmake", "python3", "python", "env", "perl"}


def suite_of(test):
    """The suite a test is reported in: its first label, else its program, else its name."""
    for prop in test.get("properties", []):
        if prop.get("name") == "LABELS" and prop.get("value"):
            return prop["value"][0]
    command = test.get("command") or []
    if command:
        program = os.path.basename(command[0])
        if program not in INTERPRETERS:
            return program
    return test["name"]


def labels_of(test):
    for prop in test.get("properties", []):
        if prop.get("name") == "LABELS":
            return prop.get("value") or []
    return []


def list_tests(build):
    out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, capture_output=True,
                         text=True, check=False)
    if out.returncode != 0:
        sys.exit("ctest could not list the tests of %s:\n%s%s" % (build, out.stdout, out.stderr))
    return json.loads(out.stdout).get("tests", [])


class Suite:
    def __init__(self, name):
        self.name = name
        self.total = 0
        self.passed = 0
        self.failed = []
        self.skipped = 0

    def done(self):
        return self.passed + len(self.failed) + self.skipped

    def line(self, elapsed=None):
        words = "%d passed" % self.passed
        if self.failed:
            words += ", %d FAILED" % len(self.failed)
        if self.skipped:
            words += ", %d skipped" % self.skipped
        if elapsed is None:
            return "  %-22s %s" % (self.name, words)
        return "  %-22s %-36s %4d s" % (self.name, words, elapsed)


def excluded(args, test):
    """Whether the pass leaves the test out (--exclude-label, --exclude)."""
    return test["name"] in args.exclude or any(label in args.exclude_label
                                               for label in labels_of(test))


def run_ctest(args, log, suites, tests):
    """Runs CTest, prints a line per finished suite; gives the failures with their output."""
    start = time.time()
    command = ["ctest", "--output-on-failure", "-j%d" % args.jobs]
    # CTest numbers the tests as it lists them all, whatever it leaves out: the numbers below
    # stay those of the whole list.
    for label in args.exclude_label:
        command += ["-LE", "^%s$" % re.escape(label)]
    if args.exclude:
        command += ["-E", "|".join("^%s$" % re.escape(name) for name in args.exclude)]
    log.write("=== %s (in %s)\n" % (" ".join(command), args.build))
    log.flush()
    env = dict(os.environ, CLICOLOR_FORCE="0", CLICOLOR="0")
    proc = subprocess.Popen(command, cwd=args.build, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, errors="replace", env=env)
    failures = []          # (name, result line, output lines)
    collecting = None      # the output lines of the last failure, while they come
    seen = set()
    numbers = {test["name"]: number for number, test in enumerate(tests, 1)}
    for line in proc.stdout:
        log.write(line)
        match = RESULT.match(line)
        if match:
            collecting = None
            # CTest numbers the tests in the order it lists them, but renumbers them when -E
            # leaves some out: the name on the line, where it is one of the list's, says which.
            number, status = int(match.group(1)), match.group(3)
            named = NAMED.match(line)
            if named and named.group(1) in numbers:
                number = numbers[named.group(1)]
            if not 1 <= number <= len(tests) or number in seen:
                continue
            if excluded(args, tests[number - 1]):
                continue
            seen.add(number)
            test = tests[number - 1]
            suite = suites[suite_of(test)]
            if status == "Passed":
                suite.passed += 1
            elif status in ("Skipped", "Disabled") or "(Disabled)" in line:
                suite.skipped += 1
            else:
                suite.failed.append(test["name"])
                collecting = []
                failures.append((test["name"], status, collecting))
            if suite.done() == suite.total:
                print(suite.line(time.time() - start), flush=True)
        elif CLOSING.match(line):
            collecting = None
        elif collecting is not None:
            collecting.append(line.rstrip("\n"))
    proc.wait()
    # CTest keeps the output of every test, passed or not, in its own log: the pass's log gets it.
    try:
        with open(os.path.join(args.build, "Testing", "Temporary", "LastTest.log"),
                  errors="replace") as every:
            log.write("=== the output of every test (CTest's LastTest.log)\n")
            log.write(every.read())
    except OSError:
        pass
    # Tests that gave no result (CTest stopped early) failed.
    for number, test in enumerate(tests, 1):
        if number not in seen and not excluded(args, test):
            suites[suite_of(test)].failed.append(test["name"])
            failures.append((test["name"], "no result", []))
    if proc.returncode != 0 and not failures:
        failures.append(("ctest", "ctest ended with status %d" % proc.returncode, []))
    return failures


def run_shuffled(args, log, suites):
    """The test programs shuffled twice; one suite line, the failing programs with their output."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run-shuffled.sh")
    out = subprocess.run(["sh", script, args.build], capture_output=True, text=True,
                         errors="replace", check=False)
    log.write("=== %s %s\n%s%s" % (script, args.build, out.stdout, out.stderr))
    suite = Suite("shuffled twice")
    failures = []
    for line in out.stdout.splitlines():
        match = re.match(r"^shuffled twice: (\S+) (passed|FAILED)", line)
        if not match:
            continue
        suite.total += 1
        if match.group(2) == "passed":
            suite.passed += 1
        else:
            suite.failed.append(match.group(1))
            path = os.path.join(args.build, "shuffled-%s.log" % match.group(1))
            try:
                with open(path, errors="replace") as f:
                    output = f.read().splitlines()
            except OSError:
                output = []
            failures.append(("shuffled " + match.group(1), line.strip(), output))
    if out.returncode != 0 and not failures:
        suite.failed.append("run-shuffled.sh")
        failures.append(("run-shuffled.sh", "status %d" % out.returncode,
                         (out.stdout + out.stderr).splitlines()))
    suites[suite.name] = suite
    print(suite.line(), flush=True)
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--shuffle", action="store_true")
    parser.add_argument("--exclude-label", action="append", default=[], metavar="LABEL")
    parser.add_argument("--exclude", action="append", default=[], metavar="NAME")
    args = parser.parse_args()

    tests = list_tests(args.build)
    if not any(not excluded(args, test) for test in tests):
        print("%s: no tests found in %s" % (args.name, args.build))
        return 1
    suites = {}
    for test in tests:
        if excluded(args, test):
            continue
        name = suite_of(test)
        suites.setdefault(name, Suite(name)).total += 1

    with open(args.log, "a") as log:
        print("Running %d tests in %d suites (output in %s)"
              % (sum(s.total for s in suites.values()), len(suites), args.log), flush=True)
        failures = run_ctest(args, log, suites, tests)
        if args.shuffle:
            failures += run_shuffled(args, log, suites)

    for name, status, output in failures:
        print("---- %s: %s" % (name, status))
        for line in output:
            print(line)
    passed = sum(s.passed for s in suites.values())
    failed = sum(len(s.failed) for s in suites.values())
    skipped = sum(s.skipped for s in suites.values())
    if failures:
        print("Failed: %s" % ", ".join(name for name, _, _ in failures[:20])
              + (" and %d more" % (len(failures) - 20) if len(failures) > 20 else ""))
    print("%s: %d passed, %d failed, %d skipped" % (args.name, passed, failed, skipped))
    return 1 if failed or failures else 0


if __name__ == "__main__":
    sys.exit(main())
