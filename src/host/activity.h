// The phone's task switcher: sending the app to the background (the back key at the root).
#pragma once

namespace mirabu::host {

class Activity {
public:
    virtual ~Activity() = default;
    virtual void moveTaskToBack(bool nonRoot) = 0;
};

}  // namespace mirabu::host
