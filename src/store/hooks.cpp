/*
 * Keeps one set of callbacks, empty until set, and forwards the store's fatal and progress calls
 * to it.
 */
#include "store/hooks.h"
#include <cstdlib>

namespace {

StoreHooks installed{};

}  // namespace

void set_store_hooks(const StoreHooks& hooks) { installed = hooks; }

void store_fatal(const char* message) {
    if (installed.fatal) installed.fatal(message);
    std::abort();
}

void store_show_working() {
    if (installed.show_working) installed.show_working();
}
