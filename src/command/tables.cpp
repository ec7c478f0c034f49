/*
 * Holds the two fixed tables that turn command and entity names into handlers, and the lookups
 * over them. The executor finds a row by name, records its undo kind, and calls its handler unless
 * a failure is pending and the row's skip flag is 1. The undo kind is recorded even for a skipped
 * command. No name in a table begins another name of the same table. This must stay so, because
 * the executor takes the first match while it gathers letters, and a short name would hide a
 * longer one.
 */
#include "command/tables.h"
#include <cstring>
#include "command/executor.h"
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
    {"A", UNDO_NONE, 1, cmd_A},            {"B", UNDO_NONE, 1, cmd_B},
    {"CC", UNDO_NONE, 0, cmd_CC},          {"CD", UNDO_NONE, 0, cmd_CD},
    {"CE", UNDO_NONE, 1, cmd_CE},          {"CH", UNDO_NONE, 1, cmd_CH},
    {"CL", UNDO_NONE, 1, cmd_CL},          {"CU", UNDO_NONE, 0, cmd_CU},
    {"D", UNDO_DELETE, 0, cmd_D},          {"EAP", UNDO_NONE, 0, cmd_EAP},
    {"FE", UNDO_NONE, 0, cmd_FE},          {"FG", UNDO_NONE, 0, cmd_FG},
    {"FS", UNDO_NONE, 0, cmd_FS},          {"FX", UNDO_NONE, 0, cmd_FX},
    {"GE", UNDO_NONE, 0, cmd_GE},          {"GAP", UNDO_NONE, 0, cmd_GAP},
    {"H", UNDO_NONE, 1, cmd_H},            {"I", UNDO_NONE, 0, cmd_I},
    {"K", UNDO_NONE, 0, cmd_K},            {"LD", UNDO_NONE, 1, cmd_LD},
    {"LI", UNDO_NONE, 1, cmd_LI},          {"LK", UNDO_NONE, 0, cmd_LK},
    {"LNE", UNDO_NONE, 0, cmd_LNE},        {"LNL", UNDO_NONE, 0, cmd_LNL},
    {"LS", UNDO_NONE, 1, cmd_LS},          {"M", UNDO_NONE, 1, cmd_M},
    {"NL", UNDO_NONE, 1, cmd_NL},          {"NS", UNDO_SUBSTITUTE, 1, cmd_NS},
    {"OE", UNDO_NONE, 0, cmd_OE},          {"OL", UNDO_NONE, 1, cmd_OL},
    {"OM", UNDO_NONE, 0, cmd_OM},          {"OS", UNDO_NONE, 1, cmd_OS},
    {"PL", UNDO_NONE, 0, cmd_PL},          {"PR", UNDO_NONE, 0, cmd_PR},
    {"PS", UNDO_NONE, 0, cmd_PS},          {"REP", UNDO_NONE, 1, cmd_REP},
    {"RF", UNDO_NONE, 1, cmd_RF},          {"RL", UNDO_NONE, 1, cmd_RL},
    {"RS", UNDO_NONE, 1, cmd_RS},          {"SEL", UNDO_NONE, 1, cmd_SEL},
    {"SK", UNDO_NONE, 0, cmd_SK},          {"SL", UNDO_NONE, 0, cmd_SL},
    {"SUB", UNDO_SUBSTITUTE, 0, cmd_SUB},  {"SYS", UNDO_NONE, 0, cmd_SYS},
    {"TAB", UNDO_NONE, 1, cmd_TAB},        {"TAD", UNDO_NONE, 0, cmd_TAD},
    {"TF", UNDO_NONE, 0, cmd_TF},          {"TI", UNDO_NONE, 1, cmd_TI},
    {"UC", UNDO_NONE, 1, cmd_UC},          {"UL", UNDO_NONE, 1, cmd_UL},
    {"UM", UNDO_NONE, 1, cmd_UM},          {"UPAG", UNDO_NONE, 1, cmd_UPAG},
    {"UPAR", UNDO_NONE, 1, cmd_UPAR},      {"UPD", UNDO_NONE, 1, cmd_UPD},
    {"USEN", UNDO_NONE, 1, cmd_USEN},      {"USR", UNDO_NONE, 1, cmd_USR},
    {"UU", UNDO_NONE, 1, cmd_UU},          {"UW", UNDO_NONE, 1, cmd_UW},
    {"Q", UNDO_NONE, 1, cmd_Q},            {"WC", UNDO_NONE, 1, cmd_WC},
    {"WD", UNDO_NONE, 1, cmd_WD},          {"WI", UNDO_NONE, 1, cmd_WI},
    {"X", UNDO_NONE, 1, cmd_X},            {"Z", UNDO_NONE, 1, cmd_Z},
};

// Only F takes an argument (the string to find), so only F runs while skipping.
const EntityEntry entity_table[ENTITY_COUNT] = {
    {"BB", KIND_OTHER, 1, ent_BB},        {"EB", KIND_OTHER, 1, ent_EB},
    {"EL", KIND_LINE, 1, ent_EL},         {"C", KIND_CHARACTER, 1, ent_C},
    {"F", KIND_SEARCH, 0, ent_F},         {"L", KIND_LINE, 1, ent_L},
    {"M", KIND_OTHER, 1, ent_M},          {"N", KIND_SEARCH, 1, ent_N},
    {"PAG", KIND_PAGE, 1, ent_PAG},       {"PAR", KIND_PARAGRAPH, 1, ent_PAR},
    {"SEN", KIND_SENTENCE, 1, ent_SEN},   {"SR", KIND_SELECT, 1, ent_SR},
    {"V", KIND_OTHER, 1, ent_V},          {"W", KIND_WORD, 1, ent_W},
};

// Compares the whole name, with case, so the caller folds letters to upper case first.
// execute_command calls this after each letter: for "SUB" it gets -1 for "S" and "SU", then row
// 42. The names are distinct, so the order of the rows does not affect the result.
int find_command(const char* name) {
    for (int i = 0; i < COMMAND_COUNT; ++i)
        if (std::strcmp(command_table[i].name, name) == 0) return i;
    // Not an error in itself: the executor reads another letter and asks again, and reports an
    // unknown command only after eight letters or at the end of COM.
    return -1;
}

// Entities have their own table, so a name may stand in both: "M" is row 25 as a command and row 6
// here. The match is again exact and with case, and the result indexes entity_table.
int find_entity(const char* name) {
    for (int i = 0; i < ENTITY_COUNT; ++i)
        if (std::strcmp(entity_table[i].name, name) == 0) return i;
    // No row has this exact name; a beginning such as "PA" also ends here, although "PAG" and
    // "PAR" exist. The value must be tested before it is used as an index.
    return -1;
}
