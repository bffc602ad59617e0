#!/usr/bin/env python3
"""Checks that every include points down the layers of tools/layers.txt and that the windows-free folders
include no Windows header. The windows-free folders are those of the table's "windows-free:" line and every
folder named logic (a logic/ folder holds its parent's windows-free units; it belongs to its parent's layer).

    check_layers.py [--root DIR] [--graph]

Fails (exit 1) with the offending file, line and include. --graph prints, for each folder, the folders it
includes with the number of includes instead."""
import argparse
import collections
import os
import re
import sys

SOURCE = re.compile(r'\.(cpp|h|inc|c|hpp)$')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
# The system headers that only Windows has.
WINDOWS_HEADERS = {
    'windows.h', 'winsock2.h', 'ws2tcpip.h', 'commctrl.h', 'commdlg.h', 'shlobj.h', 'shellapi.h', 'objbase.h',
    'ole2.h', 'olectl.h', 'richedit.h', 'mmsystem.h', 'wininet.h', 'bcrypt.h', 'wincrypt.h', 'shlwapi.h',
    'direct.h', 'io.h', 'mbctype.h', 'mbstring.h', 'tchar.h', 'iphlpapi.h', 'nb30.h', 'process.h', 'winreg.h',
    'windowsx.h', 'exdisp.h', 'mshtml.h', 'oleidl.h', 'ocidl.h', 'oaidl.h', 'unknwn.h', 'tlhelp32.h',
    'psapi.h', 'imm.h', 'uxtheme.h', 'dwmapi.h', 'winbase.h', 'winuser.h', 'wingdi.h', 'shobjidl.h',
    'dbghelp.h', 'lmcons.h', 'lm.h', 'winerror.h', 'winnls.h', 'mmreg.h',
}


def read_table(path):
    layers, free = [], set()
    for line in open(path, encoding='utf-8'):
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        if line.startswith('windows-free:'):
            free.update(line.split(':', 1)[1].split())
        else:
            layers.append(line.split())
    rank = {folder: i for i, line in enumerate(layers) for folder in line}
    return layers, rank, free


def windows_free_folder(rel, source, free):
    """The windows-free folder rel lies in (its own logic/ folder or a folder of the windows-free line), or None."""
    parts = rel.split('/')[:-1]
    if parts and parts[-1] == 'logic':
        return '/'.join(parts)
    return source if source in free else None


def folder_of(rel, rank):
    parts = rel.split('/')
    for n in range(len(parts) - 1, 0, -1):
        candidate = '/'.join(parts[:n])
        if candidate in rank:
            return candidate
    return None


class Tree:
    def __init__(self, root):
        self.root = root
        self.files = []
        for dirpath, dirnames, filenames in os.walk(root):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith('.') and not d.startswith('build'))
            for name in sorted(filenames):
                if SOURCE.search(name):
                    self.files.append(os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, '/'))
        self._includes = {}

    def includes(self, rel):
        """(line, kind, target, on a Windows-only branch) of each include; target is the project file for
        "..." includes that name one, else the name as written."""
        if rel in self._includes:
            return self._includes[rel]
        out, branches = [], []
        try:
            lines = open(os.path.join(self.root, rel), encoding='utf-8', errors='replace').read().split('\n')
        except OSError:
            lines = []
        for number, line in enumerate(lines, 1):
            s = line.strip()
            if re.match(r'#\s*if', s):
                branches.append(bool(re.match(r'#\s*(ifdef\s+_WIN32\b|if\s+defined\s*\(?\s*_WIN32\b)', s)))
            elif re.match(r'#\s*(else|elif)', s) and branches:
                branches[-1] = False
            elif re.match(r'#\s*endif', s) and branches:
                branches.pop()
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, name = m.groups()
            target = name
            if kind == '"':
                near = os.path.normpath(os.path.join(os.path.dirname(rel), name)).replace(os.sep, '/')
                if os.path.isfile(os.path.join(self.root, near)):
                    target = near
                elif os.path.isfile(os.path.join(self.root, name)):
                    target = name
                else:
                    kind = '<'
            out.append((number, kind, target, any(branches)))
        self._includes[rel] = out
        return out

    def windows_path(self, rel, seen=None):
        """The chain of includes from rel to a Windows header, or None."""
        seen = set() if seen is None else seen
        if rel in seen:
            return None
        seen.add(rel)
        for _, kind, target, windows_only in self.includes(rel):
            if windows_only:
                continue
            if kind == '<' and os.path.basename(target).lower() in WINDOWS_HEADERS:
                return [target]
            if kind == '"':
                chain = self.windows_path(target, seen)
                if chain:
                    return [target] + chain
        return None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--root', default=os.path.dirname(here))
    parser.add_argument('--table', default=os.path.join(here, 'layers.txt'))
    parser.add_argument('--graph', action='store_true')
    args = parser.parse_args()
    layers, rank, free = read_table(args.table)
    tree = Tree(args.root)
    errors, edges = [], collections.Counter()
    for rel in tree.files:
        if '/' not in rel:
            continue
        source = folder_of(rel, rank)
        if source is None:
            errors.append(f'{rel}: the folder is not in {os.path.basename(args.table)}')
            continue
        for number, kind, target, _ in tree.includes(rel):
            if kind != '"':
                continue
            dest = folder_of(target, rank)
            if dest is None or dest == source:
                continue
            edges[source, dest] += 1
            if rank[dest] > rank[source]:
                errors.append(f'{rel}:{number}: includes "{target}": {dest}/ is above {source}/')
        free_folder = windows_free_folder(rel, source, free)
        if free_folder:
            chain = tree.windows_path(rel)
            if chain:
                errors.append(f'{rel}: {free_folder}/ is windows-free but reaches <{chain[-1]}> through '
                              + ' > '.join(chain))
    if args.graph:
        by_source = collections.defaultdict(list)
        for (a, b), n in sorted(edges.items(), key=lambda e: (rank[e[0][0]], e[0][0], rank[e[0][1]], e[0][1])):
            by_source[a].append(f'{b} {n}')
        for line in layers:
            for folder in line:
                print(f'{folder:13} -> ' + (', '.join(by_source[folder]) or '-'))
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        print(f'check_layers: {len(errors)} include(s) against the layers of {args.table}', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
