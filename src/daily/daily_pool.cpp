/*
 * Loads the run's daily levels from the "daily" text resource and maps a day number to one of
 * them.
 */
#include "daily/daily_pool.h"

#include "core/game_run.h"
#include "daily/daily_model.h"

namespace mirabu {

DailyPool::DailyPool(GameRun& run) { Load(WebLevel::LoadResourceTextfile(run.scene().resources(), "daily")); }

DailyPool& DailyPool::GetSingleton() { return GameRun::Current().Single<DailyPool>(); }

std::int32_t DailyPool::ElementOfDay(int day) const {
    // PuzzleElement takes one off for element 0, so one is added here; a count of 0 passes 1 and
    // gives 0.
    return daily::PuzzleElement(day, levels_.getNumberOfAvailableLevels() + 1);
}

int DailyPool::Today(const host::Device& device) { return daily::DayNumber(device.localDate()); }

std::string DailyPictureName(std::int32_t element, int index) {
    return "Pictures/mrb-daily-" + std::to_string(element) + "-" + std::to_string(index);
}

}  // namespace mirabu
