#!/usr/bin/env python3
"""A simulated Android device for the tests with Google's adb.exe.

It listens on 127.0.0.1 and speaks adb's transport protocol (protocol.txt:
CNXN, AUTH, OPEN, OKAY, WRTE, CLSE), so that a real adb server takes it after
"adb connect 127.0.0.1:PORT". Services: shell: (and exec:, shell,v2, when
advertised), read as the device's sh would read it, and sync:. Its storage is a
host folder; every request and every finding is written to a log, one event a
line: KIND TAB FIELD TAB ..., with TAB, LF and backslash escaped.

  sim_device.py --storage DIR --log FILE [--port N | --port-file F] [options]
"""
import argparse
import os
import socket
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import device_commands  # noqa: E402
import device_sh  # noqa: E402
import device_sync  # noqa: E402
from device_storage import Faults, Storage  # noqa: E402

A_SYNC, A_CNXN, A_AUTH, A_OPEN, A_OKAY, A_CLSE, A_WRTE = (
    struct.unpack("<I", t)[0] for t in (b"SYNC", b"CNXN", b"AUTH", b"OPEN", b"OKAY", b"CLSE", b"WRTE"))
NAMES = {v: k for k, v in {"SYNC": A_SYNC, "CNXN": A_CNXN, "AUTH": A_AUTH, "OPEN": A_OPEN,
                           "OKAY": A_OKAY, "CLSE": A_CLSE, "WRTE": A_WRTE}.items()}
VERSION = 0x01000001
MAX_PAYLOAD = 256 * 1024
AUTH_TOKEN, AUTH_SIGNATURE, AUTH_RSAPUBLICKEY = 1, 2, 3


class Log:
    def __init__(self, path, device):
        self.file = open(path, "ab", buffering=0)
        self.device = device.encode()
        self.lock = threading.Lock()

    @staticmethod
    def _field(v):
        if isinstance(v, str):
            v = v.encode()
        return v.replace(b"\\", b"\\\\").replace(b"\t", b"\\t").replace(b"\n", b"\\n").replace(b"\r", b"\\r")

    def event(self, kind, *fields):
        line = b"\t".join([self._field(kind)] + [self._field(f) for f in fields]) + b"\n"
        with self.lock:
            self.file.write(line)


class Stream:
    """One open stream: bytes from the host in, WRTE messages out."""

    def __init__(self, conn, local_id, remote_id):
        self.conn, self.local_id, self.remote_id = conn, local_id, remote_id
        self.incoming = bytearray()
        self.eof = False
        self.cond = threading.Condition()
        self.may_write = threading.Event()
        self.may_write.set()
        self.closed = False

    def feed(self, data):
        with self.cond:
            self.incoming += data
            self.cond.notify_all()

    def end(self):
        with self.cond:
            self.eof = True
            self.closed = True
            self.cond.notify_all()
        self.may_write.set()

    def read_exact(self, n):
        """n bytes, or None when the host closed the stream first."""
        with self.cond:
            while len(self.incoming) < n and not self.eof:
                self.cond.wait()
            if len(self.incoming) < n:
                return None
            data = bytes(self.incoming[:n])
            del self.incoming[:n]
            return data

    def read_some(self):
        with self.cond:
            while not self.incoming and not self.eof:
                self.cond.wait()
            data = bytes(self.incoming)
            self.incoming.clear()
            return data

    def write(self, data):
        step = self.conn.max_payload
        for at in range(0, len(data), step):
            # One WRTE at a time: the next waits for the host's OKAY.
            while not self.may_write.wait(0.5):
                if self.conn.dead:
                    return False
            if self.closed or self.conn.dead:
                return False
            self.may_write.clear()
            self.conn.send(A_WRTE, self.local_id, self.remote_id, data[at:at + step])
        return True

    def close(self):
        if not self.closed:
            self.closed = True
            self.conn.send(A_CLSE, self.local_id, self.remote_id)
        self.conn.forget(self.local_id)


class Connection:
    def __init__(self, sock, device):
        self.sock, self.device = sock, device
        self.log = device.log
        self.send_lock = threading.Lock()
        self.streams = {}
        self.next_id = 1
        self.max_payload = 4096
        self.dead = False
        self.online = False

    def send(self, command, arg0, arg1, data=b""):
        head = struct.pack("<6I", command, arg0, arg1, len(data), sum(data) & 0xFFFFFFFF,
                           command ^ 0xFFFFFFFF)
        with self.send_lock:
            try:
                self.sock.sendall(head + data)
            except OSError:
                self.dead = True

    def forget(self, local_id):
        self.streams.pop(local_id, None)

    def drop(self):
        self.dead = True
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()

    def recv_exact(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                return None
            data += chunk
        return data

    def run(self):
        try:
            while not self.dead:
                head = self.recv_exact(24)
                if head is None:
                    break
                command, arg0, arg1, length, _, magic = struct.unpack("<6I", head)
                if magic != command ^ 0xFFFFFFFF:
                    self.log.event("error", "bad message magic")
                    break
                data = self.recv_exact(length) if length else b""
                if data is None:
                    break
                self.handle(command, arg0, arg1, data)
        except OSError:
            pass
        finally:
            self.dead = True
            for s in list(self.streams.values()):
                s.end()
            try:
                self.sock.close()
            except OSError:
                pass
            self.log.event("disconnected")

    def handle(self, command, arg0, arg1, data):
        if command == A_CNXN:
            self.max_payload = max(4096, min(arg1, MAX_PAYLOAD))
            self.log.event("cnxn", data.rstrip(b"\0"))
            if self.device.unauthorized:
                self.send(A_AUTH, AUTH_TOKEN, 0, os.urandom(20))
            else:
                self.online = True
                self.send(A_CNXN, VERSION, MAX_PAYLOAD, self.device.banner())
        elif command == A_AUTH:
            # A user who never answers the dialog: every signature is refused.
            self.log.event("auth", str(arg0))
            if arg0 == AUTH_SIGNATURE:
                self.send(A_AUTH, AUTH_TOKEN, 0, os.urandom(20))
        elif not self.online:
            self.log.event("error", "%s before the connection" % NAMES.get(command, hex(command)))
        elif command == A_OPEN:
            local_id = self.next_id
            self.next_id += 1
            stream = Stream(self, local_id, arg0)
            self.streams[local_id] = stream
            service = data.rstrip(b"\0")
            threading.Thread(target=self.device.serve, args=(stream, service), daemon=True).start()
        elif command == A_OKAY:
            stream = self.streams.get(arg1)
            if stream:
                stream.may_write.set()
        elif command == A_WRTE:
            stream = self.streams.get(arg1)
            if stream:
                stream.feed(data)
                self.send(A_OKAY, arg1, arg0)
        elif command == A_CLSE:
            stream = self.streams.pop(arg1, None)
            if stream:
                stream.end()


class Device:
    def __init__(self, args):
        self.name = args.name
        self.log = Log(args.log, args.name)
        self.unauthorized = args.unauthorized
        self.features = [f for f in args.features.replace("+", ",").split(",") if f]
        self.storage = Storage(args.storage, Faults(args.deny, args.full, args.drop,
                                                    args.install_failure, args.quota))

    def banner(self):
        props = "ro.product.name=tarvel_sim;ro.product.model=Sim_%s;ro.product.device=sim;" % self.name
        return ("device::%sfeatures=%s" % (props, ",".join(self.features))).encode()

    def serve(self, stream, service):
        self.log.event("service", service)
        kind, _, rest = service.partition(b":")
        options = kind.split(b",")
        try:
            if kind == b"sync":
                stream.conn.send(A_OKAY, stream.local_id, stream.remote_id)
                device_sync.serve(stream, self.storage, self.log)
            elif options[0] == b"shell" or (kind == b"exec" and "cmd" in self.features):
                v2 = b"v2" in options and "shell_v2" in self.features
                stream.conn.send(A_OKAY, stream.local_id, stream.remote_id)
                self.shell(stream, rest, v2, streamed_install=kind == b"exec")
            else:
                self.log.event("refused-service", service)
                stream.conn.send(A_CLSE, 0, stream.remote_id)
                stream.closed = True
        except device_sync.Dropped:
            stream.conn.drop()
            return
        stream.close()

    def shell(self, stream, command, v2, streamed_install):
        def out(data, status=None):
            if v2:
                packet = struct.pack("<BI", 1, len(data)) + data if data else b""
                if status is not None:
                    packet += struct.pack("<BIB", 3, 1, status & 0xFF)
                stream.write(packet)
            elif data:
                stream.write(data)

        if not command:
            out(b"", 0)
            return
        try:
            words, findings = device_sh.parse(command)
        except device_sh.ShellSyntaxError as e:
            self.log.event("shell-syntax-error", command, str(e))
            out(b"/system/bin/sh: syntax error: %s\n" % str(e).encode(), 1)
            return
        if findings:
            self.log.event("INJECTION", command, "; ".join(findings))
            out(b"sim-device: not run, sh would interpret: %s\n" % "; ".join(findings).encode(), 1)
            return
        self.log.event("shell", command, *words)
        if streamed_install:
            output, status = self.streamed_install(stream, words)
        else:
            output, status = device_commands.run(words, self.storage, self.log)
        out(output, status)

    def streamed_install(self, stream, words):
        """cmd package install -S SIZE: the APK comes over the stream itself."""
        if words[:3] != [b"cmd", b"package", b"install"] or b"-S" not in words:
            return device_commands.run(words, self.storage, self.log)
        size = int(words[words.index(b"-S") + 1])
        data = stream.read_exact(size) or b""
        return device_commands.install_bytes(data, b"streamed.apk", self.storage, self.log)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--name", default="device")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--port-file", help="write the port here once listening")
    p.add_argument("--storage", required=True)
    p.add_argument("--log", required=True)
    p.add_argument("--unauthorized", action="store_true", help="never accept the host's key")
    p.add_argument("--features", default="", help="e.g. shell_v2,cmd,stat_v2 (or joined with +)")
    p.add_argument("--deny", action="append", default=[], help="pushes to paths holding this fail")
    p.add_argument("--full", action="append", default=[], help="pushes to paths holding this: device full")
    p.add_argument("--drop", action="append", default=[], help="pushes to paths holding this drop the connection")
    p.add_argument("--quota", type=int, help="bytes the shared storage holds at most")
    p.add_argument("--install-failure", help="pm fails every install with this code")
    args = p.parse_args()

    device = Device(args)
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", args.port))
    server.listen(8)
    port = server.getsockname()[1]
    device.log.event("listening", str(port))
    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write("%d\n" % port)
        os.replace(tmp, args.port_file)
    while True:
        sock, _ = server.accept()
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        device.log.event("connected", time.strftime("%H:%M:%S"))
        threading.Thread(target=Connection(sock, device).run, daemon=True).start()


if __name__ == "__main__":
    main()
