#!/usr/bin/env python3
"""README, --help and the manual page held to the program: the displays velmora can use and the
order it tries them in (as the program itself states them), the version (VERSION, NEWS, the
changelog, both programs' --version, the manual pages, AppStream), README's lists of the build
dependencies (scripts/install-deps --list), and README's measured figures, which carry the date
they were measured on and match what can be measured here.

    check_documents.py SOURCE_DIR VELMORA VELMORA_SCORE BUILD_DIR [WINDOWS_BUILD_DIR]
"""
import datetime
import os
import re
import subprocess
import sys
import tempfile
import unittest

SOURCE, VELMORA, VELMORA_SCORE, BUILD = sys.argv[1:5]
WINDOWS_BUILD = sys.argv[5] if len(sys.argv) > 5 else None
# How the documents name each display, and how the program's own messages do.
DISPLAY_WORDS = {"wayland": "Wayland", "x11": "X11", "terminal": "terminal"}
NUMBER_WORDS = {"both": 2, "two": 2, "three": 3, "four": 4, "five": 5}
# A measured size may drift this far from the one written down before it must be written anew.
SIZE_TOLERANCE = 0.2


def source(path):
    with open(os.path.join(SOURCE, path), encoding="utf-8") as text:
        return text.read()


def collapsed(text):
    return " ".join(text.split())


def run(program, arguments=(), environment=None):
    return subprocess.run([program, *arguments], capture_output=True, text=True, timeout=20,
                          stdin=subprocess.DEVNULL, env=environment or {})


def manual_text(roff):
    """The words of a manual page as man(1) shows them, near enough: requests dropped, the
    escapes that help_manual writes undone."""
    lines = [line for line in roff.splitlines() if not line.startswith(".")]
    text = "\n".join(line.removeprefix("\\&") for line in lines)
    return text.replace("\\-", "-").replace("\\(aq", "'").replace("\\e", "\\")


def names_in_list(text):
    """["wayland", "x11", "terminal"] of "wayland, x11 or terminal" (backquotes allowed)."""
    words = re.split(r",\s*|\s+or\s+", text.replace("`", "").strip())
    return [word.strip() for word in words if word.strip()]


def order_of_mentions(text):
    """The displays in the order a passage first names them."""
    found = {name: text.find(word) for name, word in DISPLAY_WORDS.items() if word in text}
    return sorted(found, key=found.get)


class Program:
    """What velmora says of its own displays."""

    @staticmethod
    def display_names():
        """The displays VELMORA_DISPLAY may name, which the program lists in the order it tries
        them."""
        result = run(VELMORA, environment={"VELMORA_DISPLAY": "none-such"})
        match = re.search(r"it must be (.+)$", result.stderr.strip())
        assert match, result.stderr
        return names_in_list(match.group(1))

    @staticmethod
    def display_order_when_none_answers():
        """The displays in the order the one line names them that it prints when it finds none:
        no compositor, no X display, no terminal."""
        with tempfile.TemporaryDirectory() as runtime:
            result = run(VELMORA, environment={"XDG_RUNTIME_DIR": runtime})
        assert result.returncode == 1, result
        words = {"wayland": "Wayland", "x11": "X display", "terminal": "terminal"}
        line = result.stderr
        assert all(word in line for word in words.values()), line
        return sorted(words, key=lambda name: line.find(words[name]))


class DisplaysTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.names = Program.display_names()
        cls.order = cls.names
        cls.help = run(VELMORA, ["--help"]).stdout
        with open(os.path.join(BUILD, "packaging", "man", "velmora.1"), encoding="utf-8") as page:
            cls.manual = manual_text(page.read())
        cls.readme = source("README.md")

    def test_the_program_names_its_displays_and_tries_them_in_one_order(self):
        self.assertEqual(sorted(self.names), sorted(DISPLAY_WORDS))
        self.assertEqual(Program.display_order_when_none_answers(), self.order)

    def test_help_and_manual_give_the_order_and_the_names(self):
        for what, text in (("--help", self.help), ("velmora(1)", self.manual)):
            text = collapsed(text)
            match = re.search(r"on the first of these displays that it can use: (.*?)\. A ", text)
            self.assertTrue(match, f"{what}: no ordered list of the displays")
            forced, _, rest = match.group(1).partition(";")
            self.assertIn("VELMORA_DISPLAY", forced, what)
            self.assertEqual(names_in_list(forced.split(":")[-1]), self.names, what)
            self.assertEqual(order_of_mentions(rest), self.order, what)
            environment = re.search(r"VELMORA_DISPLAY: (.+?) forces that display", text)
            self.assertTrue(environment, f"{what}: VELMORA_DISPLAY in the environment")
            self.assertEqual(names_in_list(environment.group(1)), self.names, what)

    def test_readme_gives_the_order_and_the_names(self):
        text = collapsed(self.readme)
        match = re.search(r"Which display `velmora` uses, in order: the one `VELMORA_DISPLAY` "
                          r"names \(([^)]*)\); (.*?); else the terminal", text)
        self.assertTrue(match, "README: no sentence giving the order of the displays")
        self.assertEqual(names_in_list(match.group(1)), self.names)
        self.assertEqual(order_of_mentions(match.group(2) + " terminal"), self.order)
        forced = re.search(r"`VELMORA_DISPLAY=(\w+)`, (.*?) chooses the display", text)
        self.assertTrue(forced, "README: what VELMORA_DISPLAY chooses")
        self.assertEqual([forced.group(1)] + names_in_list(forced.group(2)), self.names)

    def test_no_document_counts_the_displays_wrong(self):
        for what, text in (("README", self.readme), ("--help", self.help),
                           ("velmora(1)", self.manual)):
            for count in re.findall(r"\b(\w+) displays\b", text, re.IGNORECASE):
                if count.lower() in NUMBER_WORDS:
                    self.assertEqual(NUMBER_WORDS[count.lower()], len(self.names),
                                     f"{what}: '{count} displays'")


def release():
    """VERSION, and the version and date of NEWS's first entry."""
    version = source("VERSION").strip()
    match = re.search(r"^(\S+) \((\d{4}-\d{2}-\d{2})\)$", source("NEWS"), re.MULTILINE)
    return version, match.group(1), datetime.date.fromisoformat(match.group(2))


class VersionTest(unittest.TestCase):
    def test_every_place_names_the_version_of_VERSION(self):
        version, news_version, date = release()
        self.assertEqual(news_version, version, "NEWS's first entry")
        self.assertTrue(source("packaging/changelog").startswith(f"velmora ({version}) "))
        self.assertEqual(run(VELMORA, ["--version"]).stdout, f"velmora {version}\n")
        self.assertEqual(run(VELMORA_SCORE, ["--version"]).stdout, f"velmora-score {version}\n")
        for page in ("velmora.1", "velmora-score.1"):
            with open(os.path.join(BUILD, "packaging", "man", page), encoding="utf-8") as roff:
                title = next(line for line in roff if line.startswith(".TH "))
            self.assertIn(f" 1 {date} \"Velmora {version}\" ", title, page)
        with open(os.path.join(BUILD, "packaging", "be.quillbrook.velmora.metainfo.xml"),
                  encoding="utf-8") as metainfo:
            self.assertIn(f'<release version="{version}" date="{date}"/>', metainfo.read())


class BuildDependenciesTest(unittest.TestCase):
    """README's lists of what the build needs are what scripts/install-deps installs."""

    def packages(self, purpose):
        listed = subprocess.run([os.path.join(SOURCE, "scripts", "install-deps"), "--list",
                                 purpose], capture_output=True, text=True, check=True).stdout
        return set(listed.split())

    def test_each_list_is_what_install_deps_installs(self):
        section = source("README.md").split("### What the build needs", 1)[1].split("\n#", 1)[0]
        lists = re.findall(r"^- [^(]*\(`([\w-]+)`(, beside the program's)?\): `([^`]+)`",
                           collapsed(section.replace("\n- ", "\n\n- ")).replace(" - ", "\n- "),
                           re.MULTILINE)
        self.assertEqual([purpose for purpose, _, _ in lists],
                         ["run", "test-build", "deb", "web", "windows"])
        program = self.packages("run")
        for purpose, beside_program, written in lists:
            expected = self.packages(purpose) - (program if beside_program else set())
            self.assertEqual(set(written.split()), expected, f"README's {purpose} list")


def size_in_bytes(number, unit):
    return float(number) * {"KB": 1000, "MB": 1000**2, "GB": 1000**3}[unit]


class FiguresTest(unittest.TestCase):
    """README's figures: each measured one carries its date, no older than the release; those
    that can be measured here are measured."""

    def setUp(self):
        self.readme = collapsed(source("README.md"))

    def figure(self, pattern, what):
        match = re.search(pattern, self.readme)
        self.assertTrue(match, f"README: {what}")
        return match

    def assert_near(self, written, measured, what):
        self.assertLessEqual(abs(measured - written), SIZE_TOLERANCE * written,
                             f"{what}: README says {written:.0f} bytes, it is {measured}")

    def test_the_test_run_and_the_build_tree_are_dated_for_this_release(self):
        match = self.figure(r"[Oo]n (\d{4}-\d{2}-\d{2}), `make test` from a fresh clone took "
                            r"(\d+) min(?: (\d+) s)?.*? and left `build/` at ([\d.]+) GB",
                            "the time of `make test` and the size of build/, with their date")
        measured = datetime.date.fromisoformat(match.group(1))
        self.assertGreaterEqual(measured, release()[2], "measured before this release's date")

    def test_the_tarball_is_the_size_written(self):
        if not os.path.isdir(os.path.join(SOURCE, ".git")) and \
                not os.path.isfile(os.path.join(SOURCE, ".git")):
            self.skipTest("not a git checkout: no tarball to make")
        match = self.figure(r"from the files git tracks \(about (\d+) (KB|MB)\)", "tarball")
        with tempfile.TemporaryDirectory() as output:
            tarball = subprocess.run([os.path.join(SOURCE, "scripts", "make-dist"), output],
                                     capture_output=True, text=True, check=True).stdout.strip()
            self.assert_near(size_in_bytes(*match.groups()), os.path.getsize(tarball), "tarball")

    def test_the_windows_program_and_its_installer_are_the_sizes_written(self):
        if not WINDOWS_BUILD:
            self.skipTest("no Windows build")
        exe = self.figure(r"stripped \(about (\d+) (KB)\)", "the size of Velmora.exe")
        self.assert_near(size_in_bytes(*exe.groups()),
                         os.path.getsize(os.path.join(WINDOWS_BUILD, "Velmora.exe")), "Velmora.exe")
        msi = self.figure(r"`build/windows/Velmora-VERSION\.msi` \(about (\d+) (KB)\)",
                          "the size of the installer")
        version = source("VERSION").strip()
        self.assert_near(size_in_bytes(*msi.groups()),
                         os.path.getsize(os.path.join(WINDOWS_BUILD, f"Velmora-{version}.msi")),
                         "the installer")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
