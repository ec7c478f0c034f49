#include "command/tables.h"
#include <cstdlib>

const CommandEntry command_table[COMMAND_COUNT] = {};
const EntityEntry entity_table[ENTITY_COUNT] = {};
int find_command(const char* name) { return {}; }
int find_entity(const char* name) { return {}; }
