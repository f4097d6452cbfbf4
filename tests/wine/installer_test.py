#!/usr/bin/env python3
"""Velmora's installer as a Windows user meets it, under Wine in a prefix of its own: an older
build installed silently, its files, Start-menu shortcut and entry among the installed programs
found; this version installed over it, replacing it; the installed Velmora.exe run and a pair
of names scored; then removed, and nothing of it left in the prefix's files or registry.

    installer_test.py MSI VERSION MAKE_MSI WXS PROGRAM LICENCE ICON FORM_CHECK_EXE VELMORA_SCORE
"""
import getpass
import os
import re
import subprocess
import sys
import tempfile
import unittest

from velmora_testing import private_x_server, program_environment
from velmora_wine_test import Velmora, filled_share

MSI, VERSION, MAKE_MSI, WXS, PROGRAM, LICENCE, ICON, FORM_CHECK, VELMORA_SCORE = sys.argv[1:10]
# The build the test installs first: any version older than this one.
OLDER_VERSION = "1.0.0.0"
MAKE_PREFIX = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-prefix")
SHORTCUT = "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Velmora.lnk"
INSTALLED = "AppData/Local/Programs/Velmora"
UNINSTALL_KEYS = (r"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\",)
# What Windows Installer keeps of its own in every prefix that has run it: folders for cached
# packages and icons, keys for its bookkeeping. They stay, empty, after the last product goes.
INSTALLER_FOLDERS = ("drive_c/windows/Installer",
                     "drive_c/users/{user}/AppData/Roaming/Microsoft/Installer")
# A scored pair whose bar is clearly more than empty.
NAME, PARTNER = "Tristan", "Isolde"


def packed(code):
    """A product or upgrade code as Windows Installer writes it in its keys: each group's hex
    digits reversed, the last two groups pairwise."""
    groups = code.strip("{}").upper().split("-")
    head = "".join(group[::-1] for group in groups[:3])
    tail = "".join(pair[::-1] for pair in re.findall("..", groups[3] + groups[4]))
    return head + tail


def read_registry(path):
    """{key: {name: value}} of one of Wine's registry files."""
    keys, current = {}, None
    with open(path, encoding="utf-8", errors="replace") as text:
        for line in text:
            line = line.rstrip("\n")
            if line.startswith("["):
                current = keys.setdefault(line[1:line.rindex("]")], {})
            elif current is not None and line.startswith(("\"", "@")) and "=" in line:
                name, _, value = line.partition("=")
                current[name.strip("\"")] = value
    return keys


def text_value(value):
    """The text of a REG_SZ (or str(2)) value as the file writes it."""
    return re.sub(r"^(str\(\d\):)?\"(.*)\"$", r"\2", value).replace("\\\\", "\\")


class Prefix:
    """A Wine prefix of the test's own in a temporary folder, with a home of its own so that
    nothing reaches the user's desktop menus."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "prefix")
        home = os.path.join(folder, "home")
        os.mkdir(home)
        self.environment = program_environment(
            WINEPREFIX=self.path, WINEDEBUG="-all", HOME=home,
            XDG_DATA_HOME=os.path.join(home, "share"),
            WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        subprocess.run([MAKE_PREFIX, self.path], env=self.environment, check=True,
                       capture_output=True, timeout=600)
        self.user = os.path.join(self.path, "drive_c", "users", getpass.getuser())

    def msiexec(self, *arguments):
        result = subprocess.run(["wine", "msiexec", *arguments, "/qn"], env=self.environment,
                                capture_output=True, timeout=600)
        # The registry reaches its files when the server ends.
        subprocess.run(["wineserver", "--wait"], env=self.environment, timeout=600)
        return result.returncode

    def files(self):
        found = set()
        for folder, directories, names in os.walk(os.path.join(self.path, "drive_c")):
            for name in directories + names:
                found.add(os.path.relpath(os.path.join(folder, name), self.path))
        return found

    def registry(self):
        keys = {}
        for hive in ("user.reg", "system.reg"):
            keys.update({f"{hive}:{key}": values for key, values in
                         read_registry(os.path.join(self.path, hive)).items()})
        return keys

    def installed_products(self):
        """The entries among the installed programs that name Velmora."""
        return {key: values for key, values in self.registry().items()
                if any(uninstall in key for uninstall in UNINSTALL_KEYS)
                and text_value(values.get("DisplayName", "")) == "Velmora"}


class InstallerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = cls.enterClassContext(tempfile.TemporaryDirectory())
        cls.older_msi = os.path.join(cls.folder, f"Velmora-{OLDER_VERSION}.msi")
        cls.older_licence = os.path.join(cls.folder, "LICENSE")
        with open(cls.older_licence, "w") as licence:
            licence.write("The licence of an older build.\n")
        subprocess.run([MAKE_MSI, WXS, OLDER_VERSION, "2026-01-01", PROGRAM, cls.older_licence,
                        ICON, cls.older_msi], check=True, capture_output=True)
        cls.prefix = Prefix(cls.folder)

    def assert_installed(self, version, licence):
        """Velmora of that version and licence installed for this user, and nothing else of
        it: its files, its shortcut and one entry among the installed programs."""
        prefix = self.prefix
        folder = os.path.join(prefix.user, INSTALLED)
        self.assertEqual(sorted(os.listdir(folder)), ["LICENSE.txt", "Velmora.exe"])
        with open(os.path.join(folder, "Velmora.exe"), "rb") as installed, \
                open(PROGRAM, "rb") as built:
            self.assertTrue(installed.read() == built.read(), "the installed Velmora.exe")
        with open(os.path.join(folder, "LICENSE.txt"), "rb") as installed, \
                open(licence, "rb") as packed_licence:
            self.assertEqual(installed.read(), packed_licence.read())

        products = prefix.installed_products()
        self.assertEqual(len(products), 1, products)
        (key, entry), = products.items()
        product_code = key[key.rindex("\\") + 1:]
        self.assertEqual(text_value(entry["DisplayVersion"]), version)
        self.assertEqual(text_value(entry["Publisher"]), "Quillbrook Development")
        self.assertEqual(text_value(entry["UninstallString"]), f"MsiExec.exe /X{product_code}")
        # The heart beside the entry: the product's icon, as Windows Installer records it.
        product = prefix.registry()[
            f"user.reg:Software\\\\Microsoft\\\\Installer\\\\Products\\\\{packed(product_code)}"]
        icon = text_value(product["ProductIcon"])
        self.assertTrue(icon.endswith(f"\\{product_code}\\heart.ico"), icon)
        self.assert_same_file(self.unix_path(icon), ICON)

        with open(os.path.join(prefix.user, SHORTCUT), "rb") as shortcut:
            link = shortcut.read()
        windows_folder = "C:\\users\\%s\\%s" % (getpass.getuser(), INSTALLED.replace("/", "\\"))
        self.assertIn(f"{windows_folder}\\Velmora.exe".encode(), link, "the shortcut's target")
        self.assertIn(f"{product_code}\\heart.ico".encode("utf-16-le"), link,
                      "the shortcut's icon")
        return product_code

    def unix_path(self, windows_path):
        return os.path.join(self.prefix.path, "drive_c", *windows_path[3:].split("\\"))

    def assert_same_file(self, path, expected):
        with open(path, "rb") as found, open(expected, "rb") as wanted:
            self.assertTrue(found.read() == wanted.read(), f"{path} is not {expected}")

    def score_with_installed_program(self):
        """The installed Velmora.exe, run as the shortcut runs it, scores a pair on its bar."""
        display = self.enterContext(private_x_server())
        environment = dict(self.prefix.environment, DISPLAY=display)
        velmora = Velmora(environment, os.path.join(self.prefix.user, INSTALLED, "Velmora.exe"),
                          FORM_CHECK)
        self.addCleanup(velmora.close)
        score = int(subprocess.run([VELMORA_SCORE, NAME, PARTNER], capture_output=True,
                                   text=True, check=True, env=program_environment()).stdout)
        velmora.type_names(NAME, PARTNER)
        track = velmora.bar_row()[200]
        velmora.key("Tab", "Return")
        row = velmora.filled_bar_row(track, "Enter on the heart filling the bar")
        filled, inside = filled_share(row, row[3], track)
        self.assertLessEqual(abs(filled - inside * score / 100), 1, (score, filled, inside))
        velmora.key("Escape")
        self.assertEqual(velmora.exit_code(), 0)

    def test_install_upgrade_run_and_remove_leave_nothing_behind(self):
        prefix = self.prefix
        files_before, registry_before = prefix.files(), prefix.registry()

        self.assertEqual(prefix.msiexec("/i", self.older_msi), 0, "installing the older build")
        older_code = self.assert_installed(OLDER_VERSION, self.older_licence)

        self.assertEqual(prefix.msiexec("/i", MSI), 0, "installing this version over it")
        code = self.assert_installed(VERSION, LICENCE)
        self.assertNotEqual(code, older_code, "each version is a product of its own")

        self.score_with_installed_program()

        self.assertEqual(prefix.msiexec("/x", MSI), 0, "removing it")
        self.assert_nothing_left(files_before, registry_before, [code, older_code])

    def assert_nothing_left(self, files_before, registry_before, product_codes):
        prefix = self.prefix
        installer_folders = {folder.format(user=getpass.getuser())
                             for folder in INSTALLER_FOLDERS}
        new_files = prefix.files() - files_before
        self.assertEqual(new_files - installer_folders, set(), "files left behind")
        for folder in installer_folders & new_files:
            self.assertEqual(os.listdir(os.path.join(prefix.path, folder)), [], folder)

        registry = prefix.registry()
        traces = ["velmora", "quillbrook"] + [code.strip("{}").lower() for code in product_codes]
        traces += [packed(code).lower() for code in product_codes]
        for key, values in registry.items():
            text = (key + " " + " ".join(f"{name}={value}" for name, value in values.items()))
            self.assertFalse([trace for trace in traces if trace in text.lower()],
                             f"left in the registry: {key}")
        # Keys that were not there before are the installer's own, and empty.
        for key in registry.keys() - registry_before.keys():
            self.assertEqual(registry[key], {}, f"a value left in {key}")
            self.assertFalse([other for other in registry if other.startswith(key + "\\\\")],
                             f"keys left under {key}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
