#!/usr/bin/env python3
"""The simulated device's reading of sh command strings: a plain command must
split as sh splits it, and anything sh would interpret must be reported, or
the tests through real adb.exe could pass with an unsafe command line."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from device_sh import ShellSyntaxError, parse  # noqa: E402


class PlainWords(unittest.TestCase):
    CASES = [
        (b"mkdir /sdcard/a b", [b"mkdir", b"/sdcard/a", b"b"]),
        (b"mkdir '/sdcard/a b'", [b"mkdir", b"/sdcard/a b"]),
        (b"mkdir '/sdcard/it'\\''s'", [b"mkdir", b"/sdcard/it's"]),
        (b"mkdir '$(x);`y`|&<>(){}*?~#'", [b"mkdir", b"$(x);`y`|&<>(){}*?~#"]),
        (b'mkdir "/sdcard/a b" \\ c', [b"mkdir", b"/sdcard/a b", b" c"]),
        (b'pm "it\\"s" \\$x a$ b$/', [b"pm", b'it"s', b"$x", b"a$", b"b$/"]),
        ("mkdir '/sdcard/数据 包 😀'".encode(), [b"mkdir", "/sdcard/数据 包 😀".encode()]),
        (b"rm -f  '/data/local/tmp/x.apk'  ", [b"rm", b"-f", b"/data/local/tmp/x.apk"]),
        (b"mkdir a~b c#d", [b"mkdir", b"a~b", b"c#d"]),
    ]

    def test_words(self):
        for command, words in self.CASES:
            with self.subTest(command=command):
                self.assertEqual(parse(command), (words, []))


class Interpreted(unittest.TestCase):
    CASES = [b"mkdir a;reboot", b"mkdir a&&b", b"mkdir a|b", b"mkdir a>b", b"mkdir <a", b"mkdir (a)",
             b"mkdir $(id)", b"mkdir `id`", b"mkdir $HOME", b"mkdir ${x}", b"mkdir \"$(id)\"",
             b"mkdir \"`id`\"", b"mkdir \"$x\"", b"mkdir *", b"mkdir a?", b"mkdir [ab]", b"mkdir {a,b}",
             b"mkdir ~/x", b"mkdir #x", b"X=1 mkdir a", b"if true", b"mkdir a\nreboot", b"mkdir $?", b"mkdir $'a'"]

    def test_findings(self):
        for command in self.CASES:
            with self.subTest(command=command):
                self.assertTrue(parse(command)[1])

    def test_unterminated_quotes(self):
        for command in (b"mkdir 'a", b'mkdir "a', b"mkdir \"a\\\""):
            with self.subTest(command=command), self.assertRaises(ShellSyntaxError):
                parse(command)


if __name__ == "__main__":
    unittest.main()
