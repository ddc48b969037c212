"""The few device commands the program and adb's install use: mkdir, rm, df, pm install.

Messages are worded as toybox and pm word them on a phone.
"""
import errno
import hashlib
import os
import shutil
import zipfile


def _msg(err):
    return os.strerror(err.errno).encode()


def mkdir(args, storage, log):
    parents = False
    paths = []
    for a in args:
        if a == b"-p":
            parents = True
        elif a.startswith(b"-") and len(a) > 1:
            return b"mkdir: Unknown option '%s'\n" % a[1:], 1
        else:
            paths.append(a)
    if not paths:
        return b"mkdir: Needs 1 argument\n", 1
    out, status = b"", 0
    for p in paths:
        try:
            if parents:
                storage.mkdirs(storage.normalise(p))
            else:
                storage.mkdir(p)
            log.event("mkdir", storage.normalise(p))
        except OSError as e:
            out += b"mkdir: '%s': %s\n" % (p, _msg(e))
            status = 1
    return out, status


def rm(args, storage, log):
    force = recursive = False
    paths = []
    for a in args:
        if a.startswith(b"-") and len(a) > 1:
            force |= b"f" in a
            recursive |= b"r" in a or b"R" in a
        else:
            paths.append(a)
    out, status = b"", 0
    for p in paths:
        norm = storage.normalise(p)
        h = storage.host(norm)
        try:
            if not os.path.lexists(h):
                raise OSError(errno.ENOENT, "")
            if not storage.writable(norm):
                raise OSError(errno.EROFS, "")
            if os.path.isdir(h) and not os.path.islink(h):
                if not recursive:
                    raise OSError(errno.EISDIR, "")
                shutil.rmtree(h)
            else:
                os.unlink(h)
            log.event("rm", norm)
        except OSError as e:
            if not (force and e.errno == errno.ENOENT):
                out += b"rm: %s: %s\n" % (p, _msg(e))
                status = 1
    return out, status


def df(args, storage, log):
    """toybox's df (Android 7 and later): 1K blocks; the shared storage holds its quota."""
    paths = [a for a in args if not a.startswith(b"-")] or [b"/data", b"/sdcard"]
    total = storage.faults.quota if storage.faults.quota is not None else 25 << 30
    used = storage.used_bytes()
    out = b"Filesystem     1K-blocks    Used Available Use% Mounted on\n"
    status = 0
    for p in paths:
        norm = storage.normalise(p)
        if not (norm.startswith(b"/sdcard") or norm.startswith(b"/data")):
            out += b"df: %s: No such file or directory\n" % p
            status = 1
            continue
        free = max(total - used, 0)
        out += b"/dev/fuse       %d %d %d %d%% /storage/emulated\n" % (
            total // 1024, used // 1024, free // 1024, used * 100 // max(total, 1))
        log.event("df", norm)
    return out, status


def apk_problem(data):
    """None for an APK that installs, else pm's failure code."""
    try:
        import io
        with zipfile.ZipFile(io.BytesIO(data)) as z:
            if "AndroidManifest.xml" not in z.namelist():
                return "INSTALL_PARSE_FAILED_NO_CERTIFICATES"
    except zipfile.BadZipFile:
        return "INSTALL_FAILED_INVALID_APK"
    return None


def install_bytes(data, name, storage, log):
    """pm's verdict on an APK's bytes; a good one is kept under /data/app."""
    problem = storage.faults.install_failure or apk_problem(data)
    digest = hashlib.sha256(data).hexdigest().encode()
    if problem:
        log.event("install-failed", name, problem.encode(), digest)
        return b"Failure [%s]\n" % problem.encode(), 1
    with open(storage.host(b"/data/app/" + os.path.basename(name)), "wb") as f:
        f.write(data)
    log.event("installed", name, digest)
    return b"Success\n", 0


def pm(args, storage, log):
    if not args or args[0] != b"install":
        return b"Error: unknown command '%s'\n" % (args[0] if args else b""), 1
    paths = [a for a in args[1:] if not a.startswith(b"-")]
    if len(paths) != 1:
        return b"Error: APK content must be streamed\n", 1
    h = storage.host(paths[0])
    if not os.path.isfile(h):
        return b"\tpkg: %s\nFailure [INSTALL_FAILED_INVALID_URI]\n" % paths[0], 1
    with open(h, "rb") as f:
        data = f.read()
    out, status = install_bytes(data, storage.normalise(paths[0]), storage, log)
    return b"\tpkg: %s\n" % paths[0] + out, status


COMMANDS = {b"mkdir": mkdir, b"rm": rm, b"df": df, b"pm": pm}


def run(words, storage, log):
    """(output, exit status) of one plain command."""
    if not words:
        return b"", 0
    name = words[0]
    if name == b"cmd" and words[1:2] == [b"package"]:
        return pm(words[2:], storage, log)
    command = COMMANDS.get(name) or COMMANDS.get(os.path.basename(name))
    if command is None:
        return b"/system/bin/sh: %s: not found\n" % name, 127
    return command(words[1:], storage, log)
