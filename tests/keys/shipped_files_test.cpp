// The key definitions, help pages and rulers that ship with the editor.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command/tables.h"
#include "display/ruler.h"
#include "display/status.h"
#include "keys/keytable.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/editor_fixture.h"

namespace {

// Checks the editor's data files against the code that uses them. Key definitions are loaded into
// the tables, read back from PAD through their slots, and stripped of their prompts so that the
// command names can be looked up. Rulers go through their own reader and are judged by the margins
// and tabs they set, while the help text is read as plain bytes and measured. The key tests must
// load the file first, because definitions() reports whatever the tables hold at that moment.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string slot_text(const PadSlot& s) {
    std::string out;
    // PAD positions begin at 1, so a start of 0 points at no text. The loop below reads through
    // PAD's own position, which is therefore moved for the caller too.
    if (s.start == 0) return out;
    seek(pad(), s.start);
    for (int32_t i = 0; i < s.length; ++i) out += static_cast<char>(get_next_char(pad()));
    return out;
}

// The definition with its key and text prompts ("!" or "?", a delimiter,
// the prompt text, the delimiter) taken out.
std::string without_prompts(const std::string& def) {
    std::string out;
    for (std::size_t i = 0; i < def.size(); ++i) {
        if ((def[i] == '?' || def[i] == '!') && i + 1 < def.size()) {
            // For ?'Command: '. the delimiter is at 1 and its partner at 11; i jumps there and the
            // loop goes on with the final dot. A prompt without a closing delimiter is copied as
            // it stands.
            std::size_t end = def.find(def[i + 1], i + 2);
            if (end != std::string::npos) { i = end; continue; }
        }
        out += def[i];
    }
    return out;
}

class ShippedFilesTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
        fake.env["LUMO"] = LUMO_DATA_DIR;
    }

    // Every definition of the four tables, with the key it belongs to.
    std::vector<std::pair<std::string, std::string>> definitions() {
        std::vector<std::pair<std::string, std::string>> out;
        for (int prefix = 0; prefix < 2; ++prefix)
            for (int function = 0; function < 2; ++function)
                for (int i = 0; i < key_table_size(function); ++i) {
                    PadSlot& s = key_slot(prefix, function, i);
                    if (s.length == 0) continue;
                    // The number has no leading zeros, so key 9 appears as A9 here and not as
                    // A009.
                    std::string key = std::string(prefix ? "G" : "") + (function ? "F" : "A") +
                                      std::to_string(i);
                    out.emplace_back(key, slot_text(s));
                }
        return out;
    }
};

TEST_F(ShippedFilesTest, KeyFileLoadsWithoutASingleError) {
    // The path is joined from adjacent literals, so LUMO_DATA_DIR has to be a string literal that
    // ends in a separator.
    read_key_file(LUMO_DATA_DIR "Lumokeys.Txt");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(fake.output.find('\a'), std::string::npos) << "an error was reported";
    EXPECT_GT(definitions().size(), 100u);
}

TEST_F(ShippedFilesTest, EveryBindingNamesKnownCommandsAndDecodableKeys) {
    read_key_file(LUMO_DATA_DIR "Lumokeys.Txt");
    // Function keys that the decoder produces; 44 is the prefix key itself,
    // which never reaches a table.
    std::set<int> decodable = {0, 4};
    for (int n = 6; n <= 48; ++n)
        if (n != 44) decodable.insert(n);

    bool command_prompt = false;
    std::set<std::string> bound;
    for (int prefix = 0; prefix < 2; ++prefix)
        for (int i = 0; i < 49; ++i)
            if (key_slot(prefix, 1, i).length) {
                EXPECT_TRUE(decodable.count(i)) << "F" << i;
            }
    for (auto& [key, def] : definitions()) {
        // back() needs a non-empty string, which holds because definitions() leaves out slots of
        // length 0.
        EXPECT_EQ(def.back(), '.') << key << " does not end its command string";
        if (def == "?'Command: '.") command_prompt = true;
        // Prompts must go first, or the colon in "Command: " would be taken for the start of a
        // command.
        std::string commands = without_prompts(def);
        for (std::size_t at = commands.find(':'); at != std::string::npos; at = commands.find(':', at + 1)) {
            std::string name;
            // The name grows by one letter until the table knows it, so FE is tried as F and then
            // as FE. The shortest known name wins: a command whose name began with another's would
            // be recorded as the shorter one.
            for (std::size_t j = at + 1; j < commands.size() && name.size() < 8; ++j) {
                name += static_cast<char>(toupper(static_cast<unsigned char>(commands[j])));
                if (find_command(name.c_str()) >= 0) break;
            }
            ASSERT_GE(find_command(name.c_str()), 0) << key << ": " << def;
            bound.insert(name);
        }
    }
    EXPECT_TRUE(command_prompt) << "no key asks for a command string";
    // The commands one reaches directly; the rest go through the prompt.
    for (const char* name : {"A", "B", "D", "FE", "FS", "H", "NL", "OS", "Q", "RL", "SEL", "TAB", "UM", "USR", "X"})
        EXPECT_TRUE(bound.count(name)) << name << " has no key of its own";
}

TEST_F(ShippedFilesTest, HelpPagesFitTheHelpArea) {
    std::string help = slurp(LUMO_DATA_DIR "LUMOHELP.TXT");
    // slurp gives an empty string for a file it cannot open, so a missing help file stops the test
    // here.
    ASSERT_FALSE(help.empty());
    std::vector<std::string> pages;
    std::string page;
    for (char c : help) {
        // A form feed ends a page. Carriage returns are dropped, since they would add one to the
        // measured width of each line.
        if (c == '\f') { pages.push_back(page); page.clear(); }
        else if (c != '\r') page += c;
    }
    // No form feed is needed after the last page, so it is added once the loop has ended.
    pages.push_back(page);
    EXPECT_GE(pages.size(), 4u);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        std::istringstream lines(pages[p]);
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            ++count;
            EXPECT_LE(line.size(), 80u) << "page " << p + 1 << ": " << line;
        }
        EXPECT_LE(count, 20) << "page " << p + 1;
    }
    EXPECT_NE(pages[0].find("+-----------+"), std::string::npos) << "no keypad diagram first";
}

TEST_F(ShippedFilesTest, RulerFilesReadCleanly) {
    for (int digit = 0; digit <= 4; ++digit) {
        // The reset keeps one ruler's settings from carrying over into the next.
        reset_ruler_state();
        read_ruler_file(digit);
        EXPECT_EQ(error_flag, 0) << "ruler" << digit << ".txt";
    }
    // These reads follow one another without a reset, so each must replace what the one before
    // left: the right margin goes from 1 to 72 to 65.
    read_ruler_file(0);
    EXPECT_EQ(right_margin, 1);
    EXPECT_EQ(tab_stops[9], 1);
    read_ruler_file(1);
    EXPECT_EQ(right_margin, 72);
    read_ruler_file(3);
    EXPECT_EQ(justify, 1);
    EXPECT_EQ(right_margin, 65);
}

}  // namespace
