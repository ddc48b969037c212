"""How the device's /system/bin/sh (mksh) reads one command string.

Only plain words are accepted: blanks split them, single quotes, double quotes
and backslashes quote. Everything else that sh would interpret (operators,
redirections, expansions, globs, braces, comments, assignments, reserved
words) is reported, so that the test device records it and runs nothing: a
command line that reaches sh with one of these lets a file name run code.
"""

OPERATORS = b";&|<>()\n"
GLOB = b"*?["
NAME_START = b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_"
NAME_CHARS = NAME_START + b"0123456789"
EXPANDS_AFTER_DOLLAR = NAME_START + b"0123456789{(@*#?$!-'\""
RESERVED = {b"if", b"then", b"else", b"elif", b"fi", b"case", b"esac", b"for", b"select",
            b"while", b"until", b"do", b"done", b"in", b"function", b"time", b"!", b"{",
            b"}", b"[[", b"]]"}


class ShellSyntaxError(Exception):
    pass


def parse(command):
    """(words, findings): the words sh would pass, and what it would interpret.

    findings is empty only when the command is plain words; words are bytes.
    """
    findings = []
    words = []
    word = bytearray()
    in_word = False
    i = 0
    n = len(command)

    def note(what, at):
        findings.append("%s at %d" % (what, at))

    while i < n:
        c = command[i:i + 1]
        if c in (b" ", b"\t"):
            if in_word:
                words.append(bytes(word))
                word = bytearray()
                in_word = False
            i += 1
            continue
        at_word_start = not in_word
        in_word = True
        if c in (b"\\",):
            if i + 1 < n:
                if command[i + 1:i + 2] == b"\n":
                    in_word = bool(word)
                else:
                    word += command[i + 1:i + 2]
                i += 2
            else:
                word += c
                i += 1
        elif c == b"'":
            end = command.find(b"'", i + 1)
            if end < 0:
                raise ShellSyntaxError("unterminated single quote")
            word += command[i + 1:end]
            i = end + 1
        elif c == b'"':
            i += 1
            while True:
                if i >= n:
                    raise ShellSyntaxError("unterminated double quote")
                d = command[i:i + 1]
                if d == b'"':
                    i += 1
                    break
                if d == b"\\" and i + 1 < n and command[i + 1:i + 2] in b'$`"\\\n':
                    word += command[i + 1:i + 2]
                    i += 2
                    continue
                if d == b"`":
                    note("command substitution (backquote) in double quotes", i)
                elif d == b"$" and i + 1 < n and command[i + 1:i + 2] in EXPANDS_AFTER_DOLLAR:
                    note("expansion ($) in double quotes", i)
                word += d
                i += 1
        elif c in OPERATORS:
            note("operator %r" % c.decode("latin-1"), i)
            word += c
            i += 1
        elif c == b"`":
            note("command substitution (backquote)", i)
            word += c
            i += 1
        elif c == b"$":
            if i + 1 < n and command[i + 1:i + 2] in EXPANDS_AFTER_DOLLAR:
                note("expansion ($)", i)
            word += c
            i += 1
        elif c in GLOB:
            note("pathname expansion %r" % c.decode("latin-1"), i)
            word += c
            i += 1
        elif c in b"{}":
            note("brace %r" % c.decode("latin-1"), i)
            word += c
            i += 1
        elif at_word_start and c == b"~":
            note("tilde expansion", i)
            word += c
            i += 1
        elif at_word_start and c == b"#":
            note("comment", i)
            word += c
            i += 1
        else:
            word += c
            i += 1
    if in_word:
        words.append(bytes(word))
    if words:
        first = words[0]
        eq = first.find(b"=")
        if first in RESERVED:
            note("reserved word %r" % first.decode("utf-8", "replace"), 0)
        elif eq > 0 and first[0:1] in NAME_START and all(ch in NAME_CHARS for ch in first[:eq]):
            note("assignment", 0)
    return words, findings
