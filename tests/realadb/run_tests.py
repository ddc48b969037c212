#!/usr/bin/env python3
"""Runs one Windows test program with Google's adb.exe between it and simulated
devices: makes adb.exe ready (tools/setup-real-adb), starts the devices and
adb's server under Wine, attaches the devices, runs the program through
tools/wine-run and stops everything again.

  run_tests.py --program EXE --work DIR [--device NAME:OPTIONS]... [--emulator]
               [--discover NAME] [--foreign-server ADB [--foreign-device NAME]
               [--later] [--bound-candidate]] [--plain-listener] [--filter GTEST_FILTER]

A device NAME:OPTIONS gets sim_device.py's options (comma-separated, each
"--opt=value" or "--flag"); it listens on a free port outside 5555-5585,
which a starting adb server probes by itself. --emulator adds a device on
127.0.0.1:5555 once the server runs, for "adb connect 127.0.0.1".
--discover adds a device on the first free one of a few well-known emulator
ports (outside 5555-5585), never attached: the program must find it. With
--foreign-server, that Linux adb (another version) runs the server on the
port instead of adb.exe, with the device attached to it, and its client asks
it for "adb devices" every half second throughout, as emulators' tools do:
the program must leave that server alone (the same process at the end, its
client never printing "killing") and use a server port of its own.
--foreign-device adds a device on a port in no emulator table, attached to
the other server only. --later: nothing runs on the port and the --discover
device is not there until the program under test asks for them (the user
starts the emulator after Tarvel): it writes the file "start-emulator" into
TARVEL_SIM_WORK and waits for "emulator-started"; then whatever server holds
the port is ended, as the other version's client ends one of another version
("killing..."), and that server, its device and its polling client start.
--bound-candidate: a socket that is bound and never listens holds the first
of the program's own ports. --plain-listener: a program that accepts
connections on the port and never answers holds it instead of any adb
server. Skipped (77) only when every candidate port is taken.
With adb.exe's own server on the port, the program must share it: no adb
server may appear on any of the program's own ports. In every mode no adb
server may listen on any of the program's own ports once the program has
ended (the last instance of Tarvel ends its own); servers that appeared there
are ended afterwards all the same.
The program sees, for each device, TARVEL_SIM_<NAME>_SERIAL, _STORAGE, _LOG
(Windows paths), and TARVEL_REAL_ADB, TARVEL_SIM_WORK. --filter runs only the
program's tests of that gtest filter.
Exit: the program's code; 77 when adb.exe could not be fetched (skipped).
"""
import argparse
import os
import shutil
import socket
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SKIPPED = 77
EMULATOR_PORT = 5555
# Nox, Nox's second instance, MuMu 12, MEmu, MuMu 6: ports the program probes.
DISCOVER_PORTS = (62001, 62025, 16384, 21503, 7555)
# Ports of no emulator table, for a device only the other server knows.
FOREIGN_DEVICE_PORTS = (40123, 40223, 40323)
# The program's own adb server ports (bridge/server/AdbServerPort.cpp).
PRIVATE_SERVER_PORTS = (15037, 25037, 35037, 45037)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def free_port():
    while True:
        s = socket.socket()
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
        s.close()
        if not 5555 <= port <= 5585:
            return port


class Wine:
    """adb.exe runs under the project's prefix (tools/wine-env.sh)."""

    def __init__(self, adb_dir, work):
        self.adb_dir, self.work = adb_dir, work
        self.env = dict(os.environ)
        # As tools/wine-run: the prefix and display come up once and are reused.
        script = ("source %s/tools/wine-env.sh; wine_ensure </dev/null >/dev/null 2>&1; env -0" % ROOT)
        out = subprocess.run(["bash", "-c", script], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, check=True).stdout
        self.env = dict(item.split("=", 1) for item in out.decode().split("\0") if "=" in item)
        prefix = self.env["WINEPREFIX"]
        if not os.path.isfile(os.path.join(prefix, "drive_c/windows/syswow64/kernel32.dll")):
            sys.exit("realadb: FAILED: the Wine prefix %s has no 32-bit part (made before wine32 was "
                     "installed); run tools/setup-real-adb, which has it made anew, or "
                     "'source tools/wine-env.sh; wine_stop; rm %s/prefix.ready'" % (prefix, os.path.dirname(prefix)))

    def start(self, args, name, extra_env=None):
        """A wine process whose output goes to files (Wine's helpers would hold a pipe)."""
        env = dict(self.env, **(extra_env or {}))
        out = open(os.path.join(self.work, name + ".out"), "wb")
        return subprocess.Popen(["wine"] + args, cwd=self.adb_dir, env=env, stdin=subprocess.DEVNULL,
                                stdout=out, stderr=subprocess.STDOUT)

    def adb(self, server_port, *args, timeout=60):
        env = {"ANDROID_ADB_SERVER_PORT": str(server_port)}
        p = self.start(["adb.exe"] + list(args), "adb", env)
        p.wait(timeout)
        with open(os.path.join(self.work, "adb.out"), "rb") as f:
            return f.read().decode("utf-8", "replace")


class Devices:
    def __init__(self, work):
        self.work, self.procs, self.info = work, [], {}

    def plan(self, name, port):
        """The device's serial and folders, for one that starts later on that port."""
        folder = os.path.join(self.work, name)
        self.info[name] = {"port": port, "serial": "127.0.0.1:%d" % port, "storage": os.path.join(folder, "storage"),
                           "log": os.path.join(self.work, name + ".log"), "unauthorized": False}
        return self.info[name]

    def start(self, name, options, port=0):
        folder = os.path.join(self.work, name)
        port_file = os.path.join(self.work, name + ".port")
        log = os.path.join(self.work, name + ".log")
        cmd = [sys.executable, os.path.join(HERE, "sim_device.py"), "--name", name, "--storage",
               os.path.join(folder, "storage"), "--log", log, "--port", str(port), "--port-file", port_file]
        cmd += [o for o in options if o]
        out = open(os.path.join(self.work, name + ".out"), "wb")
        proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
        self.procs.append(proc)
        for _ in range(100):
            if os.path.exists(port_file):
                break
            if proc.poll() is not None:
                sys.exit("realadb: FAILED: device %s did not start (port %s): %s" %
                         (name, port or "free", open(out.name, errors="replace").read()))
            time.sleep(0.05)
        actual = int(open(port_file).read())
        self.info[name] = {"port": actual, "serial": "127.0.0.1:%d" % actual,
                           "storage": os.path.join(folder, "storage"), "log": log,
                           "unauthorized": "--unauthorized" in options}
        return self.info[name]

    def stop(self):
        for p in self.procs:
            p.terminate()
        for p in self.procs:
            p.wait(10)


def wait_listed(wine, server_port, serial, state, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if "%s\t%s" % (serial, state) in wine.adb(server_port, "devices").replace("\r", ""):
            return True
        time.sleep(0.2)
    return False


def port_free(port):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", port))
        return True
    except OSError:
        return False
    finally:
        s.close()


class ForeignAdb:
    """Another version's adb (Linux) with its server on the port."""

    def __init__(self, path, work, server_port):
        self.path, self.work, self.port = path, work, server_port

    def start_server(self):
        out = open(os.path.join(self.work, "foreign-server.out"), "wb")
        return subprocess.Popen([self.path, "-P", str(self.port), "nodaemon", "server"], stdin=subprocess.DEVNULL,
                                stdout=out, stderr=subprocess.STDOUT)

    def adb(self, *args):
        return subprocess.run([self.path, "-P", str(self.port)] + list(args), stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60).stdout.decode("utf-8", "replace")


def listening(port):
    s = socket.socket()
    s.settimeout(2)
    try:
        s.connect(("127.0.0.1", port))
        return True
    except OSError:
        return False
    finally:
        s.close()


def host_query(port, service, timeout=3):
    """adb's host protocol over the socket: the answer's payload, or None."""
    request = ("%04x" % len(service) + service).encode()
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
            s.sendall(request)
            answer = b""
            while True:
                data = s.recv(65536)
                if not data:
                    break
                answer += data
                if len(answer) >= 8 and len(answer) >= 8 + int(answer[4:8], 16):
                    break
    except (OSError, ValueError):
        return None
    if answer[:4] != b"OKAY" or len(answer) < 8:
        return None
    return answer[8:8 + int(answer[4:8], 16)].decode("utf-8", "replace")


def server_version(port):
    payload = host_query(port, "host:version")
    try:
        return int(payload, 16) if payload else 0
    except ValueError:
        return 0


class SilentListener:
    """A program on the port that accepts every connection and never answers."""

    def __init__(self, port):
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", port))
        self.sock.listen(16)
        self.held = []
        self.accepted = 0
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.accepted += 1
            self.held.append(conn)

    def close(self):
        self.sock.close()
        for c in self.held:
            c.close()


class Poller:
    """The other version's client, asking its server for the devices every half second."""

    def __init__(self, foreign, work):
        self.foreign, self.stop_event = foreign, threading.Event()
        self.outputs = []
        self.log = open(os.path.join(work, "foreign-poll.out"), "w")
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while not self.stop_event.is_set():
            try:
                text = self.foreign.adb("devices")
            except subprocess.TimeoutExpired:
                text = "(adb devices did not end within 60 s)"
            self.outputs.append(text)
            self.log.write(text + "----\n")
            self.log.flush()
            self.stop_event.wait(0.5)

    def stop(self):
        self.stop_event.set()
        self.thread.join(90)

    def killing(self):
        return [t for t in self.outputs if "killing" in t]


class LaterEmulator:
    """The emulator and its own adb server of another version, started when the program asks."""

    def __init__(self, work, server_port, start):
        self.request = os.path.join(work, "start-emulator")
        self.answer = os.path.join(work, "emulator-started")
        self.server_port, self.start = server_port, start
        self.stop_event = threading.Event()
        self.ours_ended = []  # the versions of the servers it found on the port and ended
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while not self.stop_event.wait(0.1):
            if not os.path.exists(self.request):
                continue
            os.remove(self.request)
            if listening(self.server_port):
                # What the other version's client does to a server of another version.
                self.ours_ended.append(server_version(self.server_port))
                host_query(self.server_port, "host:kill")
                deadline = time.time() + 10
                while listening(self.server_port) and time.time() < deadline:
                    time.sleep(0.1)
            try:
                result = self.start()
            except Exception as e:  # noqa: BLE001 - reported to the program under test
                result = "failed: %s" % e
            with open(self.answer + ".tmp", "w") as f:
                f.write(result)
            os.replace(self.answer + ".tmp", self.answer)

    def stop(self):
        self.stop_event.set()
        self.thread.join(30)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--adb-dir", default=os.path.join(ROOT, "build", "real-adb"))
    p.add_argument("--device", action="append", default=[])
    p.add_argument("--emulator", action="store_true")
    p.add_argument("--discover")
    p.add_argument("--foreign-server")
    p.add_argument("--foreign-device")
    p.add_argument("--plain-listener", action="store_true")
    p.add_argument("--later", action="store_true")
    p.add_argument("--bound-candidate", action="store_true")
    p.add_argument("--filter")
    args = p.parse_args()

    setup = subprocess.run([os.path.join(ROOT, "tools", "setup-real-adb"), args.adb_dir], stdin=subprocess.DEVNULL)
    if setup.returncode == SKIPPED:
        print("realadb: SKIPPED: the npm registry cannot be reached, so Google's adb.exe is not there")
        return SKIPPED
    if setup.returncode != 0:
        print("realadb: FAILED: tools/setup-real-adb")
        return 1

    ports = {}
    for wanted, candidates in ((args.discover, DISCOVER_PORTS), (args.foreign_device, FOREIGN_DEVICE_PORTS)):
        if not wanted:
            continue
        ports[wanted] = next((port for port in candidates if port_free(port)), None)
        if ports[wanted] is None:
            print("realadb: SKIPPED: every port this test can use is in use here: %s" %
                  ", ".join(map(str, candidates)))
            return SKIPPED
    discover_port, foreign_device_port = ports.get(args.discover), ports.get(args.foreign_device)
    if args.foreign_server and not os.access(args.foreign_server, os.X_OK):
        print("realadb: FAILED: %s is not there (tools/setup-real-adb installs Debian's adb)" % args.foreign_server)
        return 1

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    wine = Wine(args.adb_dir, args.work)
    devices = Devices(args.work)
    server = None
    foreign = None
    foreign_server = None
    poller = None
    listener = None
    later = None
    bound = None
    server_port = free_port()
    connects = []
    status = 1
    held_before = [port for port in PRIVATE_SERVER_PORTS if listening(port)]
    try:
        for device_arg in args.device:
            name, _, options = device_arg.partition(":")
            devices.start(name, options.split(","))
        if args.bound_candidate:
            # Bound and never listening, without SO_REUSEADDR (which Wine sets on every socket
            # of its own, so that would let the program's server share the port). An earlier
            # test's server there leaves connections in TIME_WAIT for a minute.
            bound = socket.socket()
            deadline = time.time() + 90
            while True:
                try:
                    bound.bind(("127.0.0.1", PRIVATE_SERVER_PORTS[0]))
                    break
                except OSError:
                    if time.time() > deadline:
                        print("realadb: FAILED: port %d stayed in use" % PRIVATE_SERVER_PORTS[0])
                        return 1
                    time.sleep(1)
        if args.later:
            foreign = ForeignAdb(args.foreign_server, args.work, server_port)
            list_devices = lambda: "List of devices attached"  # noqa: E731
            log, server_process = None, None
        elif args.plain_listener:
            listener = SilentListener(server_port)
            list_devices = lambda: "List of devices attached"  # noqa: E731
            log, server_process = None, None
        elif args.foreign_server:
            foreign = ForeignAdb(args.foreign_server, args.work, server_port)
            foreign_server = foreign.start_server()
            list_devices = lambda: foreign.adb("devices")  # noqa: E731
            log = "foreign-server.out"
            server_process = foreign_server
        else:
            server = wine.start(["adb.exe", "-P", str(server_port), "nodaemon", "server"], "server")
            list_devices = lambda: wine.adb(server_port, "devices")  # noqa: E731
            log = "server.out"
            server_process = server
        deadline = time.time() + 30
        while "List of devices attached" not in list_devices():
            if time.time() > deadline or (server_process is not None and server_process.poll() is not None):
                print("realadb: FAILED: adb's server did not start:")
                print(open(os.path.join(args.work, log), errors="replace").read())
                return 1
            time.sleep(0.3)
        if args.discover and args.later:
            devices.plan(args.discover, discover_port)
        elif args.discover:
            d = devices.start(args.discover, [], discover_port)
            if foreign:
                text = foreign.adb("connect", d["serial"])
                if "connected to " + d["serial"] not in text or \
                        "%s\tdevice" % d["serial"] not in foreign.adb("devices"):
                    print("realadb: FAILED: the other server did not attach %s: %s" % (d["serial"], text))
                    return 1
        if args.foreign_device:
            d = devices.start(args.foreign_device, [], foreign_device_port)
            text = foreign.adb("connect", d["serial"])
            if "connected to " + d["serial"] not in text:
                print("realadb: FAILED: the other server did not attach %s: %s" % (d["serial"], text))
                return 1
        if args.emulator:
            # Only after the server's own probe of 5555-5585, so that it is
            # "adb connect 127.0.0.1" that attaches it.
            devices.start("emulator", [], EMULATOR_PORT)
        for name, d in devices.info.items():
            if name in ("emulator", args.discover, args.foreign_device):
                continue
            if d["unauthorized"]:
                # adb 1.0.40 lists a TCP device that never accepts its key as
                # unauthorized while "adb connect" waits for it (10 s), then drops it.
                connects.append(wine.start(["adb.exe", "connect", d["serial"]], "connect-" + name,
                                           {"ANDROID_ADB_SERVER_PORT": str(server_port)}))
                continue
            text = wine.adb(server_port, "connect", d["serial"])
            if "connected to " + d["serial"] not in text or not wait_listed(wine, server_port, d["serial"], "device", 10):
                print("realadb: FAILED: adb connect %s: %s" % (d["serial"], text))
                return 1
        env = {"ANDROID_ADB_SERVER_PORT": str(server_port),
               "TARVEL_REAL_ADB": windows_path(os.path.join(args.adb_dir, "adb.exe")),
               "TARVEL_SIM_WORK": windows_path(args.work)}
        for name, d in devices.info.items():
            key = "TARVEL_SIM_%s_" % name.upper()
            env[key + "SERIAL"] = d["serial"]
            env[key + "STORAGE"] = windows_path(d["storage"])
            env[key + "LOG"] = windows_path(d["log"])
        run_env = dict(wine.env, **env)
        if foreign and not args.later:
            poller = Poller(foreign, args.work)
        if args.later:
            def start_emulator():
                nonlocal foreign_server, poller
                foreign_server = foreign.start_server()
                deadline = time.time() + 30
                while "List of devices attached" not in foreign.adb("devices"):
                    if time.time() > deadline or foreign_server.poll() is not None:
                        return "failed: the other server did not start"
                    time.sleep(0.3)
                d = devices.start(args.discover, [], discover_port)
                text = foreign.adb("connect", d["serial"])
                if "connected to " + d["serial"] not in text:
                    return "failed: the other server did not attach %s: %s" % (d["serial"], text)
                poller = Poller(foreign, args.work)
                return "started"
            later = LaterEmulator(args.work, server_port, start_emulator)
        command = [os.path.join(ROOT, "tools", "wine-run"), os.path.abspath(args.program), "--gtest_color=no"]
        if args.filter:
            command.append("--gtest_filter=" + args.filter)
        test = subprocess.run(command, env=run_env, stdin=subprocess.DEVNULL)
        status = test.returncode
        if later:
            later.stop()
            print("realadb: servers found on the port and ended when the emulator started: versions %s" %
                  later.ours_ended)
        if poller:
            poller.stop()
            if poller.killing():
                print("realadb: FAILED: the other version's client printed \"killing\": %s" % poller.killing()[0])
                status = status or 1
            held = devices.info.get(args.discover or args.foreign_device)
            if held and "%s\tdevice" % held["serial"] not in (poller.outputs or [""])[-1]:
                print("realadb: FAILED: the other server no longer lists %s: %s" %
                      (held["serial"], (poller.outputs or ["(no answer)"])[-1]))
                status = status or 1
        if later and foreign_server is None:
            print("realadb: FAILED: the program never asked for the emulator and its server")
            status = status or 1
        if foreign_server is not None and foreign_server.poll() is not None:
            print("realadb: FAILED: the other version's adb server (process %d) has ended" % foreign_server.pid)
            status = status or 1
        # The last instance of the program ends its own server; the kill takes a moment.
        deadline = time.time() + 10
        while True:
            started = [port for port in PRIVATE_SERVER_PORTS if port not in held_before and listening(port)]
            if not started or time.time() > deadline:
                break
            time.sleep(0.2)
        if started and (foreign or listener):
            print("realadb: FAILED: an adb server still listens on the program's own port %s after it ended "
                  "(version %s)" % (started, [server_version(port) for port in started]))
            status = status or 1
        elif started:
            print("realadb: FAILED: a second adb server on %s, although adb.exe's own server ran on the port" %
                  started)
            status = status or 1
    finally:
        if later:
            later.stop()
        if bound:
            bound.close()
        if poller:
            poller.stop()
        if listener:
            listener.close()
        if foreign_server is not None:
            if foreign_server.poll() is None:
                foreign_server.kill()
                foreign_server.wait(10)
            if listening(server_port):
                host_query(server_port, "host:kill")  # whichever server took its place
        # The program's own servers stay when it ends, as adb's do; the test ends those it made.
        for port in PRIVATE_SERVER_PORTS:
            if port not in held_before and listening(port):
                host_query(port, "host:kill")
        for c in connects:
            c.kill()
            c.wait(10)
        if server is not None:
            wine.adb(server_port, "kill-server")
            try:
                server.wait(10)
            except subprocess.TimeoutExpired:
                server.kill()
        devices.stop()
    if status != 0:
        for name, d in devices.info.items():
            print("---- requests to simulated device %s (%s):" % (name, d["serial"]))
            print(open(d["log"], errors="replace").read())
    return status


if __name__ == "__main__":
    sys.exit(main())
