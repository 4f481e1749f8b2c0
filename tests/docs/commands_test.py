#!/usr/bin/env python3
# The README's code blocks and the manual pages' EXAMPLES as tested documents: every command in
# them must have a row in commands.txt, and each row is run as written where the text places it.
# Usage: commands_test.py SOURCE_DIR BUILD_DIR   (exit 77 when tmux is missing for the dialogues)
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

SOURCE, BUILD = (os.path.abspath(a) for a in sys.argv[1:3])
HERE = os.path.dirname(os.path.abspath(__file__))
DOCUMENTS = ["README.md", "docs/ktxlst.1", "docs/ktxidx.1", "docs/ktxpdf.1"]
OUR_PROGRAMS = ("ktxlst", "ktxidx", "ktxpdf")
failures = []


def fail(where, what):
    failures.append(f"{where}: {what}")
    print(f"FAIL {where}: {what}", file=sys.stderr)


# --- The commands of the documents -------------------------------------------------------------

def joined(lines):
    """Lines ending in a backslash, a pipe or && go on in the next one."""
    out, pending = [], ""
    for line in lines:
        line = line.rstrip()
        if not line:
            continue
        if pending:
            line = pending + "\n" + line
        if re.search(r"(\\|\||&&)$", line):
            pending = line
            continue
        pending = ""
        out.append(line)
    if pending:
        out.append(pending)
    return out


def readme_commands(text):
    """Every line of every fenced block, with the block's language."""
    found, block, lang = [], None, ""
    for line in text.splitlines():
        if line.startswith("```"):
            if block is None:
                block, lang = [], line[3:].strip()
            else:
                found += [(lang, c) for c in joined(block)]
                block = None
        elif block is not None:
            block.append(line)
    return found


def unroff(line):
    line = line.replace("\\(aq", "'").replace("\\(rs", "\\").replace("\\-", "-")
    return line.replace("\\e", "\\")


def manual_commands(text):
    """Every line between .EX and .EE in the EXAMPLES section."""
    found, in_examples, block = [], False, None
    for line in text.splitlines():
        if line.startswith(".SH"):
            in_examples = line.split(None, 1)[1:] == ["EXAMPLES"]
        elif in_examples and line == ".EX":
            block = []
        elif in_examples and line == ".EE" and block is not None:
            found += [("sh", c) for c in joined(unroff(l) for l in block)]
            block = None
        elif block is not None:
            block.append(line)
    return found


def key(command):
    """What a row must match: the words, without a trailing comment or the spacing."""
    try:
        return tuple(shlex.split(command, comments=True))
    except ValueError:
        return (command,)


# --- The rows ------------------------------------------------------------------------------------

def read_rows(path):
    rows, row = [], None
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        if line.startswith("$ ") or line.startswith("> "):
            if line.startswith("> ") and row:  # a continuation of the command
                row["command"] += "\n" + line[2:]
                continue
            row = {"command": line[2:], "line": number, "files": [], "check": []}
            rows.append(row)
        else:
            name, _, value = line.strip().partition(":")
            value = value.strip()
            if name in ("files", "check"):
                row[name].append(value)
            else:
                row[name] = value
    return rows


# --- The places ----------------------------------------------------------------------------------

def copy_checkout(work):
    """The checkout after the quick start: its files, and a build tree with the programs."""
    checkout = os.path.join(work, "checkout")
    ignore = shutil.ignore_patterns("build*", ".git", "node_modules")
    shutil.copytree(SOURCE, checkout, ignore=ignore, symlinks=True)
    build = os.path.join(checkout, "build")
    os.mkdir(build)
    for program in OUR_PROGRAMS:
        os.symlink(os.path.join(BUILD, program), os.path.join(build, program))
    shutil.copytree(os.path.join(BUILD, "sample"), os.path.join(build, "sample"))
    return checkout


def install_prefix(work):
    """`cmake --install` into a prefix of the test's own, as one component: that install keeps its
    manifest apart and notes nothing in the build tree's records, so that the uninstall target
    still undoes what the user installed, and an install that root made there stays root's."""
    prefix = os.path.join(work, "prefix")
    manifest = os.path.join(BUILD, "install_manifest_Unspecified.txt")
    try:
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix, "--component",
                        "Unspecified"], check=True, stdout=subprocess.DEVNULL)
    finally:
        if os.path.exists(manifest):
            os.remove(manifest)
    return prefix


def fake_printers(work):
    """lp and lpr that keep each job as a file, as a queue would take it."""
    bin_dir = os.path.join(work, "fake-bin")
    jobs = '"$HOME/printed"'
    os.makedirs(bin_dir)
    for name in ("lp", "lpr"):
        path = os.path.join(bin_dir, name)
        with open(path, "w") as f:
            f.write(f"""#!/bin/sh
mkdir -p {jobs}
n=$(ls {jobs} | wc -l)
cat > {jobs}/job-$n
case " $* " in *" -s "*) ;; *) echo "request id is fake-$n (1 file(s))" ;; esac
""")
        os.chmod(path, 0o755)
    return bin_dir


def environment(work, place, places):
    home = os.path.join(work, "home-" + place["name"])
    env = {
        "HOME": home,
        "PATH": places["fake_bin"] + ":/usr/bin:/bin",
        "TERM": "xterm",
        "LC_ALL": "C.UTF-8",
        "KTX_CLOCK": "2027-01-02 06:00:00.00",
    }
    if place["where"] == "installed":
        env["PATH"] = os.path.join(places["prefix"], "bin") + ":" + env["PATH"]
        # The prose above those blocks: a copy of the sample, named by KARTOLUX.
        env["KARTOLUX"] = os.path.join(home, "kartolux")
    return env, home


# --- Running a row -------------------------------------------------------------------------------

def expand(command, places):
    prefix = places["prefix"]
    return command.replace("@SAMPLEDIR@", os.path.join(prefix, "share/ktxlst/sample")) \
        .replace("@DOCDIR@", os.path.join(prefix, "share/doc/ktxlst")) \
        .replace("@BINDIR@", os.path.join(prefix, "bin"))


def shell(command, cwd, env, timeout=60):
    return subprocess.run(["bash", "-c", command], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=timeout)


def help_text(word, cwd, env):
    """What a program of ours says it takes: its --help, or a script's opening comment."""
    path = shutil.which(word, path=env["PATH"]) if "/" not in word else os.path.join(cwd, word)
    if word.startswith("/usr/") and os.path.basename(word) in OUR_PROGRAMS:
        path = os.path.join(BUILD, os.path.basename(word))  # where a package puts it
    if not path or not os.path.exists(path):
        return None
    if word.startswith("scripts/"):
        return open(path, encoding="utf-8").read().split("\nset ", 1)[0]
    return subprocess.run([path, "--help"], capture_output=True, text=True).stdout


def check_form(where, command, cwd, env):
    """The programs of ours that a command names exist, and their --help lists its options."""
    program, at_command = None, True
    for word in key(command):
        if word in ("|", ";", "&&", "||", "{") or word.endswith(";"):
            program, at_command = None, True
            continue
        if at_command and (word == "sudo" or re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", word)):
            continue
        if at_command:
            at_command = False
            if os.path.basename(word) in OUR_PROGRAMS or word.startswith("scripts/"):
                program = word
                text = help_text(word, cwd, env)
                if text is None:
                    fail(where, f"{word} is not there")
                    program = None
            continue
        if program and word.startswith("-") and word != "-":
            option = word.split("=", 1)[0]
            if not re.search(r"(^|[\s\[|,(])" + re.escape(option) + r"($|[\s\]|=,)])", text):
                fail(where, f"{program} --help does not list {option}")


def files_left(where, row, cwd, env):
    for pattern in row["files"]:
        found = shell(f"for f in {pattern}; do [ -s \"$f\" ] && echo \"$f\"; done", cwd, env)
        if not found.stdout.strip():
            fail(where, f"left no {pattern}")


def run_cron(where, command, cwd, env):
    """As cron runs a crontab line: its PATH, sh, and any output is mailed, so none is wanted."""
    line = command.split(None, 5)[5]
    cron_env = {"HOME": env["HOME"], "LOGNAME": "ktx", "SHELL": "/bin/sh", "PATH": "/usr/bin:/bin"}
    result = subprocess.run(["/bin/sh", "-c", line], cwd=env["HOME"], env=cron_env,
                            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
    if result.returncode != 0 or result.stdout or result.stderr:
        fail(where, f"under cron: status {result.returncode}, output "
                    f"{(result.stdout + result.stderr).strip()[-400:]!r}")


def run_batch(where, row, command, cwd, env):
    result = shell(command, cwd, env)
    want = int(row.get("status", "0"))
    if result.returncode != want:
        fail(where, f"status {result.returncode}, not {want}: {result.stderr.strip()[-400:]}")
    if "stderr" in row and not re.search(row["stderr"], result.stderr, re.M):
        fail(where, f"standard error does not say /{row['stderr']}/: {result.stderr[-400:]}")


def run_dialogue(where, row, command, cwd, env, work):
    """In a real 80 x 25 terminal: each key is pressed once its screen text shows."""
    sock = os.path.join(work, "tmux.sock")
    status = os.path.join(work, "dialogue.status")
    script = os.path.join(work, "dialogue.sh")
    if os.path.exists(status):
        os.remove(status)
    with open(script, "w") as f:
        # The status lands whole by a rename: a file being written may be read empty.
        f.write(f"cd {shlex.quote(cwd)}\n{command}\necho $? > {shlex.quote(status)}.new\n"
                f"mv {shlex.quote(status)}.new {shlex.quote(status)}\nsleep 60\n")
    tmux = ["tmux", "-S", sock]
    subprocess.run(tmux + ["-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25",
                           "bash " + script], env=env, check=True)

    def screen():
        return subprocess.run(tmux + ["capture-pane", "-p"], capture_output=True,
                              text=True).stdout

    try:
        for step in row["keys"].split(";"):
            text, _, keys = step.rpartition("=>")
            text, keys = text.strip(), keys.strip()
            deadline = time.monotonic() + 15
            while text not in screen() and time.monotonic() < deadline:
                time.sleep(0.05)
            if text not in screen():
                fail(where, f"the screen never says \"{text}\":\n{screen()}")
                return
            subprocess.run(tmux + ["send-keys", keys], check=True)
        deadline = time.monotonic() + 30
        while not os.path.exists(status) and time.monotonic() < deadline:
            time.sleep(0.05)
        got = open(status).read().strip() if os.path.exists(status) else "none"
        if got != row.get("status", "0"):
            fail(where, f"status {got}, not {row.get('status', '0')}:\n{screen()}")
    finally:
        subprocess.run(tmux + ["kill-server"], stderr=subprocess.DEVNULL)


def check_package_lists():
    """Every Debian package the bootstrap may install is named in the README."""
    bootstrap = open(os.path.join(SOURCE, "scripts/bootstrap"), encoding="utf-8").read()
    readme = open(os.path.join(SOURCE, "README.md"), encoding="utf-8").read()
    names = []
    lists = r"^(?:build_packages|test_packages|browser_packages|npm_package)=\((.*?)\)$"
    for array in re.findall(lists, bootstrap, re.M | re.S):
        names += shlex.split(array, comments=True)[::2]  # each name, then what it is for
    if len(names) < 10:
        fail("scripts/bootstrap", "its package lists were not found")
    for name in names:
        if not re.search(r"(?<![\w-])" + re.escape(name) + r"(?![\w-])", readme):
            fail("README.md", f"does not name {name}, which scripts/bootstrap installs")


def main():
    check_package_lists()
    rows = read_rows(os.path.join(HERE, "commands.txt"))
    by_key = {}
    for row in rows:
        by_key.setdefault(key(row["command"]), []).append(row)
    used = set()
    work = tempfile.mkdtemp(prefix="ktx-docs-")
    try:
        places = {"fake_bin": fake_printers(work), "checkout": copy_checkout(work),
                  "prefix": install_prefix(work)}
        for document in DOCUMENTS:
            text = open(os.path.join(SOURCE, document), encoding="utf-8").read()
            commands = readme_commands(text) if document.endswith(".md") else \
                manual_commands(text)
            places_here = {}
            for lang, command in commands:
                where = f"{document}: {command.splitlines()[0]}"
                matches = [r for r in by_key.get(key(command), []) if id(r) not in used]
                if not matches:
                    fail(where, "has no row in tests/docs/commands.txt")
                    continue
                row = matches[0]
                used.add(id(row))
                kind = row.get("kind", "run")
                at = row.get("at", "checkout")
                if at not in places_here:  # each document starts from a fresh place
                    place = {"name": f"{len(places_here)}-{os.path.basename(document)}",
                             "where": at}
                    env, home = environment(work, place, places)
                    os.makedirs(home)
                    cwd = places["checkout"] if at == "checkout" else home
                    places_here[at] = (env, cwd)
                env, cwd = places_here[at]
                runnable = expand(command, places)
                print(f"{kind:8} {at:9} {command.splitlines()[0]}")
                if kind == "output":
                    continue
                check_form(where, runnable, cwd, env)
                if "setup" in row:  # what the text says to have done first, in the same shell
                    runnable = expand(row["setup"], places) + "\n" + runnable
                if kind == "form":
                    for check in row["check"]:
                        result = shell(expand(check, places), cwd, env, timeout=120)
                        if result.returncode != 0:
                            fail(where, f"{check}: status {result.returncode}: "
                                        f"{(result.stdout + result.stderr).strip()[-600:]}")
                elif kind == "cron":
                    run_cron(where, runnable.split("\n")[-1], cwd, env)
                elif kind == "dialogue":
                    run_dialogue(where, row, runnable, cwd, env, work)
                else:
                    run_batch(where, row, runnable, cwd, env)
                files_left(where, row, cwd, env)
        for row in rows:
            if id(row) not in used:
                fail(f"commands.txt:{row['line']}", f"no document has {row['command']!r}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"{len(failures)} documented commands failed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    if not shutil.which("tmux"):
        print("tmux is not installed", file=sys.stderr)
        sys.exit(77)
    sys.exit(main())
