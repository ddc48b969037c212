// adb's host protocol as we speak it, and the choice of our adb server's
// port beside another program's server.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bridge/devices/EmulatorPorts.h"
#include "bridge/server/AdbHostProtocol.h"
#include "bridge/server/AdbServerPort.h"

using Kind = HostAnswer::Kind;

// The prefix counts the request's characters in hex: "host:version" has 12, which gives 000c. An
// empty request is still a proper one, with the length 0000.
TEST(HostRequest, LengthInFourHexDigits) {
  EXPECT_EQ(HostRequest("host:version"), "000chost:version");
  EXPECT_EQ(HostRequest("host:devices"), "000chost:devices");
  EXPECT_EQ(HostRequest(""), "0000");
  // 2748 characters are 0xabc, so this covers both the leading zero that pads to four places and
  // the lower-case digits.
  EXPECT_EQ(HostRequest(std::string(0xABC, 'x')).substr(0, 4), "0abc");
  // 65536 would need five hex digits, and four reach only to ffff. The result is an empty string,
  // not a prefix with a shortened length.
  EXPECT_EQ(HostRequest(std::string(0x10000, 'x')), "");
}

// Incomplete means that more bytes could still make a proper answer, Garbage that none could. That
// is why "OKAYzz" is garbage before all four length digits are there, and why bytes beyond the
// stated length are garbage too.
TEST(HostAnswer, WholeAnswersShortReadsAndGarbage) {
  const struct {
    std::string received;
    Kind kind;
    // The text after the eight header bytes, for Okay and Fail alike: in "FAIL000cunknown host"
    // the length 0xc covers the 12 characters of "unknown host". It stays empty for the other two
    // kinds, even where part of a payload has come, as in "OKAY0004002".
    std::string payload;
  } cases[] = {
      {"OKAY00040028", Kind::Okay, "0028"},
      {"OKAY0000", Kind::Okay, ""},
      {"FAIL000cunknown host", Kind::Fail, "unknown host"},
      {"OKAY0017127.0.0.1:62001\tdevice\n", Kind::Okay, "127.0.0.1:62001\tdevice\n"},
      {"OKAY000A0123456789", Kind::Okay, "0123456789"},  // adb writes lower case; either is read
      // Short reads: every proper start waits for more.
      {"", Kind::Incomplete, ""},
      {"OK", Kind::Incomplete, ""},
      {"FAI", Kind::Incomplete, ""},
      {"OKAY", Kind::Incomplete, ""},
      {"OKAY00", Kind::Incomplete, ""},
      {"OKAY0004", Kind::Incomplete, ""},
      {"OKAY0004002", Kind::Incomplete, ""},
      // Not adb's protocol.
      {"HTTP/1.1 400 Bad Request\r\n", Kind::Garbage, ""},
      {"SSH-2.0-OpenSSH", Kind::Garbage, ""},
      {"okay00040028", Kind::Garbage, ""},
      {"OKAYzz", Kind::Garbage, ""},
      {"OKAY00g4", Kind::Garbage, ""},
      {"OKAY00040028more", Kind::Garbage, ""},
      {std::string("\0\0\0\0", 4), Kind::Garbage, ""},
  };
  for (const auto& c : cases) {
    const HostAnswer answer = ParseHostAnswer(c.received);
    EXPECT_EQ(answer.kind, c.kind) << c.received;
    EXPECT_EQ(answer.payload, c.payload) << c.received;
  }
}

// The server sends its version as exactly four hex digits: 0028 is 2 * 16 + 8 = 40. Any other
// length or a digit that is not hex gives 0, which stands for an unknown version.
TEST(HostAnswer, Versions) {
  EXPECT_EQ(ParseServerVersion("0028"), 40);
  EXPECT_EQ(ParseServerVersion("0029"), 41);
  EXPECT_EQ(ParseServerVersion("002"), 0);
  EXPECT_EQ(ParseServerVersion("00290"), 0);
  EXPECT_EQ(ParseServerVersion("zz29"), 0);

  // Here the number after "1.0." is decimal, so 40 equals the server's 0028 and the two can be
  // compared. The "Version 4986621" line below it must not be taken for the version.
  EXPECT_EQ(ParseClientVersion(L"Android Debug Bridge version 1.0.40\r\nVersion 4986621\r\nInstalled as "
                               L"C:\\pkg\\adb.exe\r\n"),
            40);
  // The line may also end in a bare line feed, and the second line may hold text that is no plain
  // number.
  EXPECT_EQ(ParseClientVersion(L"Android Debug Bridge version 1.0.41\nVersion 28.0.2-debian\n"), 41);
  EXPECT_EQ(ParseClientVersion(L"adb: unknown command version\r\n"), 0);
  // The digits after the last dot are required: both a letter there and nothing at all count as
  // unknown.
  EXPECT_EQ(ParseClientVersion(L"Android Debug Bridge version 1.0.x\r\n"), 0);
  EXPECT_EQ(ParseClientVersion(L"Android Debug Bridge version 1.0.\r\n"), 0);
  EXPECT_EQ(ParseClientVersion(L""), 0);
}

TEST(HostDevices, LoopbackDevicesAndUsb) {
  // A serial "emulator-N" stands for the port N + 1, so emulator-5554 becomes 5555 and
  // emulator-5556 becomes 5557. The state plays no part: the offline and the unauthorized device
  // are listed as well.
  const HostDevices held = ParseHostDevices(
      "emulator-5554\tdevice\n127.0.0.1:62001\tdevice\n127.0.0.1:40123\toffline\n"
      "127.0.0.1:62001\tdevice\nemulator-5556\tunauthorized\nlocalhost:40223\tdevice\nlocalhost:62001\tdevice\n");
  EXPECT_EQ(held.loopbackPorts, (std::vector<int>{5555, 62001, 40123, 5557, 40223}));
  EXPECT_TRUE(held.usbStates.empty());

  // A USB device counts in whatever state the other server lists it.
  const struct {
    std::string payload;
    // The states only, in list order, without the serials. Network addresses, wireless debugging
    // names, malformed emulator serials and an empty serial give no USB state.
    std::vector<std::string> usb;
  } usb[] = {
      {"0123456789ABCDEF\tdevice\n", {"device"}},
      {"0123456789ABCDEF\tdevice", {"device"}},  // no line end after the last
      {"R58M\tdevice\r\n", {"device"}},
      {"0123456789ABCDEF\tunauthorized\n", {"unauthorized"}},
      {"0123456789ABCDEF\toffline\nR58M\tauthorizing\n", {"offline", "authorizing"}},
      {"192.168.1.7:5555\tdevice\n", {}},
      {"localhost:x\tdevice\n", {}},
      {"adb-R58M-abc._adb-tls-connect._tcp\tdevice\n", {}},
      {"emulator-x\tdevice\n", {}},
      {"127.0.0.1:99999\tdevice\n", {}},
      {"\tdevice\n", {}},
      {"", {}},
  };
  for (const auto& c : usb) {
    const HostDevices d = ParseHostDevices(c.payload);
    EXPECT_EQ(d.usbStates, c.usb) << c.payload;
    // No payload in this table may yield a port either: "localhost:x" has no number and 99999 lies
    // above 65535, so both lines are dropped whole.
    EXPECT_TRUE(d.loopbackPorts.empty()) << c.payload;
  }
}

// The whole text must be a decimal number from 1 to 65535. Everything else, a null pointer
// included, gives 0, which can stand for "no value" because 0 itself is not accepted as a port.
TEST(AdbServerPort, TheUsersValue) {
  EXPECT_EQ(AdbServerPortValue(nullptr), 0);
  EXPECT_EQ(AdbServerPortValue(L""), 0);
  EXPECT_EQ(AdbServerPortValue(L"5037"), 5037);
  EXPECT_EQ(AdbServerPortValue(L"1"), 1);
  EXPECT_EQ(AdbServerPortValue(L"65535"), 65535);
  EXPECT_EQ(AdbServerPortValue(L"65536"), 0);
  EXPECT_EQ(AdbServerPortValue(L"0"), 0);
  EXPECT_EQ(AdbServerPortValue(L"-5"), 0);
  EXPECT_EQ(AdbServerPortValue(L"50 37"), 0);
  EXPECT_EQ(AdbServerPortValue(L"tcp:5037"), 0);
  EXPECT_EQ(AdbServerPortValue(L"5037a"), 0);
  // Far more digits than an int can hold: the value must be refused, not wrapped round into some
  // port in the range.
  EXPECT_EQ(AdbServerPortValue(L"99999999999999999999"), 0);
}

// A new entry in PrivateAdbServerPorts() has to pass all three checks. A server of ours on a port
// from 5555 to 5585 would be tried as an emulator by other adb servers, and one on a port of the
// table by our own connect step.
TEST(AdbServerPort, OurOwnPortsAreNoEmulatorsPorts) {
  const std::vector<int> table = EmulatorPorts();
  for (const int port : PrivateAdbServerPorts()) {
    EXPECT_FALSE(port >= 5555 && port <= 5585) << port;  // every adb server scans these
    EXPECT_EQ(std::count(table.begin(), table.end(), port), 0) << port;
    EXPECT_NE(port, kDefaultAdbServerPort);
  }
}

namespace {

// What answers where; every other port: nothing.
using Answers = std::map<int, ServerAnswer>;
// The version has a meaning only with Kind::Adb; the other two kinds carry 0.
const ServerAnswer kNothing{ServerAnswer::Kind::Nothing, 0};
// This is "ours" only because the tests give 40 as the version of our adb. kOther differs from it
// by nothing but the number.
const ServerAnswer kOurs{ServerAnswer::Kind::Adb, 40};
const ServerAnswer kOther{ServerAnswer::Kind::Adb, 41};
const ServerAnswer kNotAdb{ServerAnswer::Kind::NotAdb, 0};

}  // namespace

// With nothing or our own version on the user's port, that port is kept. Otherwise our ports are
// tried in order, and the first that is empty or already holds a server of our version is taken.
TEST(AdbServerPort, ChoiceByWhatAnswersWhere) {
  const int user = 5037;
  const int first = PrivateAdbServerPorts()[0], second = PrivateAdbServerPorts()[1];
  const int last = PrivateAdbServerPorts().back();
  const struct {
    const char* what;
    Answers answers;
    int port;
    bool own;
    // Tells what was found on the user's port, not where we went: it is true only for an adb
    // server of another version there, and stays true when no port of ours is left and the choice
    // falls back to the user's.
    bool foreign;
    // Our version has to be known once anything answers on the user's port, even something that is
    // not adb. With nothing there the question is never put.
    bool versionAsked;
  } cases[] = {
      {"nothing anywhere", {}, user, false, false, false},
      {"our version on the user's port", {{user, kOurs}}, user, false, false, true},
      {"another version: our first port", {{user, kOther}}, first, true, true, true},
      {"not adb: our first port", {{user, kNotAdb}}, first, true, false, true},
      {"our server already there: shared", {{user, kOther}, {first, kOurs}}, first, true, true, true},
      {"first held by yet another version", {{user, kOther}, {first, kOther}}, second, true, true, true},
      {"first not adb", {{user, kNotAdb}, {first, kNotAdb}, {second, kOurs}}, second, true, false, true},
      {"every own port held: as adb would",
       [&] {
         // Nothing is left to take: the user's port answers with version 41 and each of ours with
         // something that is not adb. The choice returns to the user's port with ownPort false.
         Answers a{{user, kOther}};
         for (int p : PrivateAdbServerPorts()) a[p] = kNotAdb;
         return a;
       }(),
       user, false, true, true},
      {"only the last free",
       [&] {
         Answers a{{user, kOther}};
         // The search has to pass over every port of ours but the last before it finds an empty
         // one, so it must not give up early.
         for (int p : PrivateAdbServerPorts()) a[p] = p == last ? kNothing : kOther;
         return a;
       }(),
       last, true, true, true},
  };
  for (const auto& c : cases) {
    int versionRuns = 0;
    std::vector<int> asked;
    const auto answerOf = [&c](int port) {
      const auto it = c.answers.find(port);
      return it == c.answers.end() ? kNothing : it->second;
    };
    // The answer of the user's port is handed in ready-made, which is why that port must not turn
    // up in asked. The null third callback leaves out the bind check, so an empty port is taken as
    // it is.
    const ServerChoice choice = ChooseAdbServerPort(user, answerOf(user),
                                                    {[&](int port) {
                                                       asked.push_back(port);
                                                       return answerOf(port);
                                                     },
                                                     [&] {
                                                       ++versionRuns;
                                                       return 40;
                                                     },
                                                     nullptr});
    EXPECT_EQ(choice.port, c.port) << c.what;
    EXPECT_EQ(choice.ownPort, c.own) << c.what;
    EXPECT_EQ(choice.foreignAdb, c.foreign) << c.what;
    EXPECT_EQ(versionRuns, c.versionAsked ? 1 : 0) << c.what;
    // Our ports are asked in order and none twice; nothing after the one taken.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), user), 0) << c.what;
    if (c.own) {
      // back() on an empty vector is undefined, so the test of this case has to stop here if no
      // port was asked.
      ASSERT_FALSE(asked.empty()) << c.what;
      EXPECT_EQ(asked.back(), c.port) << c.what;
    }
  }
}

TEST(AdbServerPort, OnlyACandidateThatCanBeBoundIsTaken) {
  const auto& ours = PrivateAdbServerPorts();
  const struct {
    const char* what;
    // Two ways to lose a candidate: the bind callback refuses those in unbindable, while those in
    // skipped are passed to the function and ruled out beforehand. In the case "both", ours[0] is
    // skipped and ours[1] refused, which leaves ours[2].
    std::vector<int> unbindable, skipped;
    int port;
  } cases[] = {
      {"the first binds", {}, {}, ours[0]},
      {"the first is reserved or bound elsewhere", {ours[0]}, {}, ours[1]},
      {"our server did not start on the first", {}, {ours[0]}, ours[1]},
      {"both", {ours[1]}, {ours[0]}, ours[2]},
      {"none binds: as adb would", ours, {}, 5037},
  };
  for (const auto& c : cases) {
    std::vector<int> bindTried;
    const ServerChoice choice =
        ChooseAdbServerPort(5037, kOther,
                            {[](int) { return kNothing; }, [] { return 40; },
                             [&](int port) {
                               bindTried.push_back(port);
                               return std::count(c.unbindable.begin(), c.unbindable.end(), port) == 0;
                             }},
                            c.skipped);
    EXPECT_EQ(choice.port, c.port) << c.what;
    // A skipped port must not even be tried for a bind. It might well succeed, and the port on
    // which our server did not start would be chosen again.
    for (const int skipped : c.skipped) EXPECT_EQ(std::count(bindTried.begin(), bindTried.end(), skipped), 0);
  }
  // A server of our version already there needs no bind: it is shared.
  const ServerChoice shared =
      ChooseAdbServerPort(5037, kOther, {[](int) { return kOurs; }, [] { return 40; }, [](int) { return false; }});
  // The bind callback refuses everything here, so the first port can only have been taken on the
  // strength of the answer 40. A port in use by a server of our version could not be bound anyway.
  EXPECT_EQ(shared.port, ours[0]);
}

TEST(AdbServerPort, TheUsersOwnPortIsNeverOneOfOurs) {
  // The user's value may happen to be one of our ports. With another version's server on it, the
  // choice has to move on to our second port.
  const int user = PrivateAdbServerPorts()[0];
  const ServerChoice choice = ChooseAdbServerPort(
      user, kOther, {[&](int port) { return port == user ? kOther : kNothing; }, [] { return 40; }, nullptr});
  EXPECT_EQ(choice.port, PrivateAdbServerPorts()[1]);
}

// The version 0 means that our adb's version could not be read. Whether the server on the user's
// port differs from ours is then unknown, so the choice stays there, although all our own ports
// are empty.
TEST(AdbServerPort, UnknownOwnVersionKeepsTheUsersPort) {
  const ServerChoice choice =
      ChooseAdbServerPort(5037, kOther, {[](int) { return kNothing; }, [] { return 0; }, nullptr});
  EXPECT_EQ(choice.port, 5037);
  EXPECT_FALSE(choice.ownPort);
}

TEST(AdbServerPort, AServerThatCouldNotStart) {
  // The error in the middle comes in the language of Windows and cannot serve as the sign. The
  // English line "failed to start daemon" is enough by itself, as the next check shows.
  EXPECT_TRUE(
      AdbServerDidNotStart(L"* daemon not running; starting now at tcp:15037\r\n"
                           L"error: could not install *smartsocket* listener: cannot bind to "
                           L"127.0.0.1:15037: 以一种访问权限不允许的方式做了一个访问套接字的尝试。 (10013)\r\n"
                           L"could not read ok from ADB Server\r\n* failed to start daemon\r\n"
                           L"error: cannot connect to daemon\r\n"));
  EXPECT_TRUE(AdbServerDidNotStart(L"* failed to start daemon\r\n"));
  // A successful start begins with the same "daemon not running" line, so that line must not count
  // as a failure.
  EXPECT_FALSE(
      AdbServerDidNotStart(L"* daemon not running; starting now at tcp:15037\r\n"
                           L"* daemon started successfully\r\nList of devices attached\r\n\r\n"));
  EXPECT_FALSE(AdbServerDidNotStart(L"List of devices attached\r\n\r\n"));
}

namespace {

const ServerAnswer kYetAnother{ServerAnswer::Kind::Adb, 39};  // a third version

}  // namespace

// Whether the last decision stands before a device search, from what the
// user's port answered then and answers now.
TEST(ServerDecisions, TheLastDecisionStandsWhileNothingChanged) {
  // As long as the user's port is shared, an empty port and a server of our version are the same
  // situation, since adb starts its server when it needs one. Once we have moved to a port of our
  // own, only an unchanged answer keeps the decision.
  const int own = PrivateAdbServerPorts()[0];
  const ServerChoice shared{5037, false, false};
  const ServerChoice beside{own, true, true};
  const ServerChoice besideNotAdb{own, true, false};
  const struct {
    const char* what;
    ServerAnswer then;
    ServerChoice choice;
    ServerAnswer now;
    bool stands;
  } cases[] = {
      {"nothing, still nothing", kNothing, shared, kNothing, true},
      {"nothing, then our own server (ours started it)", kNothing, shared, kOurs, true},
      {"our server, gone again (adb starts it again)", kOurs, shared, kNothing, true},
      {"nothing, then the emulator's server", kNothing, shared, kOther, false},
      {"our server, replaced by the emulator's", kOurs, shared, kOther, false},
      {"nothing, then a program that is not adb", kNothing, shared, kNotAdb, false},
      {"the emulator's server, still there", kOther, beside, kOther, true},
      {"the emulator's server, gone", kOther, beside, kNothing, false},
      {"the emulator's server, ours in its place", kOther, beside, kOurs, false},
      {"the emulator's server, another version now", kOther, beside, kYetAnother, false},
      {"not adb, still not adb", kNotAdb, besideNotAdb, kNotAdb, true},
      {"not adb, then adb", kNotAdb, besideNotAdb, kOther, false},
  };
  for (const auto& c : cases) {
    ServerDecisions decisions;
    // A new object has no decision, so no answer can let one stand and the first search has to
    // choose.
    EXPECT_FALSE(decisions.Stands(c.now)) << "nothing decided yet: " << c.what;
    // The version passed here is what later lets Stands() recognise an answer as ours: after
    // kNothing with 40, kOurs still stands.
    decisions.Adopt(c.then, 40, c.choice);
    EXPECT_EQ(decisions.Stands(c.now), c.stands) << c.what;
  }
  // Our own version unknown: only the very same answer stands.
  ServerDecisions unknown;
  // With the version 0 a server that reports 40 cannot be told from a stranger's, so the step from
  // nothing to kOurs calls for a new decision.
  unknown.Adopt(kNothing, 0, shared);
  EXPECT_TRUE(unknown.Stands(kNothing));
  EXPECT_FALSE(unknown.Stands(kOurs));
}

// Which of our private servers are ended, as decisions come and jobs hold
// the port their search used.
TEST(ServerDecisions, APrivateServerIsEndedOnceNothingOfOursUsesIt) {
  // Adopt, ShareUserPort and JobEnds return the private ports whose servers are to be ended now. A
  // port is due when the current decision no longer uses it and no job holds it, whichever of the
  // two comes last.
  const int first = PrivateAdbServerPorts()[0], second = PrivateAdbServerPorts()[1];
  const ServerChoice shared{5037, false, false};
  const ServerChoice onFirst{first, true, true}, onSecond{second, true, true};
  using Ports = std::vector<int>;

  {
    // The user's order: our program first on the shared port, then the
    // emulator's server; a job on our port; the emulator closed again.
    ServerDecisions d;
    EXPECT_EQ(d.Adopt(kNothing, 40, shared), Ports{});
    EXPECT_EQ(d.AtEnd(), Ports{});  // the shared port's server stays as adb leaves it
    // Jobs are counted on the user's port as well, but that port is never handed back for ending,
    // as the JobEnds(5037) below shows.
    d.JobStarts(5037);
    EXPECT_EQ(d.Adopt(kOther, 40, onFirst), Ports{});
    EXPECT_EQ(d.current().port, first);
    d.JobStarts(first);
    EXPECT_EQ(d.JobEnds(5037), Ports{});
    EXPECT_EQ(d.Adopt(kNothing, 40, shared), Ports{}) << "a job still runs there";
    // AtEnd names the private port although a job still holds it, and does not strike it off: the
    // JobEnds that follows returns it once more. Only then is the list empty.
    EXPECT_EQ(d.AtEnd(), Ports{first});
    EXPECT_EQ(d.JobEnds(first), Ports{first}) << "its last job ended";
    EXPECT_EQ(d.AtEnd(), Ports{});
  }
  {
    // Moving from one private port to another ends the first at once.
    ServerDecisions d;
    d.Adopt(kOther, 40, onFirst);
    EXPECT_EQ(d.Adopt(kYetAnother, 40, onSecond), Ports{first});
    EXPECT_EQ(d.AtEnd(), Ports{second});
    // The same decision again ends nothing.
    EXPECT_EQ(d.Adopt(kYetAnother, 40, onSecond), Ports{});
    EXPECT_EQ(d.AtEnd(), Ports{second});
  }
  {
    // The USB fallback ends our private server first, unless a job holds it.
    ServerDecisions d;
    d.Adopt(kOther, 40, onFirst);
    EXPECT_TRUE(d.besideForeignAdb());
    // Nothing holds the first port, so leaving it makes it due at once, and the user's port
    // becomes the current one in the same call.
    EXPECT_EQ(d.ShareUserPort(5037), Ports{first});
    EXPECT_EQ(d.current().port, 5037);
    EXPECT_TRUE(d.sharing());
    EXPECT_FALSE(d.besideForeignAdb());
    // The decision was adopted on kOther, but sharing the port changes what is expected there:
    // from now on our version stands and the other one does not.
    EXPECT_TRUE(d.Stands(kOurs)) << "ours replaced the other server";
    EXPECT_FALSE(d.Stands(kOther)) << "the other program's server came back";
    EXPECT_EQ(d.AtEnd(), Ports{});

    ServerDecisions held;
    held.Adopt(kOther, 40, onFirst);
    held.JobStarts(first);
    // A job holds the port, so its server is not due yet. It is returned by JobEnds below.
    EXPECT_EQ(held.ShareUserPort(5037), Ports{});
    EXPECT_EQ(held.AtEnd(), Ports{first});
    EXPECT_EQ(held.JobEnds(first), Ports{first});
  }
  {
    // Two jobs on one port: the port goes with the second, and only once a
    // decision has left it.
    ServerDecisions d;
    d.Adopt(kOther, 40, onFirst);
    d.JobStarts(first);
    // Starts are counted, not just noted: two of them need two ends before the port is free of
    // jobs.
    d.JobStarts(first);
    EXPECT_EQ(d.JobEnds(first), Ports{});
    EXPECT_EQ(d.JobEnds(first), Ports{}) << "the decision still uses it";
    // No job is left by now, so the decision was the last user, and leaving the port makes it due.
    EXPECT_EQ(d.Adopt(kNothing, 40, shared), Ports{first});
  }
}

TEST(AdbServerPort, ForeignDevicesTheConnectStepDoesNotTryItself) {
  const std::vector<int> table = EmulatorPorts();
  // Ports in the table drop out, since the connect step tries those anyway. The rest keep their
  // order, and 40123, listed twice, comes once.
  EXPECT_EQ(ForeignDevicePortsToConnect({5555, 62001, 5557, 40123, 16384, 40123, 7000}, table),
            (std::vector<int>{40123, 7000}));
  EXPECT_TRUE(ForeignDevicePortsToConnect({}, table).empty());

  // A long list costs at most kMostLearntEmulators connects: the first ones, each once.
  std::vector<int> many = {5555, 62001};
  // Adds 40 ports that should all qualify, more than the limit lets through.
  for (int port = 40000; port < 40040; ++port) many.push_back(port);
  // Puts a second 40000 right behind the first. If the repeat used up one of the places, the last
  // port learnt would be one lower than the check below expects.
  many.insert(many.begin() + 3, 40000);
  const std::vector<int> learnt = ForeignDevicePortsToConnect(many, table);
  ASSERT_EQ(learnt.size(), kMostLearntEmulators);
  EXPECT_EQ(learnt.front(), 40000);
  EXPECT_EQ(learnt.back(), 40000 + static_cast<int>(kMostLearntEmulators) - 1);
}

namespace {

// Builds the form in which Windows keeps an environment: every entry ends in a null character and
// one more ends the block. The nulls are part of the string, so comparing two blocks covers them
// too.
std::wstring Block(const std::vector<std::wstring>& entries) {
  std::wstring block;
  for (const auto& e : entries) block += e + L'\0';
  return block + L'\0';
}

}  // namespace

// The entries are kept sorted by name regardless of case, with the "=C:" drive entries first:
// ANDROID goes behind ALLUSERSPROFILE because N follows L, and before Path. An entry of the same
// name in another case is replaced, not doubled, whatever value it had.
TEST(AdbServerPort, EnvironmentWithThePort) {
  const std::wstring name = L"ANDROID_ADB_SERVER_PORT";
  const struct {
    std::vector<std::wstring> before, after;
  } cases[] = {
      {{L"=C:=C:\\pkg", L"ALLUSERSPROFILE=C:\\ProgramData", L"Path=C:\\Windows", L"TEMP=C:\\t"},
       {L"=C:=C:\\pkg", L"ALLUSERSPROFILE=C:\\ProgramData", name + L"=15037", L"Path=C:\\Windows", L"TEMP=C:\\t"}},
      {{L"A=1", L"android_adb_server_port=abc", L"B=2"}, {L"A=1", name + L"=15037", L"B=2"}},
      {{L"=C:=C:\\pkg", L"=D:=D:\\"}, {L"=C:=C:\\pkg", L"=D:=D:\\", name + L"=15037"}},
      {{L"ZZ=1"}, {name + L"=15037", L"ZZ=1"}},
      {{}, {name + L"=15037"}},
      // A name that merely begins like it stays.
      {{name + L"X=1"}, {name + L"=15037", name + L"X=1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EnvironmentWith(Block(c.before), name, L"15037"), Block(c.after));
  }
}
