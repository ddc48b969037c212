"""The device side of adb's file sync service (SYNC.TXT): STAT, STA2, LST2,
LIST, SEND/DATA/DONE, QUIT, answered as adbd's file_sync_service answers them."""
import errno
import os
import struct

SYNC_DATA_MAX = 64 * 1024


class Dropped(Exception):
    """The test asked for the connection to break in the middle of a push."""


def _stat_v1(storage, path):
    try:
        st = os.lstat(storage.host(path))
        return struct.pack("<4sIII", b"STAT", st.st_mode, st.st_size & 0xFFFFFFFF, int(st.st_mtime))
    except OSError:
        return struct.pack("<4sIII", b"STAT", 0, 0, 0)


def _stat_v2(storage, path, tag, follow):
    try:
        h = storage.host(path)
        st = os.stat(h) if follow else os.lstat(h)
        return struct.pack("<4sIQQIIIIQqqq", tag, 0, st.st_dev, st.st_ino, st.st_mode, st.st_nlink,
                           0, 1015, st.st_size, int(st.st_atime), int(st.st_mtime), int(st.st_ctime))
    except OSError as e:
        return struct.pack("<4sIQQIIIIQqqq", tag, e.errno, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)


def _list(storage, path):
    out = b""
    h = storage.host(path)
    try:
        names = sorted(os.listdir(h))
    except OSError:
        names = []
    for name in [b".", b".."] + names:
        try:
            st = os.lstat(os.path.join(h, name))
        except OSError:
            continue
        out += struct.pack("<4sIIII", b"DENT", st.st_mode, st.st_size & 0xFFFFFFFF,
                           int(st.st_mtime), len(name)) + name
    return out + struct.pack("<4sIIII", b"DONE", 0, 0, 0, 0)


def _fail(stream, text):
    data = text.encode()
    stream.write(struct.pack("<4sI", b"FAIL", len(data)) + data)


def _fail_errno(stream, what, err):
    _fail(stream, "%s: %s" % (what, os.strerror(err)))


def _drain_until_done(stream):
    """After a failure the host is still sending: read up to its DONE."""
    while True:
        head = stream.read_exact(8)
        if head is None:
            return
        tag, size = struct.unpack("<4sI", head)
        if tag == b"DONE":
            return
        if tag != b"DATA" or stream.read_exact(size) is None:
            return


def _send(stream, storage, log, target):
    comma = target.rfind(b",")
    path, mode = (target[:comma], int(target[comma + 1:] or b"0")) if comma >= 0 else (target, 0o644)
    norm = storage.normalise(path)
    host = storage.host(norm)
    faults = storage.faults
    log.event("send", path, norm)
    existed = os.path.lexists(host)
    fd = -1
    try:
        storage.check_create(norm)
        try:
            fd = os.open(host, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o660)
        except FileNotFoundError:
            try:
                storage.mkdirs(storage.normalise(os.path.dirname(norm)))
            except OSError as e:
                log.event("send-failed", norm, b"secure_mkdirs")
                _fail_errno(stream, "secure_mkdirs failed", e.errno)
                _drain_until_done(stream)
                return False
            fd = os.open(host, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o660)
        except FileExistsError:
            fd = os.open(host, os.O_WRONLY | os.O_TRUNC)
    except OSError as e:
        log.event("send-failed", norm, os.strerror(e.errno).encode())
        _fail_errno(stream, "couldn't create file", e.errno)
        _drain_until_done(stream)
        return False
    written = 0
    try:
        while True:
            head = stream.read_exact(8)
            if head is None:
                raise ConnectionError("host went away")
            tag, size = struct.unpack("<4sI", head)
            if tag == b"DONE":
                os.utime(host, (size, size))
                break
            if tag != b"DATA" or size > SYNC_DATA_MAX:
                _fail(stream, "invalid data message")
                raise ConnectionError("bad data message")
            data = stream.read_exact(size)
            if data is None:
                raise ConnectionError("host went away")
            if faults.drops(norm):
                os.write(fd, data[: len(data) // 2])
                log.event("dropped", norm)
                raise Dropped()
            over_quota = faults.quota is not None and storage.used_bytes() + len(data) > faults.quota
            if faults.is_full(norm) or over_quota:
                os.close(fd)
                fd = -1
                if not existed:
                    os.unlink(host)
                log.event("send-failed", norm, b"No space left on device")
                _fail_errno(stream, "write failed", errno.ENOSPC)
                _drain_until_done(stream)
                return False
            os.write(fd, data)
            written += len(data)
    except (ConnectionError, Dropped):
        os.close(fd)
        if not existed:
            os.unlink(host)
        raise
    os.close(fd)
    log.event("received", norm, str(written).encode())
    stream.write(struct.pack("<4sI", b"OKAY", 0))
    return True


def serve(stream, storage, log):
    """One sync: session until QUIT, a failed SEND or the host's close."""
    while True:
        head = stream.read_exact(8)
        if head is None:
            return
        tag, size = struct.unpack("<4sI", head)
        if tag == b"QUIT":
            return
        if size > 1024:
            _fail(stream, "path too long")
            return
        path = stream.read_exact(size)
        if path is None:
            return
        log.event("sync", tag, path)
        if tag == b"STAT":
            stream.write(_stat_v1(storage, path))
        elif tag == b"STA2":
            stream.write(_stat_v2(storage, path, b"STA2", True))
        elif tag == b"LST2":
            stream.write(_stat_v2(storage, path, b"LST2", False))
        elif tag == b"LIST":
            stream.write(_list(storage, path))
        elif tag == b"SEND":
            if not _send(stream, storage, log, path):
                return
        else:
            _fail(stream, "unknown sync request %r" % tag)
            return

