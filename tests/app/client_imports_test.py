#!/usr/bin/env python3
"""The client's start loads only the libraries it needs before its first window: every library that
app/late_imports.cpp loads at a first call must be missing from ZexW.exe's import table (a new call of one of
their functions that the file does not name brings the whole library, and what it imports, back to the start).

    client_imports_test.py <objdump> <ZexW.exe> <app/late_imports.cpp>
"""
import re
import subprocess
import sys


def imported_libraries(objdump, program):
    out = subprocess.run([objdump, "-p", program], check=True, capture_output=True, text=True).stdout
    return {m.group(1).lower() for m in re.finditer(r"DLL Name: (\S+)", out)}


def late_libraries(source):
    with open(source, encoding="utf-8") as f:
        text = f.read()
    return {m.group(1).lower() for m in re.finditer(r'"([A-Za-z0-9_]+\.dll)"', text)}


def main():
    objdump, program, source = sys.argv[1:4]
    imported = imported_libraries(objdump, program)
    late = late_libraries(source)
    if not late:
        print(f"no late-loaded library named in {source}")
        return 1
    if not {"kernel32.dll", "user32.dll"} <= imported:
        print(f"the import table of {program} was not read: {sorted(imported)}")
        return 1
    back = sorted(imported & late)
    if back:
        print(f"{program} imports {', '.join(back)}, which it should load at a first call: name the functions it "
              f"now calls in {source}")
        return 1
    print(f"{program} imports {len(imported)} libraries, none of the {len(late)} it loads late")
    return 0


if __name__ == "__main__":
    sys.exit(main())
