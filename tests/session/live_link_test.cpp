// The live link's messages and its socket calls, without the app.
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "storage/ini_file.h"
#include "session/live_link.h"
#include "session/live_socket.h"
#include "storage/temp_folder.h"
#include "support/other_user.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;
using live::CFrameReader;
using live::Reply;
using live::Request;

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
    return r;
}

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

    const Reply reply{Reply::kDone, 3, "5 d\n", std::string("vexlo-cli: x\n\0y", 15)};
    EXPECT_EQ(*live::DecodeReply(live::EncodeReply(reply)), reply);
    EXPECT_EQ(*live::DecodeReply(live::EncodeReply(Reply{Reply::kNotStarted, 0, {}, {}})),
              (Reply{Reply::kNotStarted, 0, {}, {}}));
}

// A field: tag, 32-bit length, bytes.
std::string Field(uint8_t tag, std::string_view bytes) {
    std::string out(1, static_cast<char>(tag));
    uint8_t length[4];
    PutLe32(length, static_cast<uint32_t>(bytes.size()));
    out.append(reinterpret_cast<const char*>(length), 4);
    return out.append(bytes);
}
std::string Number(uint32_t v) {
    uint8_t b[4];
    PutLe32(b, v);
    return std::string(reinterpret_cast<const char*>(b), 4);
}

TEST(LiveLink, MalformedRequestsAreRefused) {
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
    };
    for (const auto& [name, payload] : cases) {
        std::string why;
        EXPECT_FALSE(live::DecodeRequest(payload, &why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
    EXPECT_FALSE(live::DecodeReply(version + Field(20, Number(9))));
    EXPECT_FALSE(live::DecodeReply(version + Field(21, Number(256))));
}

TEST(LiveLink, AFrameIsCollectedFromPiecesOfAnySize) {
    const std::string payload = live::EncodeRequest(FullRequest());
    const std::string frame = live::Frame(payload) + "trailing bytes of no interest";
    for (std::size_t piece : {1u, 3u, 8u, 1000u}) {
        CFrameReader reader;
        CFrameReader::State state = CFrameReader::kNeedMore;
        for (std::size_t at = 0; at < frame.size() && state == CFrameReader::kNeedMore; at += piece)
            state = reader.Feed(std::string_view(frame).substr(at, piece));
        ASSERT_EQ(state, CFrameReader::kComplete) << piece;
        EXPECT_EQ(reader.Payload(), payload);
    }
    CFrameReader empty;
    EXPECT_EQ(empty.Feed(live::Frame("")), CFrameReader::kComplete);
    EXPECT_EQ(empty.Payload(), "");
}

TEST(LiveLink, ForeignOrHugeFramesAreRefusedAtTheirHeader) {
    CFrameReader foreign;
    EXPECT_EQ(foreign.Feed("GET / HTTP/1.1\r\n"), CFrameReader::kBad);
    std::string huge(live::kFrameMagic, 4);
    huge += Number(static_cast<uint32_t>(live::kMaxPayloadSize + 1));
    CFrameReader big;
    EXPECT_EQ(big.Feed(huge), CFrameReader::kBad);
    EXPECT_FALSE(big.Error().empty());
}

TEST(LiveLink, TheSocketLiesInTheRuntimeFolderByTheSettingsFile) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string before = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    const fs::path a = live::SocketPathFor("/home/ann/.config/vexlo/settings.ini");
    EXPECT_EQ(a.parent_path(), "/run/user/1000/vexlo");
    EXPECT_TRUE(a.filename().string().starts_with("live-"));
    EXPECT_EQ(a, live::SocketPathFor("/home/ann/.config/vexlo/../vexlo/settings.ini"));
    EXPECT_NE(a, live::SocketPathFor("/tmp/test/vexlo/settings.ini"));
    ::setenv("XDG_RUNTIME_DIR", ("/" + std::string(120, 'r')).c_str(), 1);
    EXPECT_TRUE(live::SocketPathFor("/s.ini").empty());   // too long for a socket address
    ::setenv("XDG_RUNTIME_DIR", "relative/run", 1);
    EXPECT_TRUE(live::SocketPathFor("/s.ini").empty());
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(live::SocketPathFor("/s.ini").empty());
    if (saved) ::setenv("XDG_RUNTIME_DIR", before.c_str(), 1);
}

TEST(LiveLink, TheSocketFolderMustBePrivate) {
    CTempFolder folder;
    EXPECT_TRUE(live::PrepareSocketFolder(folder / "vexlo"));
    struct stat st{};
    ASSERT_EQ(::stat((folder / "vexlo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    fs::create_directory(folder / "open");
    ::chmod((folder / "open").c_str(), 0755);
    EXPECT_FALSE(live::PrepareSocketFolder(folder / "open"));
    fs::create_directory_symlink(folder / "vexlo", folder / "link");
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
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The server side, on a thread of its own: read one frame, answer it.
    std::thread server([&] {
        int fd = -1;
        while ((fd = live::Accept(listener)) < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(live::PeerIsThisUser(fd));
        CFrameReader reader;
        char buffer[4096];
        while (reader.Current() == CFrameReader::kNeedMore) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reader.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
        const auto request = live::DecodeRequest(reader.Payload());
        Reply reply{Reply::kDone, 0, request ? std::to_string(request->keys.size()) + " keys\n" : "?", {}};
        const std::string frame = live::Frame(live::EncodeReply(reply));
        EXPECT_EQ(live::SendSome(fd, frame), static_cast<long>(frame.size()));
        ::close(fd);
    });
    const int fd = live::Connect(path, why);
    ASSERT_GE(fd, 0) << why;
    const auto reply = live::Exchange(fd, FullRequest(), why);
    ::close(fd);
    server.join();
    ASSERT_TRUE(reply) << why;
    EXPECT_EQ(reply->out, "4 keys\n");
    ::close(listener);

    // Nobody listening: no connection, and the reason.
    EXPECT_LT(live::Connect(folder / "nobody", why), 0);
    EXPECT_FALSE(why.empty());
}

TEST(LiveLink, AnotherUserIsToldApartByThePeersCredentials) {
    if (!RunningAsRoot()) GTEST_SKIP() << "connecting as a second user needs root";
    CTempFolder folder;
    fs::permissions(folder.Path(), fs::perms::all);
    const fs::path path = folder / "live";
    std::string why;
    const int listener = live::Listen(path, why);
    ASSERT_GE(listener, 0) << why;
    ::chmod(path.c_str(), 0777);   // only the peer check stands in the way here
    EXPECT_EQ(RunAsOrdinaryUser([&]() -> std::string {
                  std::string error;
                  const int fd = live::Connect(path, error);
                  // The client checks the server too: it belongs to root.
                  if (fd >= 0) return "the client took a server of another user";
                  if (error.find("another user") == std::string::npos) return "client: " + error;
                  return {};
              }),
              "");
    const int accepted = live::Accept(listener);
    ASSERT_GE(accepted, 0);
    EXPECT_FALSE(live::PeerIsThisUser(accepted));
    ::close(accepted);
    ::close(listener);
}

}  // namespace
}  // namespace vexlo::testing
