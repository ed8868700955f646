#!/usr/bin/env python3
"""Writes EarlierDefaults.cpp: the content hash of every version the program's own data
files (packaging/data-files.txt less packaging/user-files.txt) have had in this
repository's history, so a per-user tree whose stamp is lost still tells an old default
from the user's edit. Run from the repository's root after a default changes:
    python3 src/DataTree/make_earlier_defaults.py
"""
import pathlib
import subprocess

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "src/DataTree/EarlierDefaults.cpp"


def listed(name):
    lines = (ROOT / "packaging" / name).read_text().splitlines()
    return [line for line in lines if line and not line.startswith("#")]


def content_hash(data):
    """FNV-1a, 64 bits, as 16 hex digits: the data tree's stamp hash."""
    value = 14695981039346656037
    for byte in data:
        value ^= byte
        value = (value * 1099511628211) % (1 << 64)
    return f"{value:016x}"


def git(*args):
    return subprocess.run(["git", "-C", str(ROOT), *args], check=True, capture_output=True).stdout


def versions(path):
    hashes = set()
    for commit in git("log", "--format=%H", "--", path).decode().split():
        try:
            hashes.add(content_hash(git("show", f"{commit}:{path}")))
        except subprocess.CalledProcessError:
            pass  # the commit removed the file
    return sorted(hashes)


def main():
    users = set(listed("user-files.txt"))
    programs = [path for path in listed("data-files.txt") if path not in users]
    lines = [
        "// Made by make_earlier_defaults.py from the repository's history; do not edit.",
        '#include "DataTree/EarlierDefaults.hpp"',
        "",
        "namespace quorvane {",
        "",
        "const EarlierDefaults& earlierDefaults() {",
        "    static const EarlierDefaults kDefaults{",
    ]
    for path in programs:
        lines.append(f'        {{"{path}",')
        lines.append("         {")
        lines.extend(f'             "{digest}",' for digest in versions(path))
        lines.append("         }},")
    lines += ["    };", "    return kDefaults;", "}", "", "}  // namespace quorvane", ""]
    OUT.write_text("\n".join(lines))


if __name__ == "__main__":
    main()
