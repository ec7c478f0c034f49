// The command and entity tables: every row wired to its handler, with the
// undo kind and skipping flag the executor and UM rely on.
#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <string>
#include "command/tables.h"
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

namespace {

// One expected row, used for both the command and the entity table. The lists fill it by position,
// so the order of the fields has to match their columns.
struct CommandRow {
    const char* name;
    // Compared with undo_kind for commands, but with the field named kind for entities.
    int16_t undo_kind;
    int16_t skip;
    Handler handler;
};

// Written out independently of the table: a swapped row or a wrong flag
// shows up as a mismatch here.
const CommandRow expected_commands[] = {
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

// A row's index here is compared with its index in entity_table, so a new entity has to go in at
// the same place in both. F is the one row with 0 for skipping: it takes a delimited text, as in
// @F/)/, which must still be read while failing, or its characters would be taken for commands.
const CommandRow expected_entities[] = {
    {"BB", 3, 1, ent_BB},   {"EB", 3, 1, ent_EB},   {"EL", 1, 1, ent_EL},   {"C", 0, 1, ent_C},
    {"F", 8, 0, ent_F},     {"L", 1, 1, ent_L},     {"M", 3, 1, ent_M},     {"N", 8, 1, ent_N},
    {"PAG", 6, 1, ent_PAG}, {"PAR", 5, 1, ent_PAR}, {"SEN", 7, 1, ent_SEN}, {"SR", 2, 1, ent_SR},
    {"V", 3, 1, ent_V},     {"W", 4, 1, ent_W},
};

TEST(CommandTable, RowsInOrderWithHandlersKindsAndFlags) {
    // Has to be an ASSERT: the loop runs to COMMAND_COUNT, and with a shorter list it would read
    // past the end of expected_commands.
    ASSERT_EQ(std::size(expected_commands), static_cast<std::size_t>(COMMAND_COUNT));
    for (int i = 0; i < COMMAND_COUNT; ++i) {
        SCOPED_TRACE(expected_commands[i].name);
        EXPECT_STREQ(command_table[i].name, expected_commands[i].name);
        EXPECT_EQ(command_table[i].undo_kind, expected_commands[i].undo_kind);
        EXPECT_EQ(command_table[i].skip_when_failing, expected_commands[i].skip);
        // The handlers share one type, so the compiler accepts cmd_CD in the row of CU; comparing
        // the addresses catches such a swap.
        EXPECT_EQ(command_table[i].handler, expected_commands[i].handler);
        // The lookup has to lead back to the same row. If two rows had one name, it could return
        // only one index for it, and the other row would fail here.
        EXPECT_EQ(find_command(expected_commands[i].name), i);
    }
}

TEST(CommandTable, EntityRowsInOrderWithHandlersKindsAndFlags) {
    ASSERT_EQ(std::size(expected_entities), static_cast<std::size_t>(ENTITY_COUNT));
    for (int i = 0; i < ENTITY_COUNT; ++i) {
        SCOPED_TRACE(expected_entities[i].name);
        EXPECT_STREQ(entity_table[i].name, expected_entities[i].name);
        EXPECT_EQ(entity_table[i].kind, expected_entities[i].undo_kind);
        EXPECT_EQ(entity_table[i].skip_when_failing, expected_entities[i].skip);
        EXPECT_EQ(entity_table[i].handler, expected_entities[i].handler);
        EXPECT_EQ(find_entity(expected_entities[i].name), i);
    }
}

// The executor recognises a name at its last letter, so no name may be a
// prefix of another in the same table.
TEST(CommandTable, NoNameIsAPrefixOfAnother) {
    auto check = [](auto names) {
        for (const std::string& a : names)
            for (const std::string& b : names)
                if (a != b) {
                    // With position 0, rfind tries the match at the start of b only: for "SU" in
                    // "SUB" it returns 0, for "UB" in "SUB" it returns npos.
                    EXPECT_NE(b.rfind(a, 0), 0u) << a << " is a prefix of " << b;
                }
    };
    std::set<std::string> commands, entities;
    for (const auto& e : command_table) commands.insert(e.name);
    for (const auto& e : entity_table) entities.insert(e.name);
    // A set drops duplicates, so a repeated name makes its size fall short of the row count. The
    // check for prefixes cannot see that, because it passes over equal names.
    EXPECT_EQ(commands.size(), static_cast<std::size_t>(COMMAND_COUNT));
    EXPECT_EQ(entities.size(), static_cast<std::size_t>(ENTITY_COUNT));
    check(commands);
    check(entities);
}

// A miss is -1 because 0 is a valid index, that of A and of BB. Among the names tried are one cut
// short, one with a letter too many and ones in the wrong case.
TEST(CommandTable, LookupIsExact) {
    EXPECT_EQ(find_command("SU"), -1);
    EXPECT_EQ(find_command("SUBX"), -1);
    EXPECT_EQ(find_command("sub"), -1);
    EXPECT_EQ(find_command(""), -1);
    EXPECT_EQ(find_entity("PA"), -1);
    EXPECT_EQ(find_entity("w"), -1);
}

}  // namespace
