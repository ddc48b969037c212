"""The simulated device's file system: device paths mapped into one host folder.

Device path /sdcard/a/b is FOLDER/sdcard/a/b. Names stay bytes, exactly as the
host sent them, so a test can compare them with what it meant to send. Only
/sdcard and /data/local/tmp are writable, as on a phone without root; the
rest of the tree is read-only. Faults on demand are chosen by device path.
"""
import errno
import os
import posixpath
import threading

WRITABLE = (b"/sdcard", b"/data/local/tmp")
PRESENT = (b"/sdcard/Android/obb", b"/sdcard/Android/data", b"/sdcard/Download",
           b"/data/local/tmp", b"/data/app", b"/system/bin")


class Faults:
    """Device paths that fail on purpose, by substring of the normalised path."""

    def __init__(self, denied=(), full=(), drop=(), install_failure=None, quota=None):
        self.denied = [os.fsencode(p) for p in denied]
        self.full = [os.fsencode(p) for p in full]
        self.drop = [os.fsencode(p) for p in drop]
        self.install_failure = install_failure
        self.quota = quota

    @staticmethod
    def _hit(patterns, path):
        return any(p in path for p in patterns)

    def denies(self, path):
        return self._hit(self.denied, path)

    def is_full(self, path):
        return self._hit(self.full, path)

    def drops(self, path):
        return self._hit(self.drop, path)


class Storage:
    def __init__(self, folder, faults):
        self.root = os.fsencode(os.path.abspath(folder))
        self.faults = faults
        self.lock = threading.Lock()
        for p in PRESENT:
            os.makedirs(self.host(p), exist_ok=True)

    @staticmethod
    def normalise(path, cwd=b"/"):
        """The absolute device path that the kernel would resolve (no links here)."""
        if not path.startswith(b"/"):
            path = cwd.rstrip(b"/") + b"/" + path
        norm = posixpath.normpath(path)
        if norm.startswith(b"//"):
            norm = b"/" + norm.lstrip(b"/")
        # "x/", "x/." and "x/.." name a folder: creating a file there fails.
        last = path.rsplit(b"/", 1)[-1]
        if last in (b"", b".", b"..") and norm != b"/":
            norm += b"/"
        return norm

    def host(self, device_path):
        # normpath cannot leave "/": "/.." is "/", so this never escapes the root.
        return self.root + self.normalise(device_path)

    @staticmethod
    def writable(norm):
        return any(norm == w or norm.startswith(w + b"/") for w in WRITABLE)

    def used_bytes(self):
        total = 0
        for d, _, names in os.walk(self.root + b"/sdcard"):
            for n in names:
                try:
                    total += os.lstat(os.path.join(d, n)).st_size
                except OSError:
                    pass
        return total

    def check_create(self, norm):
        """Raises the OSError that creating this path would raise on the device."""
        if self.faults.denies(norm):
            raise OSError(errno.EACCES, os.strerror(errno.EACCES))
        if not self.writable(norm) and not os.path.lexists(self.host(norm)):
            raise OSError(errno.EROFS, os.strerror(errno.EROFS))

    def mkdir(self, path, cwd=b"/"):
        norm = self.normalise(path, cwd)
        if os.path.lexists(self.host(norm)):
            raise OSError(errno.EEXIST, os.strerror(errno.EEXIST))
        self.check_create(norm)
        if not self.writable(norm):
            raise OSError(errno.EROFS, os.strerror(errno.EROFS))
        os.mkdir(self.host(norm))

    def mkdirs(self, norm):
        """Every missing folder of norm, as the device's secure_mkdirs does."""
        parts = [p for p in norm.split(b"/") if p]
        cur = b""
        for p in parts:
            cur += b"/" + p
            h = self.host(cur)
            if os.path.isdir(h):
                continue
            if os.path.lexists(h):
                raise OSError(errno.ENOTDIR, os.strerror(errno.ENOTDIR))
            self.check_create(cur)
            os.mkdir(h)
