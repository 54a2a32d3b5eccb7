#!/usr/bin/env python3
"""What a player installs: the desktop entry and metadata, `cmake --install` and the Debian package.

Usage: packaging_test.py SOURCE_DIR BUILD_DIR [unittest args, e.g. Metadata or Install.test_x]

The installed game is always run from a scratch folder of its own, with HOME and the XDG folders
pointed into it, so neither the checkout nor the user's folders take part.
"""
import gzip
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

SOURCE = BUILD = ""
APP_ID = "org.longshotgame.Longshot"
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]


def expected_files():
    """Paths under the prefix (without the leading "<prefix>/") every install must hold."""
    files = [
        "bin/longshot",
        "share/longshot/scenes/Main.json",
        "share/longshot/scenes/Level1.json",
        "share/longshot/assets/game_data.json",
        f"share/applications/{APP_ID}.desktop",
        f"share/metainfo/{APP_ID}.metainfo.xml",
        f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
        "share/man/man6/longshot.6.gz",
    ]
    files += [f"share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES]
    return files


def project_version():
    with open(os.path.join(BUILD, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith("CMAKE_PROJECT_VERSION:"):
                return line.split("=", 1)[1].strip()
    raise AssertionError("no CMAKE_PROJECT_VERSION in the build's CMakeCache.txt")


def read_desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                entry[key] = value
    return entry


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


class Scratch:
    """A scratch folder with a clean environment for running the installed game."""

    def __init__(self, test):
        self.dir = tempfile.mkdtemp(prefix="longshot-packaging-")
        test.addCleanup(shutil.rmtree, self.dir, True)
        self.env = {k: v for k, v in os.environ.items() if not k.startswith(("LONGSHOT_", "XDG_"))}
        self.env.update(HOME=os.path.join(self.dir, "home"), XDG_DATA_HOME=os.path.join(self.dir, "xdg-data"),
                        XDG_CACHE_HOME=os.path.join(self.dir, "xdg-cache"), SDL_VIDEODRIVER="offscreen",
                        ALSOFT_DRIVERS="null")
        self.cwd = os.path.join(self.dir, "elsewhere")
        os.makedirs(self.cwd)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def run(self, program, *args, timeout=120):
        return subprocess.run([program, *args], cwd=self.cwd, env=self.env, capture_output=True, text=True,
                              timeout=timeout)


class Metadata(unittest.TestCase):
    """The desktop entry, the AppStream metadata and the icons agree with each other and validate."""

    dist = property(lambda self: os.path.join(SOURCE, "dist"))

    def test_validators_accept_the_desktop_entry_and_metainfo(self):
        for command in (["desktop-file-validate", os.path.join(self.dist, APP_ID + ".desktop")],
                        ["appstreamcli", "validate", "--no-net", "--explain",
                         os.path.join(self.dist, APP_ID + ".metainfo.xml")]):
            with self.subTest(command[0]):
                result = subprocess.run(command, capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                # desktop-file-validate exits 0 on warnings; a warning is still a fault here.
                self.assertNotRegex(result.stdout + result.stderr, r"(?m)^\S+: (error|warning):")

    def test_entry_metainfo_and_icons_name_each_other(self):
        entry = read_desktop_entry(os.path.join(self.dist, APP_ID + ".desktop"))
        meta = ET.parse(os.path.join(self.dist, APP_ID + ".metainfo.xml")).getroot()
        self.assertEqual(meta.findtext("id"), APP_ID)
        self.assertEqual(meta.findtext("launchable[@type='desktop-id']"), APP_ID + ".desktop")
        self.assertEqual(meta.findtext("provides/binary"), "longshot")
        self.assertEqual(entry["Exec"].split()[0], "longshot")
        self.assertEqual(entry["Icon"], APP_ID)
        self.assertIn(project_version(), [r.get("version") for r in meta.iter("release")],
                      "the metainfo has no release entry for the project's version")
        icons = os.path.join(self.dist, "icons", "hicolor")
        self.assertTrue(os.path.isfile(os.path.join(icons, "scalable", "apps", APP_ID + ".svg")))
        for n in ICON_SIZES:
            with self.subTest(size=n):
                self.assertEqual(png_size(os.path.join(icons, f"{n}x{n}", "apps", APP_ID + ".png")), (n, n))

    def test_icons_are_what_the_script_draws(self):
        out = tempfile.mkdtemp(prefix="longshot-icons-")
        self.addCleanup(shutil.rmtree, out, True)
        subprocess.run([sys.executable, "-B", os.path.join(SOURCE, "tools", "make_icon.py"), "--out", out], check=True)
        ours = os.path.join(self.dist, "icons")
        drawn = sorted(os.path.relpath(os.path.join(d, f), out) for d, _, fs in os.walk(out) for f in fs)
        kept = sorted(os.path.relpath(os.path.join(d, f), ours) for d, _, fs in os.walk(ours) for f in fs)
        self.assertEqual(kept, drawn, "dist/icons holds other files than tools/make_icon.py writes")
        for name in drawn:
            with open(os.path.join(out, name), "rb") as a, open(os.path.join(ours, name), "rb") as b:
                self.assertTrue(a.read() == b.read(), f"dist/icons/{name} differs from what tools/make_icon.py draws")


class Install(unittest.TestCase):
    """`cmake --install` into a prefix, then the prefix moved elsewhere: the game still finds its data."""

    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="longshot-install-")
        staged = os.path.join(cls.root, "staged")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", staged], check=True, capture_output=True)
        cls.prefix = os.path.join(cls.root, "moved", "prefix")
        os.makedirs(os.path.dirname(cls.prefix))
        os.rename(staged, cls.prefix)
        cls.program = os.path.join(cls.prefix, "bin", "longshot")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, True)

    def test_prefix_holds_every_file(self):
        missing = [f for f in expected_files() if not os.path.isfile(os.path.join(self.prefix, f))]
        self.assertEqual(missing, [])
        with gzip.open(os.path.join(self.prefix, "share/man/man6/longshot.6.gz"), "rt", encoding="utf-8") as f:
            page = f.read()
        self.assertIn(".TH LONGSHOT", page)
        self.assertIn(r"\-\-autoplay", page, "the man page lacks the options of --help")

    def test_relocated_install_runs(self):
        scratch = Scratch(self)
        version = scratch.run(self.program, "--version")
        self.assertEqual((version.returncode, version.stdout.strip()), (0, "longshot " + project_version()))
        run = scratch.run(self.program, "--headless", "--frames", "10", "--profile", scratch.path("profile"))
        self.assertEqual(run.returncode, 0, run.stderr)
        summary = json.loads(run.stdout.strip().splitlines()[-1])
        self.assertEqual(summary["frames"], 10)
        self.assertIn("Main", summary["scenes"])

    def test_data_comes_from_the_install_and_data_overrides_it(self):
        # A broken file in the installed data must be what the game trips over, naming its path
        # there; --data pointing at good data gets past it.
        scratch = Scratch(self)
        data = scratch.path("prefix-copy")
        shutil.copytree(self.prefix, data, symlinks=True)
        program = os.path.join(data, "bin", "longshot")
        bad = os.path.join(data, "share", "longshot", "assets", "broken.json")
        with open(bad, "w") as f:
            f.write('{"type": ')
        refused = scratch.run(program, "--headless", "--frames", "1", "--profile", scratch.path("profile"))
        self.assertEqual(refused.returncode, 1, refused.stdout + refused.stderr)
        self.assertIn(bad, refused.stderr)
        good = scratch.run(program, "--headless", "--frames", "1", "--profile", scratch.path("profile"),
                           "--data", os.path.join(self.prefix, "share", "longshot"))
        self.assertEqual(good.returncode, 0, good.stderr)


class Debian(unittest.TestCase):
    """The .deb CPack builds: its files, its dependencies, and the game run from it unpacked."""

    def test_package_installs_and_plays(self):
        scratch = Scratch(self)
        out = scratch.path("out")
        packed = subprocess.run(["cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", out],
                                capture_output=True, text=True, timeout=300)
        self.assertEqual(packed.returncode, 0, packed.stdout + packed.stderr)
        debs = [f for f in os.listdir(out) if f.endswith(".deb")]
        self.assertEqual(len(debs), 1, debs)
        deb = os.path.join(out, debs[0])

        listing = subprocess.run(["dpkg-deb", "--contents", deb], capture_output=True, text=True, check=True).stdout
        paths = {line.split()[-1].lstrip(".") for line in listing.splitlines()}
        missing = [f for f in expected_files() if "/usr/" + f not in paths]
        self.assertEqual(missing, [], "files missing from the package")
        self.assertFalse([p for p in paths if "_tests" in p or "_bench" in p], "test or benchmark programs packaged")

        fields = subprocess.run(["dpkg-deb", "--field", deb, "Package", "Version", "Depends", "Section"],
                                capture_output=True, text=True, check=True).stdout
        self.assertIn("Package: longshot", fields)
        self.assertIn("Version: " + project_version(), fields)
        self.assertIn("Section: games", fields)
        # dpkg-shlibdeps found the libraries the program links; the font is named by hand.
        for dependency in ("libsdl2", "libopenal", "libsqlite3", "libbullet", "libepoxy", "fonts-dejavu-core"):
            self.assertIn(dependency, fields)

        root = scratch.path("root")
        subprocess.run(["dpkg", "-x", deb, root], check=True)
        program = os.path.join(root, "usr", "bin", "longshot")
        version = scratch.run(program, "--version")
        self.assertEqual((version.returncode, version.stdout.strip()), (0, "longshot " + project_version()))
        played = scratch.run(program, "--autoplay", "--headless", "--attempts", "1", "--seed", "1",
                             "--profile", scratch.path("profile"))
        self.assertEqual(played.returncode, 0, played.stderr)
        attempt = json.loads(played.stdout.strip().splitlines()[-1])
        self.assertEqual(attempt["attempt"], 1)
        self.assertIn(attempt["result"], ("win", "lose", "timeout"))
        self.assertTrue(os.path.isfile(scratch.path("profile", "prefs.sqlite")), "the attempt kept no progress")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    SOURCE, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[3:]])
