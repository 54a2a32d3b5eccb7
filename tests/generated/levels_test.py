#!/usr/bin/env python3
"""tools/make_levels.py leaves hand-edited level files alone, writes the missing ones and the ones
asked for by name, and writes them compactly."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))

from levels import kit  # noqa: E402


class MakeLevels(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="longshot-levels-")
        shutil.copytree(os.path.join(ROOT, "tools"), os.path.join(self.scratch, "tools"),
                        ignore=shutil.ignore_patterns("__pycache__"))
        shutil.copytree(os.path.join(ROOT, "data"), os.path.join(self.scratch, "data"))
        self.scenes = os.path.join(self.scratch, "data", "scenes")

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def run_tool(self, *args):
        return subprocess.run([sys.executable, "-B", os.path.join("tools", "make_levels.py"), *args], cwd=self.scratch,
                              capture_output=True, text=True)

    def read(self, name):
        with open(os.path.join(self.scenes, name + ".json")) as f:
            return f.read()

    def hand_edit(self, name):
        scene = json.loads(self.read(name))
        scene["objects"][0]["position"] = [1, 2, 3]
        text = json.dumps(scene, indent=2)
        with open(os.path.join(self.scenes, name + ".json"), "w") as f:
            f.write(text)
        return text

    def test_existing_files_are_kept_missing_and_named_ones_written(self):
        edited = {n: self.hand_edit(n) for n in ("Level2", "Level6", "Level12")}
        os.remove(os.path.join(self.scenes, "Level18.json"))
        run = self.run_tool()
        self.assertEqual(run.returncode, 0, run.stderr)
        for name, text in edited.items():
            self.assertEqual(self.read(name), text, name + " was hand-edited and must stay as it is")
        self.assertEqual(self.read("Level18"), self.read_shipped("Level18"), "a missing level is written as shipped")

        run = self.run_tool("--rewrite", "Level6", "--rewrite", "Level2")
        self.assertEqual(run.returncode, 0, run.stderr)
        for name in ("Level2", "Level6"):
            self.assertEqual(self.read(name), self.read_shipped(name), name + " was asked for")
        self.assertEqual(self.read("Level12"), edited["Level12"])

        self.hand_edit("Level12")
        self.assertEqual(self.run_tool("--rewrite", "all").returncode, 0)
        self.assertEqual(self.read("Level12"), self.read_shipped("Level12"))

    def test_an_unknown_level_is_refused_naming_it(self):
        run = self.run_tool("--rewrite", "Level99")
        self.assertEqual(run.returncode, 2)
        self.assertIn("--rewrite Level99: no such level", run.stderr)

    def read_shipped(self, name):
        with open(os.path.join(ROOT, "data", "scenes", name + ".json")) as f:
            return f.read()


class CompactJson(unittest.TestCase):
    FIXTURE = {"position": [1.0, 0.5, -2.0], "size": [0.25, 2, 3.5], "flags": [True, False], "empty": [], "none": {},
               "names": ["Groups/G%d Yard" % i for i in range(12)],
               "children": [{"name": "A", "rotation": [0, 90.5, 0]}, {"name": "B", "components": [{"type": "Light", "intensity": 1.15}]}]}

    def test_round_trips_and_keeps_short_lists_on_one_line(self):
        text = kit.dumps(self.FIXTURE)
        self.assertEqual(json.loads(text), self.FIXTURE)
        lines = text.splitlines()
        for needle in ('"position": [1, 0.5, -2]', '"size": [0.25, 2, 3.5]', '"flags": [true, false]', '"rotation": [0, 90.5, 0]'):
            self.assertTrue(any(needle in line for line in lines), needle + " on one line:\n" + text)
        # a list too long for a line goes one entry a line; objects one field a line
        self.assertTrue(any(line.strip() == '"Groups/G0 Yard",' for line in lines), text)
        self.assertTrue(any(line.strip() == '"name": "A",' for line in lines), text)


if __name__ == "__main__":
    unittest.main()
