#pragma once
// Which adb server our adb runs use. Emulators and phone tools run adb
// servers of their own, often of another version, on the same default port;
// an adb client ends a server of another version and starts its own, and
// the other tool then ends ours in turn. So we never share a port with a
// server of another version (or with a program that is not adb): our runs
// get a port of their own instead, through ANDROID_ADB_SERVER_PORT in their
// environment. Pure rules; the sockets and adb runs come in as functions.
#include <functional>
#include <string>
#include <vector>

constexpr int kDefaultAdbServerPort = 5037;

// The port of ANDROID_ADB_SERVER_PORT's value (null: not set): a decimal
// number 1-65535, or 0 when the value is not one (adb itself refuses it).
int AdbServerPortValue(const wchar_t* value);

// Our own ports, tried in this order when the user's port is held by
// something else; none is a port any emulator uses.
const std::vector<int>& PrivateAdbServerPorts();

// What answered "host:version" on a port.
struct ServerAnswer {
  enum class Kind { Nothing, Adb, NotAdb };
  Kind kind = Kind::Nothing;
  int version = 0;  // Adb: the server's version
};

struct ServerChoice {
  int port = kDefaultAdbServerPort;
  bool ownPort = false;     // one of PrivateAdbServerPorts, not the user's
  bool foreignAdb = false;  // an adb server of another version holds the user's port
};

struct ServerQuestions {
  std::function<ServerAnswer(int port)> ask;  // what answers on a port
  std::function<int()> ourVersion;            // our adb's version (0: unknown)
  // Whether a port where nothing answers can be bound on 127.0.0.1 (Windows
  // reserves ranges for Hyper-V, WSL 2 and Docker); not set: every one can.
  std::function<bool(int port)> canBind;
};

// userPort: the port our adb would use anyway, and user what answers there
// now. ourVersion is asked for only when something listens on userPort. Nothing there, or a server of our
// version: userPort, as adb would. Else the first of our own ports (those in
// skipped left out) where a server of our version answers (shared) or
// nothing listens and the port can be bound (taken); when every one of them
// is held by something else, userPort all the same.
ServerChoice ChooseAdbServerPort(int userPort, const ServerAnswer& user, const ServerQuestions& questions,
                                 const std::vector<int>& skipped = {});

// True when a server counts as unchanged between two answers of the same
// port: nothing and a server of our version are alike (our adb starts or
// shares it, as adb would); otherwise the same kind and the same version.
bool SameServerAnswer(const ServerAnswer& before, const ServerAnswer& now, int ourVersion);

// adb's words when the server it started could not come up on its port.
bool AdbServerDidNotStart(const std::wstring& output);

// Which server our adb runs use from one device search to the next, and
// which of our own servers to end. Every device search asks the user's port
// again; a job keeps the port its search chose until it ends, so a later
// decision never moves it to a server that does not know its device. A
// private port that nothing of ours uses any more is ended (by the caller):
// an adb server on Windows also claims USB phones.
class ServerDecisions {
 public:
  // Before a device search, with what the user's port answers now: true when
  // the last decision stands.
  bool Stands(const ServerAnswer& userNow) const;
  // A decision made from that answer; the private ports to end now.
  std::vector<int> Adopt(const ServerAnswer& userNow, int ourVersion, const ServerChoice& choice);
  // The USB fallback: new searches go to the user's port, where our adb
  // replaces the other server; the private ports to end now (first, so
  // that our server there lets go of the phone).
  std::vector<int> ShareUserPort(int userPort);
  bool decided() const { return decided_; }
  bool sharing() const { return sharing_; }
  const ServerChoice& current() const { return choice_; }
  // Whether the last decision stepped beside another version's server.
  bool besideForeignAdb() const { return decided_ && choice_.ownPort && choice_.foreignAdb && !sharing_; }

  // A job holds the port its device search used until it ends; the ports
  // to end when it does.
  void JobStarts(int port);
  std::vector<int> JobEnds(int port);
  // Our private ports still in use by this run, to end as the program ends.
  std::vector<int> AtEnd() const { return used_; }

 private:
  // Ends the private ports that neither the decision nor a job uses.
  std::vector<int> Sweep();

  bool decided_ = false;
  bool sharing_ = false;
  ServerAnswer userAnswer_;
  int ourVersion_ = 0;
  ServerChoice choice_;
  std::vector<int> used_;      // private ports this run uses, in order of first use
  std::vector<int> jobPorts_;  // one entry per running job
};

// At most this many emulators learnt from another server's device list are
// attached: each costs a thread and an adb run.
constexpr size_t kMostLearntEmulators = 16;

// The ports of a foreign server's loopback devices that the connect step
// must attach itself: those it does not try anyway (5555 and the table),
// each once, the first kMostLearntEmulators of them.
std::vector<int> ForeignDevicePortsToConnect(const std::vector<int>& foreignPorts, const std::vector<int>& tablePorts);

// An environment block (each "NAME=VALUE" ended by NUL, the block by a
// further NUL, as GetEnvironmentStringsW gives it) with name set to value:
// an entry of that name (any case) is replaced, else one is added in order
// of names ignoring case, as Windows keeps them. Entries of the drive
// folders ("=C:=C:\...") stay first.
std::wstring EnvironmentWith(const std::wstring& block, const std::wstring& name, const std::wstring& value);
