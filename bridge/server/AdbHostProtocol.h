#pragma once
// adb's host protocol, as any client speaks it to an adb server: a request is
// four hex digits of length and the text ("000chost:version"); the answer is
// "OKAY" or "FAIL", four hex digits of length and that many bytes. Servers
// answer "host:version" and "host:devices" to anyone; only adb's own client
// ends a server of another version.
#include <string>
#include <vector>

// "host:version" -> "000chost:version"; empty for a text too long for four digits.
std::string HostRequest(const std::string& service);

struct HostAnswer {
  enum class Kind {
    Incomplete,  // a proper start, more bytes to come
    Okay,
    Fail,
    Garbage,  // not adb's host protocol
  };
  Kind kind = Kind::Incomplete;
  std::string payload;  // Okay: the answer; Fail: the server's message
};

// The answer in the bytes received so far. Bytes beyond its end are garbage.
HostAnswer ParseHostAnswer(const std::string& received);

// "0028" -> 40; 0 for anything else.
int ParseServerVersion(const std::string& payload);

// The number after "1.0." in the first line "Android Debug Bridge version
// 1.0.40" of "adb version"; 0 when there is no such line.
int ParseClientVersion(const std::wstring& output);

// What a server's "host:devices" says of the devices it holds.
struct HostDevices {
  // Loopback network devices: "127.0.0.1:PORT", "localhost:PORT" and
  // "emulator-N" (adb port N+1), in the server's order, each once.
  std::vector<int> loopbackPorts;
  // The state of each device that is not reached over the network (USB), in
  // any state: "device", "unauthorized", "offline" ...
  std::vector<std::string> usbStates;
};
HostDevices ParseHostDevices(const std::string& payload);
