#!/usr/bin/env python3
"""The layer check passes on the repository and names each planted fault."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

REPO = pathlib.Path(__file__).resolve().parents[2]
CHECK = REPO / "scripts" / "check-layers.py"


def run(root):
    return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def test_the_repository_keeps_its_layers(self):
        result = run(REPO)
        self.assertEqual(result.stdout, "")
        self.assertEqual(result.returncode, 0)

    def test_each_planted_include_is_one_fault_line(self):
        headers = {
            "src/base/angles.h": "",
            "src/data/level_image.h": '#include "base/angles.h"\n',
            "src/core/editor.h": '#include "data/level_image.h"\n',
            "resources/dialog_resources.h": '#include "core/editor.h"\n',
            "src/display/shape_view.h": '#include "core/editor.h"\n',
            "src/edit/modes.h": '#include "display/shape_view.h"\n#include "dialog_resources.h"\n',
            "src/app/commands.h": '#include "edit/modes.h"\n',
            "src/platform/headless/replay.h": '#include "app/commands.h"\n',
            "src/platform/qt/editor_window.h": '#include <QWidget>\n#include "app/commands.h"\n',
            "tools/wellory-tool/verbs.h": '#include "platform/headless/replay.h"\n',
        }
        cases = [
            ("src/base/trunc_int.h", '#include "data/level_image.h"\n',
             'src/base/trunc_int.h:1: includes "data/level_image.h" (data above base)'),
            ("src/display/level_select.cpp", '#include "core/editor.h"\n#include "edit/modes.h"\n',
             'src/display/level_select.cpp:2: includes "edit/modes.h" (edit above display)'),
            ("src/core/menu_model.cpp", '#include "app/commands.h"\n',
             'src/core/menu_model.cpp:1: includes "app/commands.h" (app above core)'),
            ("src/data/level_files.cpp", '\n#include "core/editor.h"\n',
             'src/data/level_files.cpp:2: includes "core/editor.h" (core above data)'),
            ("src/edit/dialogs.cpp", '#include "platform/headless/replay.h"\n',
             'src/edit/dialogs.cpp:1: includes "platform/headless/replay.h" (headless above edit)'),
            ("src/display/attract.cpp", "#include <QImage>\n",
             "src/display/attract.cpp:1: includes <QImage> (qt above display)"),
            ("src/app/frame_loop.cpp", "#include <windows.h>\n",
             "src/app/frame_loop.cpp:1: includes <windows.h> (win32 above app)"),
            ("src/core/keys.cpp", "#include <emscripten/html5.h>\n",
             "src/core/keys.cpp:1: includes <emscripten/html5.h> (web above core)"),
            ("resources/menus.cpp", '#include "display/shape_view.h"\n',
             'resources/menus.cpp:1: includes "display/shape_view.h" (display above resources)'),
            ("resources/dialogs.cpp", '#include "data/level_image.h"\n',
             'resources/dialogs.cpp:1: includes "data/level_image.h" (data is not core, under resources)'),
            ("src/platform/win32/win32_menus.cpp", '#include "platform/qt/editor_window.h"\n',
             'src/platform/win32/win32_menus.cpp:1: includes "platform/qt/editor_window.h" (qt beside win32)'),
            ("tools/wellory-tool/render_verb.cpp", '#include "platform/qt/editor_window.h"\n',
             'tools/wellory-tool/render_verb.cpp:1: includes "platform/qt/editor_window.h" (qt above tools)'),
            ("tools/wellory-tool/main.cpp", "#include <QApplication>\n",
             "tools/wellory-tool/main.cpp:1: includes <QApplication> (qt above tools)"),
        ]
        with tempfile.TemporaryDirectory() as scratch:
            root = pathlib.Path(scratch)
            for name, text in headers.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text)
            clean = run(root)
            self.assertEqual((clean.returncode, clean.stdout), (0, ""))
            for name, text, expected in cases:
                with self.subTest(name=name):
                    path = root / name
                    path.parent.mkdir(parents=True, exist_ok=True)
                    path.write_text(text)
                    result = run(root)
                    path.unlink()
                    self.assertEqual(result.stdout.splitlines(), [expected])
                    self.assertEqual(result.returncode, 1)


if __name__ == "__main__":
    unittest.main()
