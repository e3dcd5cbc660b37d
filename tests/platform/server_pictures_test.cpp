// Level pictures from the content server: only level-picture names are asked for, each
// arrives under a name of our own in pictures/ of the data folder, a picture that cannot be
// had is tried again after a pause or at once when asked, and nothing planted is followed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "platform/common/server_pictures.h"
#include "platform/curl/curl_http.h"
#include "test_support.h"

namespace mirabu::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"/>)";

// Serves /g14/pictures/NAME; a picture answers 503 while `down` is set.
class PictureServer {
public:
    PictureServer() {
        s_.Get(R"(/g14/pictures/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_);
            asked.push_back(req.matches[1]);
            const std::string name = req.matches[1];
            if (down) res.status = 503;
            else if (name == "mrb-lvl-600-2.svg") res.set_content("<html>not a picture</html>", "text/html");
            else res.set_content(kSvg, "image/svg+xml");
        });
        port_ = s_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { s_.listen_after_bind(); });
        while (!s_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PictureServer() {
        s_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> Asked() {
        std::lock_guard lock(m_);
        return asked;
    }
    void SetDown(bool d) {
        std::lock_guard lock(m_);
        down = d;
    }

private:
    std::mutex m_;
    std::vector<std::string> asked;
    bool down = false;
    httplib::Server s_;
    int port_ = 0;
    std::thread thread_;
};

struct Fixture {
    PictureServer server;
    testing::TempDir data;
    testing::CapturedLog log;
    CurlHttp http;
    ServerPictures pictures{http, data.path(),
                            [this](const std::string& name) { return server.base() + "/g14/pictures/" + name; },
                            &log};

    // Frames of 1/60 s until `done` holds (false if it never did within a few seconds).
    template <class F>
    bool FramesUntil(F done) {
        for (int frame = 0; frame < 5000; ++frame) {
            http.poll();
            pictures.poll(1.0 / 60.0);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

TEST(ServerPictures, OnlyLevelPictureNamesAreFetchedAndEachArrivesUnderItsOwnNameInTheDataFolder) {
    for (const char* bad : {"Pictures/mrb-lvl-7-3.svg", "Pictures/mrb-lvl-07-1.svg", "Pictures/mrb-lvl--1.svg",
                            "Pictures/mrb-lvl-7-1.png", "Pictures/../mrb-lvl-7-1.svg", "ui/mrb-lvl-7-1.svg",
                            "Pictures/mrb-lvl-1234567890-1.svg", "Pictures/mrb-lvl-7-1.svg/x"})
        EXPECT_EQ(ServerPictures::FileNameOf(bad), "") << bad;
    EXPECT_EQ(ServerPictures::FileNameOf("Pictures/mrb-lvl-510-2.svg"), "mrb-lvl-510-2.svg");

    Fixture f;
    EXPECT_FALSE(f.pictures.fetch("Pictures/../../etc/passwd.svg"));
    EXPECT_FALSE(f.pictures.fetch("sounds/correct.wav"));
    const std::string path = "Pictures/mrb-lvl-510-1.svg";
    ASSERT_TRUE(f.pictures.fetch(path));
    EXPECT_EQ(f.pictures.fileOf(path), f.data.path() + "/pictures/mrb-lvl-510-1.svg");
    EXPECT_FALSE(f.pictures.arrived(path));
    ASSERT_TRUE(f.FramesUntil([&] { return f.pictures.arrived(path); }));
    EXPECT_EQ(f.server.Asked(), std::vector<std::string>{"mrb-lvl-510-1.svg"});
    std::ifstream kept(f.pictures.fileOf(path));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), kSvg);
    EXPECT_TRUE(f.pictures.fetch(path));
    EXPECT_EQ(f.server.Asked().size(), 1u) << "asked once";

    // A later run finds it kept and asks nobody.
    Fixture again;
    ServerPictures next{again.http, f.data.path(), [](const std::string&) { return std::string("http://127.0.0.1:9/"); },
                        nullptr};
    EXPECT_TRUE(next.fetch(path));
    EXPECT_TRUE(next.arrived(path));
}

TEST(ServerPictures, APictureThatCannotBeHadFailsIsTriedAgainAndComesWhenTheServerAnswers) {
    Fixture f;
    f.server.SetDown(true);
    const std::string path = "Pictures/mrb-lvl-520-1.svg";
    ASSERT_TRUE(f.pictures.fetch(path));
    ASSERT_TRUE(f.FramesUntil([&] { return f.pictures.failed(path); }));
    ASSERT_FALSE(f.log.lines.empty());
    EXPECT_NE(f.log.lines.back().find("mrb-lvl-520-1.svg could not be had (HTTP status 503)"), std::string::npos)
        << f.log.lines.back();
    EXPECT_FALSE(f.pictures.arrived(path));

    // Tried again by itself after its pause, still failing.
    ASSERT_TRUE(f.FramesUntil([&] { return f.server.Asked().size() >= 2 && f.pictures.failed(path); }));
    // The player looks at it again once the server is back: it is asked for at once.
    f.server.SetDown(false);
    f.pictures.retry(path);
    EXPECT_FALSE(f.pictures.failed(path));
    ASSERT_TRUE(f.FramesUntil([&] { return f.pictures.arrived(path); }));
    EXPECT_FALSE(f.pictures.failed(path));

    // A reply that is no picture is not kept.
    const std::string odd = "Pictures/mrb-lvl-600-2.svg";
    ASSERT_TRUE(f.pictures.fetch(odd));
    ASSERT_TRUE(f.FramesUntil([&] { return f.pictures.failed(odd); }));
    EXPECT_FALSE(fs::exists(f.pictures.fileOf(odd)));
}

TEST(ServerPictures, APlantedLinkInPlaceOfThePicturesFolderIsNotFollowed) {
    Fixture f;
    testing::TempDir outside;
    fs::create_directory_symlink(outside.path(), f.data.path() + "/pictures");
    const std::string path = "Pictures/mrb-lvl-530-1.svg";
    ASSERT_TRUE(f.pictures.fetch(path));
    ASSERT_TRUE(f.FramesUntil([&] { return f.pictures.failed(path); }));
    EXPECT_TRUE(fs::is_empty(outside.path()));
    EXPECT_NE(f.log.lines.back().find("cannot be kept in the data folder"), std::string::npos);
}

TEST(ServerPictures, NothingIsFetchedWhenTheEditionBringsNoLevelsOfItsOwn) {
    Fixture f;
    ServerPictures off{f.http, f.data.path(), [](const std::string&) { return std::string(); }, nullptr};
    EXPECT_FALSE(off.fetch("Pictures/mrb-lvl-520-1.svg"));
}

}  // namespace
}  // namespace mirabu::platform
