#!/usr/bin/env python3
"""Compares the vtables of the AAX interfaces that cross between host and plug-in
as Microsoft's compiler lays them out (hosts) and as MinGW does (the plug-in).

    check_vtables.py --microsoft SDK (--mingw SDK | --patch DIFF...) [--gcc G++] [--expect-mismatch CLASS]...

--microsoft names the SDK as published (what a host is built from), --mingw the
patched copy the plug-in is built from. Both are laid out by clang, once for the
Microsoft ABI (x86_64-pc-windows-msvc) and once for MinGW's (x86_64-w64-windows-gnu,
the Itanium ABI that MinGW's GCC follows), with stub standard headers: only the
layout matters. With --gcc, MinGW's GCC confirms each MinGW table's slot count. Exits 0 when every class has the same slots in the same order; with
--expect-mismatch, when exactly the named classes differ (the check's own test).
"""

import argparse
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

# Headers whose classes the host implements and the plug-in calls, or the other
# way round: the COM-style ACF and AAX_IACF interfaces, and the plain interfaces
# that reach the plug-in as objects (strings, the MIDI node, the DMA engine).
HEADERS = [
    "ACF/acfunknown.h",
    "ACF/acfbaseapi.h",
    "AAX_IString.h",
    "AAX_IMIDINode.h",
    "AAX_IDma.h",
]
HEADER_GLOBS = ["AAX_IACF*.h"]

STUBS = {
    "stdint.h": """#pragma once
typedef signed char int8_t; typedef unsigned char uint8_t; typedef short int16_t; typedef unsigned short uint16_t;
typedef int int32_t; typedef unsigned int uint32_t; typedef long long int64_t; typedef unsigned long long uint64_t;
typedef long long intptr_t; typedef unsigned long long uintptr_t;
""",
    "stddef.h": "#pragma once\ntypedef unsigned long long size_t; typedef long long ptrdiff_t;\n#define NULL 0\n",
    "cstdint": "#pragma once\n#include <stdint.h>\n",
    "cstddef": "#pragma once\n#include <stddef.h>\n",
    "memory": "#pragma once\n#include <stddef.h>\nnamespace std { template <class T> struct hash { size_t operator() (T) const { return 0; } }; }\n",
}


def interface_headers(sdk):
    interfaces = sdk / "Interfaces"
    headers = [interfaces / h for h in HEADERS]
    for pattern in HEADER_GLOBS:
        headers += sorted(interfaces.glob(pattern))
    return headers


def polymorphic_classes(headers):
    names = []
    for header in headers:
        text = header.read_text(errors="replace")
        for match in re.finditer(r"^\s*class\s+(\w+)\b[^;{]*\{", text, re.M):
            name = match.group(1)
            body = text[match.end():match.end() + 20000]
            if "virtual" in body.split("\n};")[0] and name not in names:
                names.append(name)
    return names


def stub_folder(root):
    folder = root / "stub"
    folder.mkdir()
    for name, text in STUBS.items():
        (folder / name).write_text(text)
    return folder


def layouts(sdk, target, classes, headers, work):
    """Runs clang for one ABI; returns {class: [slot, ...]} with slots made comparable."""
    probe = work / f"probe-{target}.cpp"
    lines = [f'#include "{h}"' for h in headers]
    # A constructor of a class derived from each interface makes the compiler emit
    # (and dump) the interface's table.
    for i, name in enumerate(classes):
        lines.append(f"struct PlimProbe{i} : {name} {{ PlimProbe{i}(); }}; PlimProbe{i}::PlimProbe{i}() {{}}")
    probe.write_text("\n".join(lines) + "\n")
    interfaces = sdk / "Interfaces"
    command = ["clang++", f"--target={target}", "-std=c++17", "-c", "-o", "/dev/null", "-w",
               "-nostdinc", "-nostdinc++", "-isystem", str(work / "stub"), "-I", str(interfaces),
               "-I", str(interfaces / "ACF"), "-Xclang", "-fdump-vtable-layouts", str(probe)]
    if "gnu" in target:
        command.insert(1, "-D__int64=long long")  # as MinGW's own _mingw.h defines it
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"check_vtables: clang for {target} failed:\n{result.stderr[-4000:]}")
    return parse(result.stdout, target)


def slot_name(entry, owner):
    entry = re.sub(r"\s*\[pure\]$", "", entry.strip())
    if "[scalar deleting]" in entry or "[vector deleting]" in entry:
        return "destructor slot"
    if re.search(r"~\w+\(\) \[(complete|deleting)\]", entry):
        return "destructor slot"
    if "AAX_ScalarDeletingDestructor(unsigned int)" in entry:
        return "destructor slot"
    # "ret Class::method(args) const": keep method, arguments and qualifiers.
    match = re.search(r"(\w+::)*(~?\w+|operator\S+)\((.*)\)(.*)$", entry)
    return f"{match.group(2)}({match.group(3)}){match.group(4)}" if match else entry


def parse(dump, target):
    tables = {}
    microsoft = "msvc" in target
    # Microsoft's dump names a derived interface's table "VFTable for 'Base' in
    # 'Derived'": the table is the last class named.
    header = re.compile(r"^VFTable for '[\w:]+'(?: in '[\w:]+')*?(?: in '([\w:]+)')? \((\d+) entr(?:y|ies)\)\.$" if microsoft
                        else r"^Vtable for '([\w:]+)' \((\d+) entr(?:y|ies)\)\.$")
    current = None
    for line in dump.splitlines():
        found = header.match(line)
        if found:
            name = found.group(1) or re.match(r"^VFTable for '([\w:]+)'", line).group(1) if microsoft else found.group(1)
            current = None if name.startswith("PlimProbe") or name in tables else name
            if current:
                tables[current] = []
            continue
        if current is None:
            continue
        entry = re.match(r"^\s*\d+ \| (.*)$", line)
        if entry:
            text = entry.group(1)
            if "RTTI" in text or "offset_to_top" in text or "vbase_offset" in text:
                continue
            tables[current].append(slot_name(text, current))
        elif not line.strip():
            current = None
    return tables


def gcc_slot_counts(gcc, sdk, headers, work):
    """MinGW's GCC itself, on the same headers: {class: number of vtable slots}.
    Its class dump leaves pure virtual functions unnamed, so it serves to confirm
    that clang's MinGW layout has as many slots as the compiler that builds the
    plug-in gives (a destructor's two slots, for one)."""
    probe = work / "probe-gcc.cpp"
    probe.write_text("".join(f'#include "{h}"\n' for h in headers))
    interfaces = sdk / "Interfaces"
    result = subprocess.run([gcc, "-std=c++17", "-fsyntax-only", "-w", "-I", str(interfaces), "-I", str(interfaces / "ACF"),
                             "-fdump-lang-class", str(probe)], capture_output=True, text=True, cwd=work)
    dumps = list(work.glob("*.class"))
    if result.returncode != 0 or not dumps:
        sys.exit(f"check_vtables: {gcc} failed:\n{result.stderr[-4000:]}")
    counts = {}
    # "Vtable for X" then "X::_ZTV...: N entries": offset-to-top and RTTI come first.
    for name, entries in re.findall(r"^Vtable for (\w+)\n\S+: (\d+) entries", dumps[0].read_text(), re.M):
        counts[name] = int(entries) - 2
    return counts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--microsoft", required=True, type=pathlib.Path)
    parser.add_argument("--mingw", type=pathlib.Path, help="the patched copy")
    parser.add_argument("--patch", action="append", default=[], type=pathlib.Path,
                        help="instead of --mingw: the --microsoft SDK with these diffs applied to a copy")
    parser.add_argument("--gcc", help="MinGW's g++, to confirm the MinGW layout's slot counts")
    parser.add_argument("--expect-mismatch", action="append", default=[])
    args = parser.parse_args()
    args.microsoft = args.microsoft.resolve()
    if args.mingw is not None:
        args.mingw = args.mingw.resolve()

    classes = polymorphic_classes(interface_headers(args.microsoft))
    with tempfile.TemporaryDirectory() as folder:
        work = pathlib.Path(folder)
        stub_folder(work)
        if args.mingw is None:
            args.mingw = work / "sdk"
            shutil.copytree(args.microsoft / "Interfaces", args.mingw / "Interfaces")
            for diff in args.patch:
                subprocess.run(["patch", "--batch", "--forward", "--silent", "-p1", "-d", str(args.mingw), "-i", str(diff.resolve())],
                               check=True)
        microsoft = layouts(args.microsoft, "x86_64-pc-windows-msvc", classes, interface_headers(args.microsoft), work)
        mingw = layouts(args.mingw, "x86_64-w64-windows-gnu", classes, interface_headers(args.mingw), work)
        gcc = gcc_slot_counts(args.gcc, args.mingw, interface_headers(args.mingw), work) if args.gcc else None

    mismatches = []
    for name in classes:
        ms, gnu = microsoft.get(name), mingw.get(name)
        if ms is None or gnu is None:
            print(f"FAIL {name}: no table from {'clang (Microsoft)' if ms is None else 'clang (MinGW)'}")
            mismatches.append(name)
        elif gcc is not None and gcc.get(name) != len(gnu):
            print(f"FAIL {name}: GCC gives {gcc.get(name)} slots, clang's MinGW layout {len(gnu)}")
            mismatches.append(name)
        elif ms != gnu:
            print(f"FAIL {name}: slots differ")
            for i in range(max(len(ms), len(gnu))):
                a = ms[i] if i < len(ms) else "-"
                b = gnu[i] if i < len(gnu) else "-"
                print(f"     {i:3} {'  ' if a == b else '!='} Microsoft {a}  |  MinGW {b}")
            mismatches.append(name)
        else:
            print(f"ok   {name}: {len(ms)} slots{', as GCC has them' if gcc is not None else ''}")

    if args.expect_mismatch:
        ok = sorted(mismatches) == sorted(args.expect_mismatch)
        print(f"check_vtables: {'as expected, ' if ok else 'NOT as expected: '}mismatching {', '.join(mismatches) or 'none'}")
        return 0 if ok else 1
    print(f"check_vtables: {len(classes) - len(mismatches)} of {len(classes)} interfaces lay out alike")
    return 0 if not mismatches and classes else 1


if __name__ == "__main__":
    sys.exit(main())
