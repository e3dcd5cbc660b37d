// Every handler of a server reply on any body and status: the login sync, the friends list
// and their scores, the own name, and the level-file check's version reply and download.
// A reply is taken or refused; nothing crashes, and a refused login sync changes nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/game_config.h"
#include "doubles/fakes.h"
#include "levels/web_level.h"
#include "player/player.h"

namespace {

using mirabu::fakes::FakeHost;

// Completes the last request with a body and a status drawn from the input (sometimes a
// transport failure).
void Answer(FakeHost& host, FuzzedDataProvider& in, std::string body) {
    const int kind = in.ConsumeIntegralInRange(0, 3);
    if (kind == 0) host.http.fail(host.http.lastId());
    else host.http.complete(host.http.lastId(), std::move(body), kind == 1 ? 500 : 200);
}

void LoginSync(FakeHost& host, FuzzedDataProvider& in) {
    mirabu::Player player;
    mirabu::host::Services services = host.services();
    player.Setup(services);
    const std::int32_t gold = player.gold(), level = player.currentArcadeLevel(), id = player.playerId();
    player.SyncPlayerInfos();
    Answer(host, in, in.ConsumeRemainingBytesAsString());
    if (!player.PollLoginSync()) std::abort();  // the reply has arrived: nothing is left in flight
    if (player.GotSyncError() && (player.gold() != gold || player.currentArcadeLevel() != level ||
                                  player.playerId() != id))
        std::abort();  // a failed sync takes nothing
    player.saveStates();
}

void Friends(FakeHost& host, FuzzedDataProvider& in) {
    mirabu::Player player;
    mirabu::host::Services services = host.services();
    player.Setup(services);
    player.TakeFacebookNameReply(in.ConsumeRandomLengthString(512));
    player.TakeFacebookFriendsReply(in.ConsumeRandomLengthString(2048));
    if (player.IsRequestingFriendScores()) {
        Answer(host, in, in.ConsumeRemainingBytesAsString());
        if (!player.PollFriendScores()) std::abort();
    }
    const std::int32_t n = player.GetNumberOfFacebookFriends();
    for (std::int32_t i = -1; i <= n && i < 100; ++i) {
        const std::string uid = player.GetFriendUidAtIndex(i);
        (void)player.GetFriendScoreAtIndex(i);
        (void)player.GetFacebookName(uid);
    }
}

void LevelFile(FakeHost& host, FuzzedDataProvider& in) {
    mirabu::WebLevel catalogue;
    int outstanding = 0, lowered = 0;
    mirabu::LevelFileCheck check(host.http, {[&] { ++outstanding; }, [&] { ++lowered; }, [](const std::string&) {}});
    check.Start();
    Answer(host, in, in.ConsumeRandomLengthString(512));
    if (!check.Poll(catalogue)) {
        Answer(host, in, in.ConsumeRemainingBytesAsString());
        if (!check.Poll(catalogue)) std::abort();
    }
    if (outstanding != 1 || lowered != 1) std::abort();  // lowered exactly once, whatever came
    const std::int32_t n = catalogue.getNumberOfAvailableLevels();
    for (std::int32_t level = 1; level <= n && level <= 50; ++level) {
        (void)catalogue.getAnswerOfLevel(level);
        (void)catalogue.getAvailableCharactersOfLevel(level);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    mirabu::GameConfig::ResetToDefaults();
    FakeHost host;
    switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0: LoginSync(host, in); break;
        case 1: Friends(host, in); break;
        default: LevelFile(host, in); break;
    }
    return 0;
}
