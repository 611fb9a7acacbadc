// The live link's messages and its socket calls, without the app.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "storage/ini_file.h"
#include "session/live_link.h"
#include "session/live_socket.h"
#include "storage/temp_folder.h"
#include "support/live_test_server.h"
#include "support/other_user.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;
using live::CFrameReader;
using live::Reply;
using live::Request;

// Sets every field of the request to a value other than its default, so a round trip shows each
// field is encoded. Its four keys are what the server thread below counts into "4 keys", and key
// 38 passing here while 0x27 (39) is refused below marks the top of the key range.
Request FullRequest() {
    Request r;
    r.keys = {0, 1, 38, 20};
    r.stateFile = "/home/ann/a.state";
    r.programFile = "/home/ann/sum.txt";
    r.exportState = "/tmp/out.state";
    r.saveProgram = "/tmp/p.vxl";
    r.json = true;
    r.settle = true;
    r.maxRunMs = 1500;
    r.waitMs = 250;
    r.umask = 077;
    return r;
}

// Both the empty request and the full one must decode to an equal request, so a default value and
// a set value are each carried.
TEST(LiveLink, RequestsAndRepliesComeBackAsTheyWent) {
    for (const Request& r : {Request{}, FullRequest()}) {
        std::string why;
        const auto back = live::DecodeRequest(live::EncodeRequest(r), &why);
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(*back, r);
    }
    Request show;
    show.kind = Request::kShow;
    show.showFile = "/home/ann/sum.vxl";
    EXPECT_EQ(*live::DecodeRequest(live::EncodeRequest(show)), show);

    // The error text holds a zero byte and is 15 bytes long, so the reply must carry lengths
    // rather than end strings at a zero.
    const Reply reply{Reply::kDone, 3, "5 d\n", std::string("vexlo-cli: x\n\0y", 15)};
    EXPECT_EQ(*live::DecodeReply(live::EncodeReply(reply)), reply);
    // Each of the other statuses must also come back equal when the texts are empty.
    for (const Reply::Status status : {Reply::kNotStarted, Reply::kRefused, Reply::kWorking})
        EXPECT_EQ(*live::DecodeReply(live::EncodeReply(Reply{status, 0, {}, {}})), (Reply{status, 0, {}, {}}));
}

// A field: tag, 32-bit length, bytes.
std::string Field(uint8_t tag, std::string_view bytes) {
    // Builds a tag byte, then the byte count as four little-endian bytes, then the bytes. For
    // example, Field(3, "ab") is 1 + 4 + 2 = 7 bytes, so cutting it to 6 keeps a length of 2 with
    // only one byte behind it.
    std::string out(1, static_cast<char>(tag));
    uint8_t length[4];
    PutLe32(length, static_cast<uint32_t>(bytes.size()));
    out.append(reinterpret_cast<const char*>(length), 4);
    return out.append(bytes);
}
// Four little-endian bytes, the form the version, kind, flag and mask fields take in these
// payloads.
std::string Number(uint32_t v) {
    uint8_t b[4];
    PutLe32(b, v);
    return std::string(reinterpret_cast<const char*>(b), 4);
}

TEST(LiveLink, MalformedRequestsAreRefused) {
    // Most cases start with this valid version field, so each one fails only for the fault its
    // name gives. "a field cut short" is tag 3 followed by two of the four length bytes.
    const std::string version = Field(1, Number(live::kProtocolVersion));
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"no version first", Field(8, Number(1)) + version},
        {"another version", Field(1, Number(live::kProtocolVersion + 1))},
        {"a field cut short", version + std::string("\x03\x05\x00", 3)},
        {"a length past the end", version + Field(3, "ab").substr(0, 6)},
        {"a field twice", version + Field(8, Number(1)) + Field(8, Number(0))},
        {"an unknown field", version + Field(99, "")},
        {"an unknown kind", version + Field(2, Number(7))},
        {"a key out of range", version + Field(3, std::string(1, '\x27'))},
        {"a relative path", version + Field(4, "notes.state")},
        {"a path with a zero byte", version + Field(5, std::string("/a\0b", 4))},
        {"a flag that is not 0 or 1", version + Field(8, Number(2))},
        {"a number of the wrong size", version + Field(10, "ab")},
        {"a file-creation mask over 0777", version + Field(13, Number(01000))},
        {"the first version", Field(1, Number(1)) + Field(2, Number(1))},
    };
    // Every refusal must also give a reason, because the reason is what the tool reports.
    for (const auto& [name, payload] : cases) {
        std::string why;
        EXPECT_FALSE(live::DecodeRequest(payload, &why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
    // The reply decoder checks the number in each of these two fields and refuses these values.
    EXPECT_FALSE(live::DecodeReply(version + Field(20, Number(4))));
    EXPECT_FALSE(live::DecodeReply(version + Field(21, Number(256))));
}

// A peer of the first version is told apart by its payload's first field,
// and answered in a form it reads.
TEST(LiveLink, APeerOfTheFirstVersionIsRecognisedAndAnsweredInItsOwnForm) {
    // A payload in the first version's form: version 1, then a kind, then one key.
    const std::string old = Field(1, Number(1)) + Field(2, Number(1)) + Field(3, std::string(1, '\x05'));
    // PayloadVersion reads only the leading field. It gives nothing for an empty payload, for a
    // payload whose first field is not tag 1, and for a version field whose length is not four
    // bytes.
    EXPECT_EQ(live::PayloadVersion(old), 1u);
    EXPECT_EQ(live::PayloadVersion(live::EncodeRequest(Request{})), live::kProtocolVersion);
    EXPECT_FALSE(live::PayloadVersion(""));
    EXPECT_FALSE(live::PayloadVersion(Field(2, Number(1))));
    EXPECT_FALSE(live::PayloadVersion(Field(1, "abc")));
    std::string why;
    // The full decoder refuses the old payload, and its reason names the old version so the peer
    // can be told why.
    EXPECT_FALSE(live::DecodeRequest(old, &why));
    EXPECT_NE(why.find("version 1"), std::string::npos) << why;

    // Encoding with the first version changes the version field only.
    const std::string refusal =
        live::EncodeReply(Reply{Reply::kRefused, 1, {}, "vexlo-cli: too old\n"}, live::kFirstProtocolVersion);
    // The version field is 9 bytes (tag, four length bytes, four number bytes), so the comparison
    // below from byte 9 on checks that every later field matches the current encoding.
    EXPECT_EQ(live::PayloadVersion(refusal), 1u);
    EXPECT_FALSE(live::DecodeReply(refusal));   // not ours to read, but the version above says whose
    // The fields after the version are those the first version reads.
    EXPECT_EQ(refusal.substr(9), live::EncodeReply(Reply{Reply::kRefused, 1, {}, "vexlo-cli: too old\n"}).substr(9));
}

// The frames of one connection follow each other: however the bytes are
// cut as they arrive, the same payloads come out in the same order.
TEST(LiveLink, ConsecutiveFramesAreCollectedFromPiecesOfAnySize) {
    // The empty payload shows that a zero-length frame is still delivered as a frame of its own.
    const std::vector<std::string> payloads = {live::EncodeReply(Reply{Reply::kWorking, 0, {}, {}}), "",
                                               live::EncodeRequest(FullRequest()),
                                               live::EncodeReply(Reply{Reply::kDone, 0, "5 d\n", {}})};
    std::string stream;
    for (const std::string& p : payloads) stream += live::Frame(p);
    // A piece size of 1 splits every header byte across calls. A piece size of 1000 puts the whole
    // stream into one Feed, so several frames must come out of a single call.
    for (std::size_t piece : {1u, 3u, 8u, 13u, 1000u}) {
        SCOPED_TRACE(piece);
        CFrameReader reader;
        std::vector<std::string> seen;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            CFrameReader::State state = reader.Feed(std::string_view(stream).substr(at, piece));
            // Next drops the frame just taken and reports on the bytes still buffered, so the loop
            // takes every frame already complete before the next piece is fed.
            for (; state == CFrameReader::kComplete; state = reader.Next()) seen.emplace_back(reader.Payload());
            ASSERT_NE(state, CFrameReader::kBad) << reader.Error();
        }
        EXPECT_EQ(seen, payloads);
        // Nothing may be left over once every frame has been taken.
        EXPECT_EQ(reader.Buffered(), 0u);
    }
    // A frame that is not yet whole is not given out.
    CFrameReader reader;
    // A frame is a 4-byte magic, a 4-byte length and the payload, so Frame("abc") is 11 bytes. Ten
    // of them leave one payload byte missing.
    EXPECT_EQ(reader.Feed(live::Frame("abc").substr(0, 10)), CFrameReader::kNeedMore);
    EXPECT_EQ(reader.Payload(), "");
    EXPECT_EQ(reader.Next(), CFrameReader::kNeedMore);
}

TEST(LiveLink, ForeignOrHugeFramesAreRefusedAtTheirHeader) {
    CFrameReader foreign;
    // Bytes that do not start with the magic are refused as soon as the header can be checked.
    EXPECT_EQ(foreign.Feed("GET / HTTP/1.1\r\n"), CFrameReader::kBad);
    // Once refused, the reader stays refused, and even a good frame afterwards is not read.
    EXPECT_EQ(foreign.Feed(live::Frame("")), CFrameReader::kBad);   // for good
    std::string huge(live::kFrameMagic, 4);
    // A length one past the limit is refused from the header alone, before any payload bytes
    // arrive.
    huge += Number(static_cast<uint32_t>(live::kMaxPayloadSize + 1));
    CFrameReader big;
    EXPECT_EQ(big.Feed(huge), CFrameReader::kBad);
    EXPECT_FALSE(big.Error().empty());
    // ... also when it comes after a good one.
    CFrameReader second;
    // The good frame before the huge one is still delivered, and the fault shows only when Next
    // moves on to the huge header.
    ASSERT_EQ(second.Feed(live::Frame("ok") + huge), CFrameReader::kComplete);
    EXPECT_EQ(second.Payload(), "ok");
    EXPECT_EQ(second.Next(), CFrameReader::kBad);
}

TEST(LiveLink, TheSocketLiesInTheRuntimeFolderByTheSettingsFile) {
    // The variable is saved here and put back at the end, so the cases below do not leak into
    // other tests.
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string before = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    const fs::path a = live::SocketPathFor("/home/ann/.config/vexlo/settings.ini");
    EXPECT_EQ(a.parent_path(), "/run/user/1000/vexlo");
    EXPECT_TRUE(a.filename().string().starts_with("live-"));
    // Paths that name the same settings file after normalising map to the same socket, while
    // another settings file gets another socket.
    EXPECT_EQ(a, live::SocketPathFor("/home/ann/.config/vexlo/../vexlo/settings.ini"));
    EXPECT_NE(a, live::SocketPathFor("/tmp/test/vexlo/settings.ini"));
    ::setenv("XDG_RUNTIME_DIR", ("/" + std::string(120, 'r')).c_str(), 1);
    // A runtime folder of 121 characters leaves no room within a Unix socket address.
    EXPECT_TRUE(live::SocketPathFor("/s.ini").empty());   // too long for a socket address
    ::setenv("XDG_RUNTIME_DIR", "relative/run", 1);
    EXPECT_TRUE(live::SocketPathFor("/s.ini").empty());
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(live::SocketPathFor("/s.ini").empty());
    if (saved) ::setenv("XDG_RUNTIME_DIR", before.c_str(), 1);
}

TEST(LiveLink, TheSocketFolderMustBePrivate) {
    CTempFolder folder;
    // The folder is created with owner-only access.
    EXPECT_TRUE(live::PrepareSocketFolder(folder / "vexlo"));
    struct stat st{};
    ASSERT_EQ(::stat((folder / "vexlo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    fs::create_directory(folder / "open");
    ::chmod((folder / "open").c_str(), 0755);
    // An existing folder that others can read is refused rather than tightened.
    EXPECT_FALSE(live::PrepareSocketFolder(folder / "open"));
    fs::create_directory_symlink(folder / "vexlo", folder / "link");
    // A symlink is refused even when it points at a folder that passed the check.
    EXPECT_FALSE(live::PrepareSocketFolder(folder / "link"));
}

TEST(LiveLink, ARequestAndItsReplyCrossTheSocket) {
    CTempFolder folder;
    const fs::path path = folder / "live";
    std::string why;
    const int listener = live::Listen(path, why);
    ASSERT_GE(listener, 0) << why;
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The socket file itself is left open to its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The server side, on a thread of its own: read one frame, answer it.
    // It waits for the bytes to come (its socket does not block), however
    // late the client's thread sends them.
    std::thread server([&] {
        // The listener is non-blocking, so the thread waits up to 30 s for the connection before
        // accepting it.
        pollfd listening{listener, POLLIN, 0};
        ASSERT_EQ(::poll(&listening, 1, 30000), 1);
        const int fd = live::Accept(listener);
        ASSERT_GE(fd, 0);
        // The client runs in this same process, so its credentials are this user's.
        EXPECT_TRUE(live::PeerIsThisUser(fd));
        CFrameReader reader;
        char buffer[4096];
        // The loop reads until the reader holds a whole frame, and stops early on a timeout, a
        // close or an error.
        while (reader.Current() == CFrameReader::kNeedMore) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 30000) != 1) break;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reader.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
        const auto request = live::DecodeRequest(reader.Payload());
        // The reply echoes the key count (4 for FullRequest), or "?" when decoding failed, so a
        // wrong count shows up in the check on the tool's output.
        Reply reply{Reply::kDone, 0, request ? std::to_string(request->keys.size()) + " keys\n" : "?", {}};
        // A working frame goes ahead of the final reply, so the client must pass over progress
        // frames to reach the answer.
        const std::string frames =
            live::Frame(live::EncodeReply(Reply{Reply::kWorking, 0, {}, {}})) + live::Frame(live::EncodeReply(reply));
        EXPECT_EQ(live::SendSome(fd, frames), static_cast<long>(frames.size()));
        ::close(fd);
    });
    live::ExchangeLimits limits;
    limits.deadline = live::Clock::now() + std::chrono::seconds(30);
    const live::Outcome outcome = live::Ask(path, FullRequest(), limits);
    server.join();
    ASSERT_EQ(outcome.kind, live::Outcome::kReplied) << outcome.error;
    // The request counts as taken because the server answered it.
    EXPECT_TRUE(outcome.taken);
    EXPECT_EQ(outcome.reply->out, "4 keys\n");
    ::close(listener);

    // Nobody listening: no connection, and the reason.
    const live::Connection nobody = live::Connect(folder / "nobody", live::Clock::now() + std::chrono::seconds(5));
    // When nothing is at the path, the status names that case, there is no descriptor, and a
    // reason is given.
    EXPECT_EQ(nobody.status, live::Connection::kNobody);
    EXPECT_LT(nobody.fd, 0);
    EXPECT_FALSE(nobody.error.empty());
}

// What a client learns from an app that does not answer as it should: every
// wait ends, and it can tell "nothing was done" from "it may have been done".
TEST(LiveLink, EveryWaitOfTheClientEndsAndSaysWhatIsKnown) {
    using Outcome = live::Outcome;
    using Script = CScriptedServer::Script;
    const Reply working{Reply::kWorking, 0, {}, {}};
    const Reply done{Reply::kDone, 0, "7 d\n", {}};
    // Every wait is long enough for an app that answers, whatever the
    // machine's load, but for the one a case is about.
    struct Case {
        const char* name;
        Script script;
        bool accept;
        Outcome::Kind kind;
        bool taken;
    };
    const Case cases[] = {
        {"answers at once", [&](CScriptedConnection& c) { c.ReadRequest(); c.Send(working); c.Send(done); }, true,
         Outcome::kReplied, true},
        {"keeps saying it works, longer than the silence allowed between two frames",
         [&](CScriptedConnection& c) {
             c.ReadRequest();
             // Thirty frames 100 ms apart last about 3 s, longer than the 2000 ms silence limit.
             // The request still succeeds because silence is measured between frames, not across
             // the whole exchange.
             for (int i = 0; i < 30; ++i) {
                 c.Send(working);
                 c.Pause(100);
             }
             c.Send(done);
         },
         true, Outcome::kReplied, true},
        {"never accepts (a stopped app)", {}, false, Outcome::kUnreachable, false},
        {"reads the request and says nothing", [](CScriptedConnection& c) { c.ReadRequest(); c.WaitForClose(); }, true,
         Outcome::kUnreachable, false},
        {"hangs up before taking the request", [](CScriptedConnection& c) { c.ReadRequest(); }, true, Outcome::kNotTaken,
         false},
        {"says it works, then falls silent",
         [&](CScriptedConnection& c) {
             c.ReadRequest();
             c.Send(working);
             c.WaitForClose();
         },
         true, Outcome::kUnknown, true},
        {"says it works, then hangs up",
         [&](CScriptedConnection& c) {
             c.ReadRequest();
             c.Send(working);
         },
         true, Outcome::kUnknown, true},
        {"says it works, then sends what is not a frame",
         [&](CScriptedConnection& c) {
             c.ReadRequest();
             c.Send(working);
             c.SendBytes("HTTP/1.1 200 OK\r\n");
             c.WaitForClose();
         },
         true, Outcome::kUnknown, true},
        {"answers in the first version",
         [&](CScriptedConnection& c) {
             // ReadFrame takes the raw frame, so the reply can be sent in the first version's
             // form.
             c.ReadFrame();
             c.Send(Reply{Reply::kRefused, 1, {}, "vexlo-cli: not spoken here\n"}, live::kFirstProtocolVersion);
         },
         true, Outcome::kFailed, false},
        {"refuses the request", [&](CScriptedConnection& c) { c.ReadFrame(); c.Send(Reply{Reply::kRefused, 1, {}, "no\n"}); },
         true, Outcome::kReplied, false},
    };
    // Each case gets its own folder and scripted server, so one case's connection cannot reach the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTempFolder folder;
        CScriptedServer server(folder / "live", c.script, c.accept);
        ASSERT_TRUE(server.Listening());
        live::ExchangeLimits limits;
        // The cases that expect kUnreachable get a 400 ms deadline, so their test ends quickly.
        // The other cases get 30 s.
        limits.deadline =
            live::Clock::now() + std::chrono::milliseconds(c.kind == Outcome::kUnreachable ? 400 : 30000);
        // Only the kUnknown cases need a short silence limit to end. A taken request then left
        // unanswered ends as kUnknown with taken set, and a request read but never answered ends
        // as kUnreachable with taken unset.
        limits.silence = std::chrono::milliseconds(c.kind == Outcome::kUnknown ? 400 : 2000);
        const Outcome outcome = live::Ask(folder / "live", FullRequest(), limits);
        EXPECT_EQ(outcome.kind, c.kind) << outcome.error;
        EXPECT_EQ(outcome.taken, c.taken);
        // Any outcome other than kReplied must carry a reason for the user.
        if (c.kind != Outcome::kReplied) {
            EXPECT_FALSE(outcome.error.empty());
        }
        // A peer that answers in the first version is reported as a failure, together with the
        // version it spoke.
        if (c.kind == Outcome::kFailed) {
            EXPECT_EQ(outcome.peerVersion, 1u);
        }
    }
}

// A listener whose queue is full takes no connection: connecting gives up
// at the deadline and says that somebody is there.
TEST(LiveLink, AFullListenQueueIsGivenUpOnAtTheDeadline) {
    CTempFolder folder;
    // With a backlog of 1 and no accepting, FillQueue can fill the listener's queue so that later
    // connects wait.
    CScriptedServer server(folder / "live", {}, /*acceptConnections=*/false, /*backlog=*/1);
    ASSERT_TRUE(server.Listening());
    ASSERT_GT(server.FillQueue(), 0);
    const live::Connection c = live::Connect(folder / "live", live::Clock::now() + std::chrono::milliseconds(300));
    // A full queue is kNoRoom: somebody is listening, unlike kNobody.
    EXPECT_EQ(c.status, live::Connection::kNoRoom) << c.error;
    EXPECT_LT(c.fd, 0);
    live::ExchangeLimits limits;
    limits.deadline = live::Clock::now() + std::chrono::milliseconds(300);
    // Through Ask, the same full queue ends the exchange as kUnreachable by its deadline.
    EXPECT_EQ(live::Ask(folder / "live", FullRequest(), limits).kind, live::Outcome::kUnreachable);
}

// Asked to stop while waiting, the client stops, and says whether the app
// had taken the request.
TEST(LiveLink, AClientAskedToStopStopsWaiting) {
    CTempFolder folder;
    std::atomic<bool> taken{false};
    // Once this server has said it works, it keeps sending working frames every 200 ms until the
    // client closes. Only keepWaiting can then end the client's wait before the 30 s deadline.
    CScriptedServer server(folder / "live", [&](CScriptedConnection& c) {
        c.ReadRequest();
        c.Send(Reply{Reply::kWorking, 0, {}, {}});
        taken = true;
        while (!c.WaitForClose(200)) c.Send(Reply{Reply::kWorking, 0, {}, {}});
    });
    live::ExchangeLimits limits;
    limits.deadline = live::Clock::now() + std::chrono::seconds(30);
    // The client keeps waiting only until the server has reported that it works.
    limits.keepWaiting = [&] { return !taken.load(); };
    const live::Outcome outcome = live::Ask(folder / "live", FullRequest(), limits);
    EXPECT_EQ(outcome.kind, live::Outcome::kInterrupted);
}

TEST(LiveLink, AnotherUserIsToldApartByThePeersCredentials) {
    // Running a second user's client needs root, so without root the test is skipped.
    if (!RunningAsRoot()) GTEST_SKIP() << "connecting as a second user needs root";
    CTempFolder folder;
    // The folder is opened to everyone, and the socket's mode is widened below, so file
    // permissions cannot be what stops the other user.
    fs::permissions(folder.Path(), fs::perms::all);
    const fs::path path = folder / "live";
    std::string why;
    const int listener = live::Listen(path, why);
    ASSERT_GE(listener, 0) << why;
    ::chmod(path.c_str(), 0777);   // only the peer check stands in the way here
    // The lambda runs as an ordinary user and returns an empty string on success or a message
    // saying what went wrong.
    EXPECT_EQ(RunAsOrdinaryUser([&]() -> std::string {
                  const live::Connection c = live::Connect(path, live::Clock::now() + std::chrono::seconds(5));
                  // The client checks the server too: it belongs to root.
                  if (c.fd >= 0) return "the client took a server of another user";
                  // The client checks the server's credentials as well and reports that the server
                  // belongs to another user.
                  if (c.status != live::Connection::kAnotherUser) return "client: " + c.error;
                  return {};
              }),
              "");
    // The connection the client made before refusing the server still waits in the listener's
    // queue, so the server side can check it too.
    const int accepted = live::Accept(listener);
    ASSERT_GE(accepted, 0);
    EXPECT_FALSE(live::PeerIsThisUser(accepted));
    ::close(accepted);
    ::close(listener);
}

}  // namespace
}  // namespace vexlo::testing
