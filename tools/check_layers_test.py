#!/usr/bin/env python3
"""Tests of check_layers.py on small trees of its own: python3 tools/check_layers_test.py"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_layers.py')
TABLE = """# lowest first
low
low/win
mid
top other
windows-free: low mid
"""


def run(files, table=TABLE):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**files, 'layers.txt': table}.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, '--root', root, '--table', os.path.join(root, 'layers.txt'),
                               '--graph'], capture_output=True, text=True)
        return done.returncode, done.stdout, done.stderr


class CheckLayersTest(unittest.TestCase):
    def test_includes_down_the_layers_pass_and_are_counted(self):
        code, out, err = run({
            'low/a.h': '#pragma once\n#include <cstdint>\n',
            'mid/b.cpp': '#include "low/a.h"\n#include "mid/b.h"\n',
            'mid/b.h': '#include "low/a.h"\n',
            'top/c.cpp': '#include "mid/b.h"\n#include "other/d.h"\n#include <windows.h>\n',
            'other/d.h': '#include "top/e.h"\n',
            'top/e.h': '',
        })
        self.assertEqual(code, 0, err)
        self.assertIn('mid           -> low 2', out)
        self.assertIn('top           -> mid 1, other 1', out)
        self.assertIn('other         -> top 1', out)   # one line is one layer

    def test_each_kind_of_fault_fails_with_its_file_and_include(self):
        cases = [
            ({'low/a.cpp': '#include <string>\n\n#include "mid/b.h"\n', 'mid/b.h': ''},
             'low/a.cpp:3: includes "mid/b.h": mid/ is above low/'),
            ({'low/a.cpp': '#include "low/win/w.h"\n', 'low/win/w.h': ''},
             'low/a.cpp:1: includes "low/win/w.h": low/win/ is above low/'),
            ({'mid/a.cpp': '#include "../top/t.h"\n', 'top/t.h': ''},
             'mid/a.cpp:1: includes "top/t.h": top/ is above mid/'),
            ({'new/a.cpp': '\n'}, 'new/a.cpp: the folder is not in layers.txt'),
            ({'mid/a.cpp': '#include "low/win/w.h"\n', 'low/win/w.h': '#include "low/win/x.h"\n',
              'low/win/x.h': '#include <Windows.h>\n'},
             'mid/a.cpp: mid/ is windows-free but reaches <Windows.h> through low/win/w.h > low/win/x.h > Windows.h'),
        ]
        for files, message in cases:
            with self.subTest(message=message):
                code, _, err = run(files)
                self.assertEqual(code, 1)
                self.assertIn(message, err)

    def test_a_windows_branch_of_a_windows_free_file_passes(self):
        code, _, err = run({'low/a.cpp': '#ifdef _WIN32\n#include <windows.h>\n#else\n#include <unistd.h>\n#endif\n',
                            'low/b.cpp': '#if defined(_WIN32)\n#if 1\n#endif\n#include <io.h>\n#endif\n'})
        self.assertEqual(code, 0, err)
        code, _, err = run({'low/a.cpp': '#ifndef _WIN32\n#include <windows.h>\n#endif\n'})
        self.assertEqual(code, 1)
        self.assertIn('low/a.cpp: low/ is windows-free but reaches <windows.h>', err)

    def test_a_logic_folder_is_windows_free_and_of_its_parents_layer(self):
        code, out, err = run({
            'top/logic/r.cpp': '#include "top/logic/r.h"\n#include "mid/b.h"\n#include "top/t.h"\n',
            'top/logic/r.h': '#include <cstdint>\n',
            'top/t.h': '',
            'top/w.cpp': '#include "top/logic/r.h"\n#include <windows.h>\n',
            'mid/b.h': '',
            'mid/sub/logic/s.cpp': '#include "mid/b.h"\n',
        })
        self.assertEqual(code, 0, err)
        self.assertIn('top           -> mid 1', out)
        cases = [
            ({'top/logic/r.cpp': '#include <windows.h>\n'},
             'top/logic/r.cpp: top/logic/ is windows-free but reaches <windows.h> through windows.h'),
            ({'top/logic/r.cpp': '#include "top/w.h"\n', 'top/w.h': '#include <commctrl.h>\n'},
             'top/logic/r.cpp: top/logic/ is windows-free but reaches <commctrl.h> through top/w.h > commctrl.h'),
            ({'mid/sub/logic/s.h': '#include "low/win/w.h"\n', 'low/win/w.h': '#include <winsock2.h>\n'},
             'mid/sub/logic/s.h: mid/sub/logic/ is windows-free but reaches <winsock2.h> through low/win/w.h'),
            ({'mid/logic/s.cpp': '#include "top/t.h"\n', 'top/t.h': ''},
             'mid/logic/s.cpp:1: includes "top/t.h": top/ is above mid/'),
        ]
        for files, message in cases:
            with self.subTest(message=message):
                code, _, err = run(files)
                self.assertEqual(code, 1)
                self.assertIn(message, err)


if __name__ == '__main__':
    unittest.main()
