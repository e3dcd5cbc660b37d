// The offer to skip a level by watching a rewarded video, opened by the gameplay loop
// through the dialog host. Its texts and labels come from its template.
#pragma once

#include "host/templates.h"
#include "host/ui.h"

namespace mirabu {

class SkipWatchAdsDialog : public host::Behaviour {
public:
    void OnNoButtonClicked();
    void OnWatchAdsButtonClicked();
};

// Registers SkipWatchAdsDialog with its two handlers.
void RegisterAdsBehaviours(host::BehaviourRegistry& registry);

}  // namespace mirabu
