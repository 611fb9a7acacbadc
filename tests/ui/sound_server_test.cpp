// Finding the desktop's sound server without talking to it: the addresses
// the environment names, a socket a server listens on, a socket file left
// behind by a server that has gone.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "ui/sound_server.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;

// A local socket at `path`: listening, or (listen false) bound and closed
// again, the file a server that has gone leaves behind.
int MakeSocket(const std::string& path, bool listen) {
    fs::create_directories(fs::path(path).parent_path());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    if (listen) {
        EXPECT_EQ(::listen(fd, 4), 0);
        return fd;
    }
    ::close(fd);
    return -1;
}

class SoundServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path().toStdString();
        m_live = MakeSocket(m_root + "/live/pulse/native", true);
        MakeSocket(m_root + "/gone/pulse/native", false);
        m_other = MakeSocket(m_root + "/other/native", true);
    }
    void TearDown() override {
        ::close(m_live);
        ::close(m_other);
    }

    // The server found with exactly these variables set.
    std::optional<std::string> Find(const std::map<std::string, std::string>& vars) {
        return FindSoundServer([&vars](const char* name) -> const char* {
            const auto it = vars.find(name);
            return it == vars.end() ? nullptr : it->second.c_str();
        });
    }

    // The system-wide server this machine may run, which every lookup
    // that finds nothing else ends with.
    static std::optional<std::string> SystemServer() {
        if (LocalServerListens("/run/pulse/native")) return "unix:/run/pulse/native";
        return std::nullopt;
    }

    QTemporaryDir m_dir;
    std::string m_root;
    int m_live = -1;
    int m_other = -1;
};

TEST_F(SoundServerTest, OnlyASocketWithAServerBehindItCounts) {
    EXPECT_TRUE(LocalServerListens(m_root + "/live/pulse/native"));
    EXPECT_TRUE(LocalServerListens(m_root + "/other/native"));
    EXPECT_FALSE(LocalServerListens(m_root + "/gone/pulse/native"));   // left behind
    EXPECT_FALSE(LocalServerListens(m_root + "/nothing/native"));
    EXPECT_FALSE(LocalServerListens(m_root));                           // a folder
    EXPECT_FALSE(LocalServerListens(""));
    EXPECT_FALSE(LocalServerListens("/" + std::string(200, 'x')));      // longer than a socket address
}

TEST_F(SoundServerTest, TheEnvironmentNamesTheServer) {
    const std::string live = "unix:" + m_root + "/live/pulse/native";
    const std::string other = "unix:" + m_root + "/other/native";
    struct Case {
        const char* what;
        std::map<std::string, std::string> vars;
        std::optional<std::string> server;
    };
    const Case cases[] = {
        {"the runtime folder's socket", {{"XDG_RUNTIME_DIR", m_root + "/live"}}, live},
        {"PulseAudio's own runtime folder first",
         {{"PULSE_RUNTIME_PATH", m_root + "/other"}, {"XDG_RUNTIME_DIR", m_root + "/live"}},
         other},
        {"PULSE_SERVER over the runtime folder",
         {{"PULSE_SERVER", other}, {"XDG_RUNTIME_DIR", m_root + "/live"}},
         other},
        {"PULSE_SERVER as a plain path", {{"PULSE_SERVER", m_root + "/other/native"}}, other},
        {"a network server as it is", {{"PULSE_SERVER", "tcp:sound.example:4713"}}, "tcp:sound.example:4713"},
        {"a list of servers as it is",
         {{"PULSE_SERVER", "unix:/nowhere/native tcp:sound.example"}},
         "unix:/nowhere/native tcp:sound.example"},
        {"PULSE_SERVER on a socket nobody listens on: none, no other tried",
         {{"PULSE_SERVER", "unix:" + m_root + "/gone/pulse/native"}, {"XDG_RUNTIME_DIR", m_root + "/live"}},
         std::nullopt},
        {"an empty PULSE_SERVER is not set", {{"PULSE_SERVER", ""}, {"XDG_RUNTIME_DIR", m_root + "/live"}}, live},
        {"a server that has gone", {{"XDG_RUNTIME_DIR", m_root + "/gone"}}, SystemServer()},
        {"nothing set", {}, SystemServer()},
    };
    for (const Case& c : cases) EXPECT_EQ(Find(c.vars), c.server) << c.what;
}

}  // namespace
}  // namespace vexlo::testing
