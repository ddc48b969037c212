#!/usr/bin/env python3
"""Runs one Windows test program with Google's adb.exe between it and simulated
devices: makes adb.exe ready (tools/setup-real-adb), starts the devices and
adb's server under Wine, attaches the devices, runs the program through
tools/wine-run and stops everything again.

  run_tests.py --program EXE --work DIR [--device NAME:OPTIONS]... [--emulator]
               [--discover NAME [--foreign-server ADB]]

A device NAME:OPTIONS gets sim_device.py's options (comma-separated, each
"--opt=value" or "--flag"); it listens on a free port outside 5555-5585,
which a starting adb server probes by itself. --emulator adds a device on
127.0.0.1:5555 once the server runs, for "adb connect 127.0.0.1".
--discover adds a device on the first free one of a few well-known emulator
ports (outside 5555-5585), never attached: the program must find it. With
--foreign-server, that Linux adb (another version) runs the server on the
port instead of adb.exe, with the device attached to it; the program's first
adb run must replace it. Skipped (77) only when every candidate port is taken.
The program sees, for each device, TARVEL_SIM_<NAME>_SERIAL, _STORAGE, _LOG
(Windows paths), and TARVEL_REAL_ADB, TARVEL_SIM_WORK.
Exit: the program's code; 77 when adb.exe could not be fetched (skipped).
"""
import argparse
import os
import shutil
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SKIPPED = 77
EMULATOR_PORT = 5555
# Nox, Nox's second instance, MuMu 12, MEmu, MuMu 6: ports the program probes.
DISCOVER_PORTS = (62001, 62025, 16384, 21503, 7555)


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


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--adb-dir", default=os.path.join(ROOT, "build", "real-adb"))
    p.add_argument("--device", action="append", default=[])
    p.add_argument("--emulator", action="store_true")
    p.add_argument("--discover")
    p.add_argument("--foreign-server")
    args = p.parse_args()

    setup = subprocess.run([os.path.join(ROOT, "tools", "setup-real-adb"), args.adb_dir], stdin=subprocess.DEVNULL)
    if setup.returncode == SKIPPED:
        print("realadb: SKIPPED: the npm registry cannot be reached, so Google's adb.exe is not there")
        return SKIPPED
    if setup.returncode != 0:
        print("realadb: FAILED: tools/setup-real-adb")
        return 1

    discover_port = None
    if args.discover:
        discover_port = next((port for port in DISCOVER_PORTS if port_free(port)), None)
        if discover_port is None:
            print("realadb: SKIPPED: every emulator port this test can use is in use here: %s" %
                  ", ".join(map(str, DISCOVER_PORTS)))
            return SKIPPED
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
    server_port = free_port()
    connects = []
    status = 1
    try:
        for device_arg in args.device:
            name, _, options = device_arg.partition(":")
            devices.start(name, options.split(","))
        if args.foreign_server:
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
            if time.time() > deadline or server_process.poll() is not None:
                print("realadb: FAILED: adb's server did not start:")
                print(open(os.path.join(args.work, log), errors="replace").read())
                return 1
            time.sleep(0.3)
        if args.discover:
            d = devices.start(args.discover, [], discover_port)
            if foreign:
                text = foreign.adb("connect", d["serial"])
                if "connected to " + d["serial"] not in text or \
                        "%s\tdevice" % d["serial"] not in foreign.adb("devices"):
                    print("realadb: FAILED: the other server did not attach %s: %s" % (d["serial"], text))
                    return 1
        if args.emulator:
            # Only after the server's own probe of 5555-5585, so that it is
            # "adb connect 127.0.0.1" that attaches it.
            devices.start("emulator", [], EMULATOR_PORT)
        for name, d in devices.info.items():
            if name in ("emulator", args.discover):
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
        test = subprocess.run([os.path.join(ROOT, "tools", "wine-run"), os.path.abspath(args.program),
                               "--gtest_color=no"], env=run_env, stdin=subprocess.DEVNULL)
        status = test.returncode
        if foreign_server is not None and foreign_server.poll() is None:
            print("realadb: FAILED: the other version's adb server still runs: the program's adb did not replace it")
            status = status or 1
    finally:
        if foreign_server is not None and foreign_server.poll() is None:
            foreign_server.kill()
            foreign_server.wait(10)
        if foreign_server is not None:
            # The server the program's adb started in its place.
            wine.adb(server_port, "kill-server")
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
