// The resources' one piece of state; see resource_state.h.
#include "resource_state.h"

namespace platform {

ResourceState& resourceState() {
    static ResourceState state;
    return state;
}

} // namespace platform
