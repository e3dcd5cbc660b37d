#include "platform/common/input_state.h"

namespace mirabu::platform {

void InputState::beginFrame() {
    pressed_.clear();
    released_.clear();
    typed_.clear();
}

void InputState::press(host::Key key) {
    // Key repeat sends more downs while the key is held: only the first one is a press.
    if (held_.insert(key).second) pressed_.insert(key);
}

void InputState::release(host::Key key) {
    held_.erase(key);
    released_.insert(key);
}

void InputState::type(char32_t codePoint) { typed_.push_back(codePoint); }

}  // namespace mirabu::platform
