#include "command/tables.h"
#include <cstring>
#include "control/buffers.h"
#include "control/quit.h"
#include "display/help.h"
#include "display/ruler.h"
#include "display/window.h"
#include "edit/casechange.h"
#include "edit/fill.h"
#include "edit/learn.h"
#include "edit/other.h"
#include "edit/select.h"
#include "edit/substitute.h"
#include "edit/typing.h"
#include "edit/undo.h"
#include "files/loadsave.h"
#include "files/paste.h"
#include "motion/entity.h"
#include "motion/search.h"

// Commands that read an argument (an entity, a delimited string or a key
// specifier) must be called while skipping, so that the string stays in step.
const CommandEntry command_table[COMMAND_COUNT] = {
    {"A", 0, 1, cmd_A},       {"B", 0, 1, cmd_B},       {"CC", 0, 0, cmd_CC},
    {"CD", 0, 0, cmd_CD},     {"CE", 0, 1, cmd_CE},     {"CH", 0, 1, cmd_CH},
    {"CL", 0, 1, cmd_CL},     {"CU", 0, 0, cmd_CU},     {"D", 3, 0, cmd_D},
    {"EAP", 0, 0, cmd_EAP},   {"FE", 0, 0, cmd_FE},     {"FG", 0, 0, cmd_FG},
    {"FS", 0, 0, cmd_FS},     {"FX", 0, 0, cmd_FX},     {"GE", 0, 0, cmd_GE},
    {"GAP", 0, 0, cmd_GAP},   {"H", 0, 1, cmd_H},       {"I", 0, 0, cmd_I},
    {"K", 0, 0, cmd_K},       {"LD", 0, 1, cmd_LD},     {"LI", 0, 1, cmd_LI},
    {"LK", 0, 0, cmd_LK},     {"LNE", 0, 0, cmd_LNE},   {"LNL", 0, 0, cmd_LNL},
    {"LS", 0, 1, cmd_LS},     {"M", 0, 1, cmd_M},       {"NL", 0, 1, cmd_NL},
    {"NS", 2, 1, cmd_NS},     {"OE", 0, 0, cmd_OE},     {"OL", 0, 1, cmd_OL},
    {"OM", 0, 0, cmd_OM},     {"OS", 0, 1, cmd_OS},     {"PL", 0, 0, cmd_PL},
    {"PR", 0, 0, cmd_PR},     {"PS", 0, 0, cmd_PS},     {"REP", 0, 1, cmd_REP},
    {"RF", 0, 1, cmd_RF},     {"RL", 0, 1, cmd_RL},     {"RS", 0, 1, cmd_RS},
    {"SEL", 0, 1, cmd_SEL},   {"SK", 0, 0, cmd_SK},     {"SL", 0, 0, cmd_SL},
    {"SUB", 2, 0, cmd_SUB},   {"SYS", 0, 0, cmd_SYS},   {"TAB", 0, 1, cmd_TAB},
    {"TAD", 0, 0, cmd_TAD},   {"TF", 0, 0, cmd_TF},     {"TI", 0, 1, cmd_TI},
    {"UC", 0, 1, cmd_UC},     {"UL", 0, 1, cmd_UL},     {"UM", 0, 1, cmd_UM},
    {"UPAG", 0, 1, cmd_UPAG}, {"UPAR", 0, 1, cmd_UPAR}, {"UPD", 0, 1, cmd_UPD},
    {"USEN", 0, 1, cmd_USEN}, {"USR", 0, 1, cmd_USR},   {"UU", 0, 1, cmd_UU},
    {"UW", 0, 1, cmd_UW},     {"Q", 0, 1, cmd_Q},       {"WC", 0, 1, cmd_WC},
    {"WD", 0, 1, cmd_WD},     {"WI", 0, 1, cmd_WI},     {"X", 0, 1, cmd_X},
    {"Z", 0, 1, cmd_Z},
};

// Only F takes an argument (the string to find), so only F runs while skipping.
const EntityEntry entity_table[ENTITY_COUNT] = {
    {"BB", 3, 1, ent_BB}, {"EB", 3, 1, ent_EB},   {"EL", 1, 1, ent_EL},   {"C", 0, 1, ent_C},
    {"F", 8, 0, ent_F},   {"L", 1, 1, ent_L},     {"M", 3, 1, ent_M},     {"N", 8, 1, ent_N},
    {"PAG", 6, 1, ent_PAG}, {"PAR", 5, 1, ent_PAR}, {"SEN", 7, 1, ent_SEN}, {"SR", 2, 1, ent_SR},
    {"V", 3, 1, ent_V},   {"W", 4, 1, ent_W},
};

int find_command(const char* name) {
    for (int i = 0; i < COMMAND_COUNT; ++i)
        if (std::strcmp(command_table[i].name, name) == 0) return i;
    return -1;
}

int find_entity(const char* name) {
    for (int i = 0; i < ENTITY_COUNT; ++i)
        if (std::strcmp(entity_table[i].name, name) == 0) return i;
    return -1;
}
