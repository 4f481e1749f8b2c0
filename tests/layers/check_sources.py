#!/usr/bin/env python3
"""What each room's sources may name: only platform/ includes the operating system's headers, and
platform/ names nothing of the product in its code (its string literals and identifiers).

Usage: check_sources.py SOURCE_DIR   checks the tree; exit 1 with one line per fault
       check_sources.py --self-test  checks that every kind of fault is found, and a clean tree
                                     passes
"""
import os
import re
import sys
import tempfile

# The POSIX and Linux headers. The C and C++ standard headers are allowed everywhere.
OS_HEADER = re.compile(
    r"#\s*include\s*<("
    r"unistd\.h|fcntl\.h|sys/[^>]+|dirent\.h|signal\.h|csignal|termios\.h|poll\.h|pthread\.h|"
    r"sched\.h|linux/[^>]+|langinfo\.h|pwd\.h|grp\.h|spawn\.h|pty\.h|dlfcn\.h|semaphore\.h|"
    r"netinet/[^>]+|arpa/[^>]+|netdb\.h|syslog\.h|libgen\.h|ftw\.h|glob\.h|utime\.h|mqueue\.h"
    r")>")
# What names the product: the programs, their variables, the printer port, the code page and the
# screen's size.
PRODUCT_NAME = re.compile(r"ktxlst|ktxidx|ktxpdf|KTX_|LPT1|cp437|80 ?x ?25", re.IGNORECASE)
# A temporary's or a message's "ktx" in a string literal is the product's too.
PRODUCT_TEXT = re.compile(r"ktx", re.IGNORECASE)

# Tests, fuzz targets, benchmarks and the build trees are not production code.
SKIPPED_DIRS = {"tests", "fuzz", "bench", "build", "node_modules", "debian", "docs", "scripts"}
SOURCE_SUFFIXES = (".cpp", ".h", ".inc")


def production_sources(root):
    for top in sorted(os.listdir(root)):
        path = os.path.join(root, top)
        if not os.path.isdir(path) or top.startswith(".") or top in SKIPPED_DIRS:
            continue
        if top.startswith("build"):
            continue
        for dirpath, dirnames, filenames in os.walk(path):
            dirnames[:] = sorted(d for d in dirnames if d not in SKIPPED_DIRS)
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES) and not name.endswith("_test.cpp"):
                    yield os.path.relpath(os.path.join(dirpath, name), root)


def code_parts(text):
    """The source without its comments, as (string literals, the rest) with line numbers."""
    literals, code = [], []
    i, line, n = 0, 1, len(text)
    chunk_start, chunk_line = 0, 1
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            code.append((chunk_line, text[chunk_start:i]))
            while i < n and text[i] != "\n":
                i += 1
            chunk_start, chunk_line = i, line
        elif text.startswith("/*", i):
            code.append((chunk_line, text[chunk_start:i]))
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
            chunk_start, chunk_line = i, line
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            code.append((chunk_line, text[chunk_start:i]))
            open_paren = text.find("(", i)
            delimiter = ")" + text[i + 2:open_paren] + '"'
            end = text.find(delimiter, open_paren)
            end = n if end < 0 else end + len(delimiter)
            literals.append((line, text[i:end]))
            line += text.count("\n", i, end)
            i = end
            chunk_start, chunk_line = i, line
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            code.append((chunk_line, text[chunk_start:i]))
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            literals.append((line, text[i:j + 1]))
            i = j + 1
            chunk_start, chunk_line = i, line
        else:
            if c == "\n":
                line += 1
            i += 1
    code.append((chunk_line, text[chunk_start:]))
    return literals, code


def faults_in(root):
    faults = []
    for rel in production_sources(root):
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        in_platform = rel.startswith("platform" + os.sep)
        if not in_platform:
            for number, source_line in enumerate(text.splitlines(), 1):
                m = OS_HEADER.search(source_line)
                if m:
                    faults.append(f"{rel}:{number}: includes <{m.group(1)}>, an OS header: "
                                  "only platform/ may")
            continue
        literals, code = code_parts(text)
        for number, literal in literals:
            if PRODUCT_TEXT.search(literal) or PRODUCT_NAME.search(literal):
                faults.append(f"{rel}:{number}: the string {literal.strip()[:60]} names the "
                              "product: platform/ holds none of it")
        for start, chunk in code:
            for offset, source_line in enumerate(chunk.split("\n")):
                if source_line.lstrip().startswith("#include"):
                    continue
                for word in re.findall(r"[A-Za-z_][A-Za-z0-9_]*", source_line):
                    if PRODUCT_NAME.search(word):
                        faults.append(f"{rel}:{start + offset}: the name {word} names the "
                                      "product: platform/ holds none of it")
    return faults


# (file, its text, whether it is a fault)
SELF_TEST_CASES = [
    ("console/a.cpp", "#include <unistd.h>\n", True),
    ("console/b.cpp", "#include <sys/stat.h>\n", True),
    ("report/c.h", "#  include <csignal>\n", True),
    ("atlas/d.cpp", "#include <linux/fs.h>\n", True),
    ("atlas/e.cpp", "#include <poll.h>\n#include <pthread.h>\n", True),
    ("format/f.cpp", "#include <filesystem>\n#include <thread>\n#include <cstdio>\n", False),
    ("format/g_test.cpp", "#include <unistd.h>\n", False),
    ("tests/testing/h.cpp", "#include <unistd.h>\n", False),
    ("platform/i.cpp", "#include <unistd.h>\nnamespace ktx {}\n", False),
    ("platform/j.cpp", 'const char* k = "ktxlst: stopped";\n', True),
    ("platform/k.cpp", 'std::string name = ".ktx";\n', True),
    ("platform/l.cpp", "constexpr int kCp437Glyphs = 256;\n", True),
    ("platform/m.cpp", "bool KTX_SOMETHING = true;\n", True),
    ("platform/n.cpp", 'auto s = "needs an 80 x 25 terminal";\n', True),
    ("platform/o.cpp", 'auto p = R"x(the LPT1: port)x";\n', True),
    ("platform/p.cpp", "// what ktxlst wants\n/* and ktxidx */\nnamespace ktx { int a; }\n",
     False),
    ("platform/q.cpp", 'auto s = "a \\"quoted\\" word"; // ktxpdf\nchar c = \'"\';\n', False),
]


def self_test():
    failed = 0
    for rel, text, is_fault in SELF_TEST_CASES:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
            found = faults_in(root)
        if bool(found) != is_fault:
            failed += 1
            print(f"self-test: {rel}: {'missed' if is_fault else 'wrongly found'}: {found}")
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    faults = faults_in(argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
