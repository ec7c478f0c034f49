// The command table and the entity table.
#pragma once
#include <cstdint>

using Handler = void (*)();

struct CommandEntry {
    const char* name;
    int16_t undo_kind;
    int16_t skip_when_failing;
    Handler handler;
};

struct EntityEntry {
    const char* name;
    int16_t kind;
    int16_t skip_when_failing;
    Handler handler;
};

constexpr int COMMAND_COUNT = 64;
constexpr int ENTITY_COUNT = 14;
extern const CommandEntry command_table[COMMAND_COUNT];
extern const EntityEntry entity_table[ENTITY_COUNT];

// The row whose name is exactly name (upper case), or -1.
int find_command(const char* name);
int find_entity(const char* name);
