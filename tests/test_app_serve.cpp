// drafting-options serve: the server running in-process on a free port, spoken to over HTTP
// as the page's script does; the command line's binary for changes made elsewhere and for
// the command's own life (its address, SIGTERM).
#include "SettingsFileSupport.h"
#include "ZEPAppControls.h"
#include "ZEPAppServe.h"

#include "LoopbackHttp.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <thread>

#include <dirent.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace zepapp;
namespace fs = std::filesystem;

namespace {

const char* const kSnapLocked = R"({"format": 1, "settings": {"DrwSketcherSpecific": {
  "Drw_settings_GridSnapPt": {"int": 1, "locked": true, "by": "cad-admin"}}}, "preferences": {}})";

class ServeTest : public SettingsFolderTest {
protected:
  void SetUp() override {
    SettingsFolderTest::SetUp();
    _pServer = std::make_unique<ZEPAppServer>(ZEPAppSettingsPaths{_user.string(), _admin.string()});
    std::string error;
    ASSERT_TRUE(_pServer->Start(0, error)) << error;
  }
  void TearDown() override {
    _pServer.reset(); // stopped before the host is reset under it
    SettingsFolderTest::TearDown();
  }

  using Headers = std::vector<std::pair<std::string, std::string>>;
  Headers WithToken(Headers iHeaders = {}) const {
    iHeaders.emplace_back("X-Token", _pServer->Token());
    return iHeaders;
  }
  // One request on a connection of its own (the token only when iHeaders carry it).
  LoopbackAnswer Send(const std::string& iMethod, const std::string& iTarget, const Headers& iHeaders = {},
                      const std::string& iBody = "") const {
    return LoopbackExchange(_pServer->Port(), LoopbackRequest(_pServer->Port(), iMethod, iTarget, iHeaders, iBody));
  }
  // The answer of a POST, its body parsed; fails the test when the status is not iStatus.
  nlohmann::json Post(const std::string& iPath, const std::string& iBody, int iStatus = 200) const {
    const LoopbackAnswer r = Send("POST", iPath, WithToken({{"Content-Type", "application/json"}}), iBody);
    EXPECT_EQ(r.status, iStatus) << r.body;
    return nlohmann::json::parse(r.body, nullptr, false);
  }
  nlohmann::json Change(const std::string& iPage, const std::string& iControl, const std::string& iValue,
                        const nlohmann::json& iRanges = nlohmann::json::object()) const {
    return Post("/api/change",
                nlohmann::json{{"page", iPage}, {"control", iControl}, {"value", iValue}, {"ranges", iRanges}}.dump());
  }
  nlohmann::json State(const nlohmann::json& iRanges = nlohmann::json::object()) const {
    return Post("/api/state", nlohmann::json{{"ranges", iRanges}}.dump());
  }
  static nlohmann::json Control(const nlohmann::json& iState, const std::string& iPage, const std::string& iName) {
    for (const auto& page : iState.at("pages"))
      if (page.at("page") == iPage)
        for (const auto& c : page.at("controls"))
          if (c.at("control") == iName) return c;
    ADD_FAILURE() << iPage << "." << iName << " is not in the state";
    return nlohmann::json::object();
  }
  static nlohmann::json Page(const nlohmann::json& iState, const std::string& iPage) {
    for (const auto& page : iState.at("pages"))
      if (page.at("page") == iPage) return page;
    return nlohmann::json::object();
  }
  nlohmann::json Stored(const std::string& iRepository, const std::string& iAttribute) const {
    const nlohmann::json file = nlohmann::json::parse(ReadBytes(_user));
    const nlohmann::json& entry = file.at("settings").at(iRepository).at(iAttribute);
    return entry.contains("int") ? entry["int"] : entry.at("double");
  }

  std::unique_ptr<ZEPAppServer> _pServer;
};

TEST_F(ServeTest, EveryRequestNeedsTheTokenAndTheLoopbackHost) {
  EXPECT_EQ(Send("GET", "/").status, 403);
  EXPECT_EQ(Send("POST", "/api/change", {}, R"({"page":"grid","control":"checkSnap","value":"off"})").status, 403);
  // A page of another site that resolves its name to this machine: refused whatever it carries.
  for (const char* host : {"evil.example", "localhost", "127.0.0.1:1", ""})
    EXPECT_EQ(Send("GET", "/api/stamp", WithToken({{"Host", host}})).status, 403) << host;
  EXPECT_FALSE(fs::exists(_user)); // nothing was changed by the refused requests

  const LoopbackAnswer page = Send("GET", "/?token=" + _pServer->Token());
  ASSERT_EQ(page.status, 200);
  // The dialog render draws, its controls marked for the script, which the policy alone runs.
  EXPECT_TRUE(Has(page.body, "id=\"page-grid\""));
  EXPECT_TRUE(Has(page.body, "data-control=\"checkAllowDistortions\""));
  const std::string policy = page.Header("Content-Security-Policy");
  const std::size_t nonce = policy.find("'nonce-");
  ASSERT_NE(nonce, std::string::npos) << policy;
  EXPECT_TRUE(Has(page.body, "<script nonce=\"" + policy.substr(nonce + 7, 32) + "\">"));
  EXPECT_EQ(Send("GET", "/", {{"Host", "127.0.0.1"}, {"X-Token", _pServer->Token()}}).status, 200); // without the port
  // Every answer, refusals too, is kept out of caches, frames and other sites' referrers.
  for (const LoopbackAnswer& a : {page, Send("GET", "/")}) {
    EXPECT_EQ(a.Header("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(a.Header("Cache-Control"), "no-store");
    EXPECT_EQ(a.Header("Referrer-Policy"), "no-referrer");
    EXPECT_EQ(a.Header("X-Frame-Options"), "DENY");
  }
  // Only its own page and API: nothing else, and no way to the file system.
  EXPECT_EQ(Send("GET", "/../../etc/passwd", WithToken()).status, 404);
  EXPECT_EQ(Send("GET", "/" + _user.filename().string(), WithToken()).status, 404);
  EXPECT_EQ(Send("DELETE", "/api/stamp", WithToken()).status, 405);
  const LoopbackAnswer stamp = Send("GET", "/api/stamp", WithToken({{"Accept-Encoding", "gzip, deflate, br"}}));
  EXPECT_EQ(stamp.status, 200);
  EXPECT_EQ(stamp.Header("Content-Encoding"), ""); // compressing costs more than it saves here
  EXPECT_TRUE(nlohmann::json::parse(stamp.body).contains("stamp"));
}

TEST_F(ServeTest, ChangeIsSavedAndTheWholeStateFollows) {
  const nlohmann::json before = State();
  EXPECT_FALSE(Control(before, "grid", "editorGridSpacingV")["enabled"]);
  EXPECT_TRUE(Has(Control(before, "grid", "editorGridSpacingV")["whyNot"].get<std::string>(), "checkAllowDistortions"));

  const nlohmann::json answer = Change("grid", "checkAllowDistortions", "on");
  EXPECT_TRUE(answer["ok"]) << answer["message"];
  EXPECT_EQ(Stored("DrwSketcherSpecific", "Drw_settings_AllowDistortions"), nlohmann::json({1, 0, 0, 0, 0}));
  const nlohmann::json& state = answer["state"];
  EXPECT_EQ(Control(state, "grid", "checkAllowDistortions")["shown"], "on");
  // The dependent controls are enabled at once, on the page and where another page shows them.
  for (const char* page : {"grid", "geometry"}) {
    EXPECT_TRUE(Control(state, page, "editorGridSpacingV")["enabled"]) << page;
    EXPECT_EQ(Control(state, page, "editorGridSpacingV")["whyNot"], "") << page;
  }
  EXPECT_TRUE(Has(Page(state, "grid")["html"].get<std::string>(), "class=\"check on\" data-name=\"checkAllowDistortions_dialog\""));

  // The scale range combo switches the range shown; a change then goes to that range.
  const nlohmann::json ranged = Change("grid", "cmbGridRange", "2");
  EXPECT_EQ(Page(ranged["state"], "grid")["range"], 2);
  EXPECT_EQ(Page(ranged["state"], "geometry")["range"], 1); // its own range combo
  EXPECT_TRUE(Change("grid", "editorGridSpacing", "25mm", {{"grid", 2}})["ok"]);
  EXPECT_EQ(Control(State({{"grid", 2}}), "grid", "editorGridSpacing")["shown"], "25 mm");
  EXPECT_EQ(Control(State({{"grid", 1}}), "grid", "editorGridSpacing")["shown"], "100 mm");
}

TEST_F(ServeTest, LockedControlIsRefusedWithWhoAndWhere) {
  WriteBytes(_admin, kSnapLocked);
  const nlohmann::json shown = Control(State(), "grid", "checkSnap");
  EXPECT_TRUE(shown["locked"]);
  EXPECT_FALSE(shown["enabled"]);

  const nlohmann::json answer = Change("grid", "checkSnap", "off");
  EXPECT_FALSE(answer["ok"]);
  EXPECT_EQ(answer["code"], kExitRefused);
  const std::string message = answer["message"];
  EXPECT_TRUE(Has(message, "cad-admin"));
  EXPECT_TRUE(Has(message, _admin.string()));
  EXPECT_EQ(Control(answer["state"], "grid", "checkSnap")["shown"], "on"); // back to the stored value
  EXPECT_FALSE(fs::exists(_user));

  // A faulty administrator's file stops every change, as it stops every command that writes.
  WriteBytes(_admin, "{\"format\": 1, \"settings\": ");
  const nlohmann::json faulty = Change("grid", "checkGrid", "off");
  EXPECT_EQ(faulty["code"], kExitFile);
  EXPECT_TRUE(Has(faulty["message"].get<std::string>(), _admin.string() + ":"));
  EXPECT_EQ(faulty["state"]["errors"].size(), 1u);
  EXPECT_FALSE(fs::exists(_user));
}

TEST_F(ServeTest, SubDialogControlsAreSetAsOnTheirPage) {
  const nlohmann::json answer = Change("geometry", "checkCstVisuSym", "off");
  EXPECT_TRUE(answer["ok"]) << answer["message"];
  EXPECT_EQ(Stored("DraftingOptions", "DrwGeoCstVisuSym"), 0);
  EXPECT_TRUE(Control(answer["state"], "geometry", "checkCstVisuSym")["inDialog"]);
  EXPECT_TRUE(Has(Page(answer["state"], "geometry")["html"].get<std::string>(), "id=\"dlg-geometry-"));

  // Without direct manipulation its dialog cannot be opened: its controls are refused with why.
  EXPECT_TRUE(Change("geometry", "checkGeomDrag", "off")["ok"]);
  const nlohmann::json refused = Change("geometry", "dragOptionPushButton", "open");
  EXPECT_EQ(refused["code"], kExitRefused);
  EXPECT_TRUE(Has(refused["message"].get<std::string>(), "checkGeomDrag"));
  // A dialog of the newer framework: opened, said, and closed again with its session.
  for (const char* button : {"pushLegendTableLayout", "pushTableSortCustomLists"}) {
    const nlohmann::json opened = Change("annotation", button, "open");
    EXPECT_TRUE(Has(opened["message"].get<std::string>(), "the dialog opened"));
  }
  EXPECT_TRUE(ZEPVidFraWindow::Windows().empty()); // the server is idle between requests
}

// The PLM buttons offer what they take: the add button the repository's standards, the remove
// button the listed ones; a pick sends the standard's key.
TEST_F(ServeTest, PLMButtonsOfferTheirStandardsAndAPickSendsItsKey) {
  const nlohmann::json add = Control(State(), "main", "pusStandardPLMAdd");
  ASSERT_EQ(add["values"].size(), add["choices"].size());
  ASSERT_GE(add["values"].size(), 3u);
  EXPECT_TRUE(Control(State(), "main", "pusStandardPLMRemove")["values"].is_null()); // nothing listed yet
  const std::string key = add["values"][2]; // the second of two standards of the same name
  const nlohmann::json answer = Change("main", "pusStandardPLMAdd", key);
  ASSERT_TRUE(answer["ok"]) << answer["message"];
  EXPECT_EQ(Control(answer["state"], "main", "pusStandardPLMRemove")["values"], nlohmann::json::array({key}));
  const std::string choice = add["choices"][2];
  EXPECT_TRUE(Has(choice, key));
  EXPECT_EQ(Control(answer["state"], "main", "cmbStandardName")["shown"], choice.substr(0, choice.find("  (key")));
}

TEST_F(ServeTest, TwoClientsChangingAtOnceLoseNothing) {
  auto changes = [this](const char* iPage, const char* iControl, int iFrom) {
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(Change(iPage, iControl, std::to_string(iFrom + i))["ok"]);
  };
  std::thread first(changes, "grid", "editorGridGraduation", 11);
  std::thread second(changes, "manipulators", "editorManipTransparency", 21);
  first.join();
  second.join();
  EXPECT_EQ(Stored("DrwSketcherSpecific", "Drw_settings_GridSecondaryStep")[0], 14);
  const nlohmann::json state = State();
  EXPECT_EQ(Control(state, "grid", "editorGridGraduation")["shown"], "14");
  EXPECT_EQ(Control(state, "manipulators", "editorManipTransparency")["shown"].get<std::string>().rfind("24", 0), 0u);
}

TEST_F(ServeTest, ChangesMadeElsewhereMoveTheStampAndShow) {
  auto stamp = [this] { return nlohmann::json::parse(Send("GET", "/api/stamp", WithToken()).body)["stamp"]; };
  const nlohmann::json first = stamp();
  ASSERT_EQ(RunBinary("set grid checkSnap off").code, 0);
  const nlohmann::json second = stamp();
  EXPECT_NE(second, first);
  EXPECT_EQ(Control(State(), "grid", "checkSnap")["shown"], "off");
  ASSERT_EQ(RunBinary("lock grid checkGrid").code, 0); // the administrator's new lock
  EXPECT_NE(stamp(), second);
  EXPECT_TRUE(Control(State(), "grid", "checkGrid")["locked"]);
}

TEST_F(ServeTest, MalformedAndOversizedBodiesAreRefused) {
  auto error = [](const nlohmann::json& j) { return j.value("error", std::string()); };
  EXPECT_TRUE(Has(error(Post("/api/change", "{\"page\": ", 400)), "not valid JSON"));
  EXPECT_TRUE(Has(error(Post("/api/change", "[1, 2]", 400)), "JSON object"));
  EXPECT_TRUE(Has(error(Post("/api/change", R"({"page":"grid","control":"checkSnap"})", 400)), "\"value\" is missing"));
  EXPECT_TRUE(Has(error(Post("/api/change", R"({"page":"grid","control":"checkSnap","value":{}})", 400)), "\"value\""));
  EXPECT_TRUE(Has(error(Post("/api/change", R"({"page":"gird","control":"checkSnap","value":"on"})", 400)), "grid"));
  EXPECT_TRUE(Has(error(Post("/api/state", R"({"ranges":{"grid":7}})", 400)), "1 to 5"));
  EXPECT_TRUE(Has(error(Post("/api/change", std::string(kServeMaxBody + 1, ' '), 413)), "KiB"));
  // Deep nesting within the bound: answered, and the server goes on.
  const std::string deep = std::string(30000, '[') + std::string(30000, ']');
  Post("/api/change", deep, 400);
  EXPECT_FALSE(fs::exists(_user));
  EXPECT_EQ(Change("grid", "checkSnap", "off")["ok"], true);
}

// Anything but the token itself is refused, wherever it is given.
TEST_F(ServeTest, OnlyTheWholeTokenIsTaken) {
  const std::string token = _pServer->Token();
  std::string changed = token;
  changed.back() = changed.back() == '0' ? '1' : '0';
  const std::pair<const char*, std::string> nearMisses[] = {
      {"truncated", token.substr(0, token.size() - 1)}, {"one character", token.substr(0, 1)},
      {"one character changed", changed},                {"extra characters", token + "0"},
      {"empty", ""}};
  for (const auto& [what, given] : nearMisses) {
    EXPECT_EQ(Send("GET", "/?token=" + given).status, 403) << what << " (parameter)";
    EXPECT_EQ(Send("GET", "/api/stamp", {{"X-Token", given}}).status, 403) << what << " (header)";
  }
  EXPECT_EQ(Send("GET", "/api/stamp?token=" + token).status, 200);
  EXPECT_EQ(Send("GET", "/api/stamp", {{"X-Token", token}}).status, 200);
}

// A page of another site may post a form (text/plain) to the loopback, the token too if it
// learnt it: the browser says where it comes from, and only the dialog's own page is obeyed.
TEST_F(ServeTest, RequestsFromOtherPagesAreRefused) {
  const std::string own = "http://127.0.0.1:" + std::to_string(_pServer->Port());
  const std::string change = R"({"page":"grid","control":"checkSnap","value":"off"})";
  for (const std::string& origin : {std::string("http://evil.example"), std::string("null"),
                                    "http://127.0.0.1:" + std::to_string(_pServer->Port() + 1), std::string("http://localhost")}) {
    const LoopbackAnswer a = Send("POST", "/api/change?token=" + _pServer->Token(),
                                  {{"Origin", origin}, {"Content-Type", "text/plain"}}, change);
    EXPECT_EQ(a.status, 403) << origin;
  }
  EXPECT_FALSE(fs::exists(_user));
  EXPECT_EQ(Send("POST", "/api/change", WithToken({{"Origin", own}}), change).status, 200);
  EXPECT_EQ(Send("POST", "/api/change", WithToken(), change).status, 200); // a command-line client sends none
}

// Requests that two readers could read differently are refused, and nothing of them is done.
TEST_F(ServeTest, AmbiguousRequestsAreRefused) {
  const int port = _pServer->Port();
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
  const std::string token = "X-Token: " + _pServer->Token() + "\r\n";
  const std::string body = R"({"page":"grid","control":"checkSnap","value":"off"})";
  const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
  const std::string chunked = "Transfer-Encoding: chunked\r\n";
  const std::string chunks = "10\r\n" + body.substr(0, 16) + "\r\n" + [&] {
    char size[16];
    std::snprintf(size, sizeof size, "%zx", body.size() - 16);
    return std::string(size);
  }() + "\r\n" + body.substr(16) + "\r\n0\r\n\r\n";
  const std::string start = "POST /api/change HTTP/1.1\r\n";
  const std::pair<const char*, std::string> ambiguous[] = {
      {"two hosts", start + host + "Host: evil.example\r\n" + token + length + "\r\n" + body},
      {"two hosts, the loopback second", start + "Host: evil.example\r\n" + host + token + length + "\r\n" + body},
      {"two lengths", start + host + token + length + "Content-Length: 5\r\n\r\n" + body},
      {"the same length twice", start + host + token + length + length + "\r\n" + body},
      {"length and chunked", start + host + token + length + chunked + "\r\n" + chunks},
      {"chunked and length", start + host + token + chunked + length + "\r\n" + chunks},
      {"another coding", start + host + token + "Transfer-Encoding: gzip\r\n" + length + "\r\n" + body},
      {"two tokens", start + host + token + "X-Token: x\r\n" + length + "\r\n" + body},
      {"two origins", start + host + token + "Origin: http://evil.example\r\nOrigin: http://127.0.0.1:" +
                          std::to_string(port) + "\r\n" + length + "\r\n" + body},
  };
  for (const auto& [what, request] : ambiguous) EXPECT_EQ(LoopbackExchange(port, request).status, 400) << what;
  EXPECT_FALSE(fs::exists(_user));
  // A chunked body within the bound is taken.
  const LoopbackAnswer taken = LoopbackExchange(port, start + host + token + chunked + "Connection: close\r\n\r\n" + chunks);
  EXPECT_EQ(taken.status, 200) << taken.body;
  EXPECT_EQ(Stored("DrwSketcherSpecific", "Drw_settings_GridSnapPt"), 0);
}

// A body over the bound is refused as soon as it passes it, however it is framed.
TEST_F(ServeTest, BodiesOverTheBoundAreRefusedUnread) {
  const int port = _pServer->Port();
  const std::string head = "POST /api/change HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                           "\r\nX-Token: " + _pServer->Token() + "\r\n";
  // Announced: refused before a byte of it is sent.
  const LoopbackAnswer announced =
      LoopbackExchange(port, head + "Content-Length: " + std::to_string(300u << 20) + "\r\n\r\n");
  EXPECT_EQ(announced.status, 413);
  EXPECT_TRUE(Has(announced.body, "KiB"));
  // Chunked: the client sends 300 MiB as long as the server takes them, and stops at its answer.
  for (const std::size_t total : {std::size_t(1) << 20, std::size_t(300) << 20}) {
    LoopbackConnection c(port);
    ASSERT_TRUE(c.Send(head + "Transfer-Encoding: chunked\r\n\r\n"));
    const std::string chunk = "4000\r\n" + std::string(0x4000, ' ') + "\r\n";
    std::size_t sent = 0;
    while (sent < total && !c.Readable(0) && c.Send(chunk)) sent += 0x4000;
    if (total > (std::size_t(64) << 20)) {
      EXPECT_LT(sent, std::size_t(64) << 20) << "the server read on";
    }
    const LoopbackAnswer a = c.Read();
    EXPECT_EQ(a.status, 413) << total;
  }
  EXPECT_FALSE(fs::exists(_user));
  EXPECT_EQ(Change("grid", "checkSnap", "off")["ok"], true); // and the server goes on
}

// Connections that never finish their request, or wait between requests, cost the others
// nothing and are let go after the server's deadlines.
TEST_F(ServeTest, SlowAndIdleClientsDelayNobody) {
  ZEPAppServeTimes times;
  times.idle = std::chrono::milliseconds(2000);
  times.request = std::chrono::milliseconds(3000);
  ZEPAppServer server(ZEPAppSettingsPaths{_user.string(), _admin.string()}, "", times);
  std::string error;
  ASSERT_TRUE(server.Start(0, error)) << error;
  const int port = server.Port();
  // 16 sending a header line now and then, 64 silent, 176 stopped within their request line.
  std::vector<LoopbackConnection> slow;
  for (int i = 0; i < 256; ++i) {
    slow.emplace_back(port, 5);
    ASSERT_TRUE(slow.back().Open());
    if (i < 16) slow.back().Send("GET /api/stamp HTTP/1.1\r\nX-Line: 0\r\n");
    else if (i >= 80) slow.back().Send("GET /api/st");
  }
  LoopbackConnection kept(port);
  ASSERT_TRUE(kept.Send(LoopbackRequest(port, "GET", "/api/stamp", {{"X-Token", server.Token()}}, "", true)));
  const LoopbackAnswer stamp = kept.Read();
  EXPECT_EQ(stamp.status, 200);
  EXPECT_TRUE(Has(stamp.body, "\"stamp\""));
  const LoopbackAnswer change = LoopbackExchange(
      port, LoopbackRequest(port, "POST", "/api/change", {{"X-Token", server.Token()}},
                            R"({"page":"grid","control":"checkSnap","value":"off"})"));
  EXPECT_EQ(change.status, 200);
  for (LoopbackConnection& c : slow) EXPECT_FALSE(c.ClosedByPeer()); // all still held while those were answered
  // The trickling ones keep sending, yet are let go once their header's time is up.
  for (int round = 0; round < 60; ++round) {
    bool open = false;
    for (int i = 0; i < 16; ++i) open = (!slow[i].ClosedByPeer() && slow[i].Send("X-Line: 1\r\n")) || open;
    if (!open) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  for (LoopbackConnection& c : slow) EXPECT_TRUE(c.WaitClosedByPeer());
  EXPECT_TRUE(kept.WaitClosedByPeer()); // an idle kept-alive connection too
}

std::size_t ThreadCount() {
  std::size_t n = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* e = readdir(tasks)) n += e->d_name[0] != '.';
    closedir(tasks);
  }
  return n;
}

// Stopping ends every thread of the server and every connection, even one that is mid-request.
TEST_F(ServeTest, StopEndsEveryThreadAndConnection) {
  const std::size_t before = ThreadCount();
  auto server = std::make_unique<ZEPAppServer>(ZEPAppSettingsPaths{_user.string(), _admin.string()});
  std::string error;
  ASSERT_TRUE(server->Start(0, error)) << error;
  const int port = server->Port();
  EXPECT_GT(ThreadCount(), before);
  LoopbackConnection kept(port), halfway(port);
  ASSERT_TRUE(kept.Send(LoopbackRequest(port, "POST", "/api/change", {{"X-Token", server->Token()}},
                                        R"({"page":"grid","control":"checkSnap","value":"off"})", true)));
  EXPECT_EQ(kept.Read().status, 200);
  ASSERT_TRUE(halfway.Send("GET /api/stamp HTTP/1.1\r\n"));
  server->Stop();
  EXPECT_FALSE(server->Running());
  EXPECT_EQ(ThreadCount(), before);
  EXPECT_TRUE(kept.WaitClosedByPeer());
  EXPECT_TRUE(halfway.WaitClosedByPeer());
  EXPECT_FALSE(LoopbackConnection(port).Open());
  EXPECT_EQ(Stored("DrwSketcherSpecific", "Drw_settings_GridSnapPt"), 0);
}

// The command: prints its address, serves, and ends with 0 on SIGTERM.
TEST_F(SettingsFolderTest, ServeCommandPrintsItsAddressAndStopsOnSigterm) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execl(ZEP_APP_BINARY, ZEP_APP_BINARY, "serve", "--no-open", "--settings", _user.c_str(), "--admin",
          _admin.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  // A failed assertion must not leave the server running.
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  } reaper{pid};
  // What the server printed, read until iUntil shows or the output ends.
  std::string printed;
  auto readUntil = [&](const char* iUntil) {
    char buffer[256];
    for (ssize_t n = 1; n > 0 && printed.find(iUntil) == std::string::npos;)
      if ((n = read(out[0], buffer, sizeof buffer)) > 0) printed.append(buffer, static_cast<std::size_t>(n));
  };
  readUntil("Ctrl+C");
  const std::size_t at = printed.find("http://127.0.0.1:");
  ASSERT_NE(at, std::string::npos) << printed;
  const int port = std::atoi(printed.c_str() + at + 17);
  const std::string token = printed.substr(printed.find("token=", at) + 6, 32);
  const LoopbackAnswer r = LoopbackExchange(port, LoopbackRequest(port, "POST", "/api/change", {{"X-Token", token}},
                                                                  R"({"page":"grid","control":"checkSnap","value":"off"})"));
  EXPECT_EQ(r.status, 200);
  // Its port is its own: a second server cannot take it over, nor share it.
  const std::string files = " --settings " + ShellQuote(_user.string()) + " --admin " + ShellQuote(_admin.string());
  const std::string serve = "timeout 5 " + ShellQuote(ZEP_APP_BINARY) + " serve --no-open --port " +
                            std::to_string(port);
  EXPECT_EQ(RunShell(serve + files, _dir).code, 1);
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  reaper.pid = 0;
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  readUntil("Stopped.");
  close(out[0]);
  EXPECT_TRUE(Has(printed, "Stopped."));
  EXPECT_EQ(nlohmann::json::parse(ReadBytes(_user))["settings"]["DrwSketcherSpecific"]["Drw_settings_GridSnapPt"]["int"], 0);
}

} // namespace
