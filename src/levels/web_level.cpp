#include "levels/web_level.h"

#include <memory>

#include "host/services.h"
#include "player/game_server.h"
#include "shell/game_config.h"
#include "shell/game_run.h"

namespace mirabu {

namespace {

std::string RemoveAll(std::string text, std::string_view what) {
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos)) text.erase(pos, what.size());
    return text;
}

// Shared by the two routines of one check, so that the count is lowered exactly once.
struct CheckState {
    LevelFileCheckHooks hooks;
    bool lowered = false;
    void Lower() {
        if (lowered) return;
        lowered = true;
        if (hooks.lowerOutstanding) hooks.lowerOutstanding();
    }
};

}  // namespace

WebLevel::WebLevel(GameRun& run) { LoadResourceFromJsonString(LoadResourceTextfile(run.scene().resources(), "levels")); }

WebLevel& WebLevel::GetSingleton() { return GameRun::Current().Single<WebLevel>(); }

host::JsonRef WebLevel::Level(std::int32_t levelId) const {
    if (levelId < 0) return {};
    return levels_[std::size_t(levelId)];
}

std::int32_t WebLevel::getNumberOfAvailableLevels() const { return std::int32_t(levels_.count()) - 1; }

std::string WebLevel::getAnswerOfLevel(std::int32_t levelId) const {
    std::string ans = getFullAnswerOfLevel(levelId);
    ans = RemoveAll(std::move(ans), "|");
    ans = RemoveAll(std::move(ans), "-");
    return RemoveAll(std::move(ans), " ");
}

std::string WebLevel::getFullAnswerOfLevel(std::int32_t levelId) const { return Level(levelId)["ans"].text(); }

std::string WebLevel::getAvailableCharactersOfLevel(std::int32_t levelId) const {
    return Level(levelId)["avc"].text();
}

std::string WebLevel::getWordOfLevelAtIndex(std::int32_t levelId, std::int32_t wordIndex) const {
    if (wordIndex < 0) return "";
    return Level(levelId)["words"][std::size_t(wordIndex)].text();
}

bool WebLevel::LoadResourceFromJsonString(std::string_view theJsonString) {
    if (theJsonString.empty()) return false;
    host::JsonDocument doc = host::JsonDocument::Parse(theJsonString);
    if (!doc.valid()) return false;
    host::JsonRef levels = doc["levels"];
    if (!levels.exists() || !levels.isArray()) return false;
    // The new tree is complete before it replaces the old one, so no reader sees half a list.
    document_ = std::move(doc);
    levels_ = document_["levels"];
    return true;
}

std::string WebLevel::LoadResourceTextfile(std::string_view path) {
    return LoadResourceTextfile(GameRun::Current().scene().resources(), path);
}

std::string WebLevel::LoadResourceTextfile(host::Resources& resources, std::string_view path) {
    std::string name = RemoveAll(std::string(path), ".json");
    return resources.loadText("Jsons/" + name).value_or("");
}

void WebLevel::GetFileVersion(host::Behaviour& owner, LevelFileCheckHooks hooks) {
    if (hooks.addOutstanding) hooks.addOutstanding();
    host::Http& http = owner.host().http;
    host::HttpRequest request(http, http.postForm(GameConfig::LevelFileInfoUrl, server::LevelFileVersionForm()));
    owner.startRoutine(WaitForGetFileVersion(http, std::move(request), std::move(hooks)));
}

host::Task WebLevel::WaitForGetFileVersion(host::Http& http, host::HttpRequest request, LevelFileCheckHooks hooks) {
    auto state = std::make_shared<CheckState>(CheckState{std::move(hooks)});
    while (!request.done()) co_await host::WaitSeconds{1.0f};
    auto reply = server::ParseReply(request.text(), server::kLevelFileVersionReply);
    request = host::HttpRequest();
    std::string version = reply ? (*reply)["ver"].text() : std::string();
    // The version goes into an address: only a plain version name is usable.
    if (!reply || !server::IsPlainVersionName(version)) {
        state->Lower();
        co_return;
    }
    if (state->hooks.setLevelFileVersion) state->hooks.setLevelFileVersion(version);
    host::HttpRequest download(http, http.get(GameConfig::LevelFileUrl(version)));
    LevelFileCheckHooks forward = state->hooks;
    state->lowered = true;  // the download's routine lowers the count from here on
    co_await WaitForLevelFile(std::move(download), std::move(forward));
}

host::Task WebLevel::WaitForLevelFile(host::HttpRequest request, LevelFileCheckHooks hooks) {
    while (!request.done()) co_await host::WaitSeconds{1.0f};
    std::string text = request.text();
    request = host::HttpRequest();
    // The run may have ended while the file was on its way.
    if (GameRun::Exists()) WebLevel::GetSingleton().LoadResourceFromJsonString(text);
    if (hooks.lowerOutstanding) hooks.lowerOutstanding();
}

}  // namespace mirabu
