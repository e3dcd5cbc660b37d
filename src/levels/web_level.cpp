#include "levels/web_level.h"

#include <memory>

#include "core/game_config.h"
#include "core/game_run.h"
#include "host/services.h"
#include "levels/level_file_loader.h"
#include "server/game_server.h"

namespace mirabu {

namespace {

// One pass, left to right: erasing one match at a time would take time quadratic in the
// length of a text made mostly of matches (an answer of 100,000 hyphens).
std::string RemoveAll(std::string_view text, std::string_view what) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (!what.empty() && text.compare(i, what.size(), what) == 0) {
            i += what.size();
            continue;
        }
        out += text[i++];
    }
    return out;
}

}  // namespace

WebLevel::WebLevel(GameRun& run) { LoadResourceFromJsonString(LoadResourceTextfile(run.scene().resources(), "levels")); }

WebLevel& WebLevel::GetSingleton() { return GameRun::Current().Single<WebLevel>(); }

host::JsonRef WebLevel::Level(std::int32_t levelId) const {
    if (levelId < 0) return {};
    return levels_[std::size_t(levelId)];
}

std::int32_t WebLevel::getNumberOfAvailableLevels() const { return std::int32_t(levels_.count()) - 1; }

std::string WebLevel::getAnswerOfLevel(std::int32_t levelId) const {
    const std::string ans = getFullAnswerOfLevel(levelId);
    return RemoveAll(RemoveAll(RemoveAll(ans, "|"), "-"), " ");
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

void WebLevel::UseLevels(host::JsonDocument levels) {
    if (!levels.valid() || !levels.root().isArray()) return;
    document_ = std::move(levels);
    levels_ = document_.root();
}

std::string WebLevel::LoadResourceTextfile(std::string_view path) {
    return LoadResourceTextfile(GameRun::Current().scene().resources(), path);
}

std::string WebLevel::LoadResourceTextfile(host::Resources& resources, std::string_view path) {
    std::string name = RemoveAll(path, ".json");
    return resources.loadText("Jsons/" + name).value_or("");
}

LevelFileCheck::LevelFileCheck(host::Http& http, LevelFileCheckHooks hooks) : http_(http), hooks_(std::move(hooks)) {}

LevelFileCheck::~LevelFileCheck() = default;

void LevelFileCheck::Start() {
    if (phase_ != Phase::Idle) return;
    if (hooks_.addOutstanding) hooks_.addOutstanding();
    request_ = host::HttpRequest(http_, http_.postForm(GameConfig::LevelFileInfoUrl, server::LevelFileVersionForm()));
    phase_ = Phase::Version;
}

void LevelFileCheck::Finish() {
    request_ = host::HttpRequest();
    loader_.reset();
    phase_ = Phase::Finished;
    if (hooks_.lowerOutstanding) hooks_.lowerOutstanding();
}

bool LevelFileCheck::Poll(WebLevel& catalogue) {
    if (phase_ == Phase::Idle || phase_ == Phase::Finished) return phase_ == Phase::Finished;
    if (phase_ == Phase::Checking) {
        if (!loader_->Step()) return false;
        if (loader_->accepted()) {
            catalogue.UseLevels(loader_->TakeLevels());
            Log("level file " + levelFileUrl_ + ": " + std::to_string(loader_->levelCount()) + " levels in use (read in " +
                std::to_string(loader_->steps()) + " steps)");
        } else {
            Log("level file " + levelFileUrl_ + " not used: " + loader_->refusal() + "; the shipped levels stay");
        }
        Finish();
        return true;
    }
    if (!request_.done()) return false;
    if (phase_ == Phase::Version) {
        auto reply = server::ParseReply(request_.text(), server::kLevelFileVersionReply);
        std::string version = reply ? (*reply)["ver"].text() : std::string();
        // The version goes into an address: only a plain version name is usable.
        if (!reply || !server::IsPlainVersionName(version)) {
            Finish();
            return true;
        }
        if (hooks_.setLevelFileVersion) hooks_.setLevelFileVersion(version);
        levelFileUrl_ = GameConfig::LevelFileUrl(version);
        request_ = host::HttpRequest(http_, http_.get(levelFileUrl_));
        phase_ = Phase::Download;
        return false;
    }
    // A failed download reads as an empty text, which leaves the current list in use. The
    // level file carries no reply code of its own, so here an error status is a failure:
    // an error page that happens to hold a "levels" array must not replace the list.
    const host::HttpResult* result = request_.result();
    if (!result || !result->ok || result->text.empty()) {
        Log("level file " + levelFileUrl_ + " not used: the download failed; the shipped levels stay");
        Finish();
        return true;
    }
    // Read and checked in slices from the next look on; the list in use changes only once
    // the whole file has passed.
    loader_ = std::make_unique<LevelFileLoader>(std::string(result->text),
                                                hooks_.levelsNeeded ? hooks_.levelsNeeded() : 0);
    request_ = host::HttpRequest();
    phase_ = Phase::Checking;
    return false;
}

void WebLevel::GetFileVersion(host::Behaviour& owner, LevelFileCheckHooks hooks) {
    auto check = std::make_unique<LevelFileCheck>(owner.host().http, std::move(hooks));
    check->Start();
    owner.startRoutine(WaitForGetFileVersion(std::move(check)));
}

host::Task WebLevel::WaitForGetFileVersion(std::unique_ptr<LevelFileCheck> check) {
    // The catalogue is looked up at each look: it is the run's, and lives as long as the run.
    while (GameRun::Exists() && !check->Poll(WebLevel::GetSingleton())) {
        if (check->checking()) co_await host::NextFrame{};
        else co_await host::WaitSeconds{1.0f};
    }
}

}  // namespace mirabu
