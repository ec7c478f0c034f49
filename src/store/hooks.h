// What the store needs from the editor above it, given once at start-up:
// a sign that a long pass over the text is under way, and the fatal end
// when a work file fails.  The store includes nothing above itself.
#pragma once

struct StoreHooks {
    // Called on the fourth page read of a command element.
    void (*show_working)() = nullptr;
    // Ends the editor with the message; does not return.
    void (*fatal)(const char* message) = nullptr;
};

void set_store_hooks(const StoreHooks& hooks);

// Through the hooks; a store without them (or a hook that returns) aborts,
// since the store cannot carry on after a failed transfer.
[[noreturn]] void store_fatal(const char* message);
void store_show_working();
