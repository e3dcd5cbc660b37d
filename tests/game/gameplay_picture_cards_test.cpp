// A picture card never stands blank: while its picture is on its way it shows the quiet
// loading look, when the picture cannot be had it says so, and a level shown again asks
// for what failed once more.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include "engine/file_resources.h"
#include "game/gameplay_fixture.h"

namespace mirabu::gameplay_test {
namespace {

namespace fs = std::filesystem;

constexpr int kLevel = 9000;  // far beyond the built-in pictures
const std::string kPicture1 = "Pictures/mrb-lvl-9000-1.svg";
const std::string kPicture2 = "Pictures/mrb-lvl-9000-2.svg";

class Server final : public engine::LateContent {
public:
    explicit Server(fs::path folder) : folder_(std::move(folder)) { fs::create_directories(folder_); }
    ~Server() override { fs::remove_all(folder_); }

    bool fetch(const std::string& path) override {
        fetched.insert(path);
        return known.count(path) != 0;
    }
    bool arrived(const std::string& path) const override { return here.count(path) != 0; }
    bool failed(const std::string& path) const override { return down.count(path) != 0; }
    void retry(const std::string& path) override { retried.insert(path); }
    std::string fileOf(const std::string& path) const override { return (folder_ / fs::path(path).filename()).string(); }

    void Arrive(const std::string& path) {
        std::ofstream(fileOf(path)) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"/>)";
        down.erase(path);
        here.insert(path);
    }

    std::set<std::string> known, fetched, here, down, retried;

private:
    fs::path folder_;
};

std::string Levels() {
    std::string json = R"({"levels":[{})";
    for (int i = 1; i <= kLevel; ++i) json += R"(,{"ans":"CAB","avc":"ABCXQ","words":["CA","B"]})";
    return json + "]}";
}

struct Cards {
    Server server{fs::temp_directory_path() / ("mirabu-cards-" + std::to_string(::getpid()))};
    PlayBoard board{1242, 2208, &server};

    Cards() { EXPECT_TRUE(WebLevel::GetSingleton().LoadResourceFromJsonString(Levels())); }

    // "" when the card shows its picture, else what the card says.
    std::string Says(int card) {
        host::Node& status = *board.screenNode().find(card == 1 ? "pictureStatus1" : "pictureStatus2");
        if (!status.activeInHierarchy()) return "";
        return status.find("statusText")->text()->text();
    }
};

TEST(PictureCards, ACardSaysWhetherItsPictureIsComingOrCannotBeHad) {
    Cards c;
    c.server.known = {kPicture1, kPicture2};
    c.board.EnterArcade(kLevel);
    EXPECT_EQ(c.Says(1), "Loading picture\u2026");
    EXPECT_EQ(c.Says(2), "Loading picture\u2026");

    c.server.down.insert(kPicture1);
    c.server.Arrive(kPicture2);
    c.board.Frames(1);
    EXPECT_EQ(c.Says(1), "Picture unavailable\nWe'll keep trying");
    EXPECT_EQ(c.Says(2), "") << "an arrived picture is shown as it is";

    // The level shown again asks for the failed picture at once, and only for it.
    c.server.retried.clear();
    c.board.EnterArcade(kLevel);
    EXPECT_EQ(c.server.retried, std::set<std::string>{kPicture1});
    c.server.Arrive(kPicture1);
    c.board.Frames(1);
    EXPECT_EQ(c.Says(1), "");
}

TEST(PictureCards, APictureNoOneCanBringSaysSoAndTheBuiltInOnesShowNothing) {
    Cards c;  // the server knows neither picture
    c.board.EnterArcade(kLevel);
    EXPECT_EQ(c.server.fetched.count(kPicture1), 1u);
    EXPECT_EQ(c.Says(1), "Picture unavailable\nWe'll keep trying");
    EXPECT_EQ(c.Says(2), "Picture unavailable\nWe'll keep trying");

    c.board.EnterArcade(1);  // pictures in the content folder
    EXPECT_EQ(c.Says(1), "");
    EXPECT_EQ(c.Says(2), "");
    EXPECT_EQ(c.server.fetched.count("Pictures/mrb-lvl-1-1.svg"), 0u);
}

}  // namespace
}  // namespace mirabu::gameplay_test
