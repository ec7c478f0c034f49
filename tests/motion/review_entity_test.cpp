// Entities after what a command string does not see: typing between a
// search and the select range that takes the text just found.
#include <cstdio>
#include <cstdlib>
#include <string>
#include "control/buffers.h"
#include "display/status.h"
#include "edit/typing.h"
#include "store/text.h"
#include "support/editor_fixture.h"

namespace {

class ReviewEntityTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
    }
    // Finds abc at the end of the text, then types over it in replace
    // mode: typing is no command element, so the search stays the element
    // before the next string, while the cursor has moved on.
    void search_then_overtype(const char* typed) {
        set_text("xxabc");
        run("@F/abc/");
        ASSERT_EQ(cursor, 3);
        replace_mode = 1;
        for (const char* p = typed; *p; ++p) type_char(*p);
    }
};

TEST_F(ReviewEntityTest, FoundTextSelectedAfterTypingEndsAtTheBufferEnd) {
    struct Case {
        const char* typed;
        const char* command;
        const char* text_after;
        TextPos cursor_after;
    } cases[] = {
        {"123", ":D@SR", "xx123", 6},  // cursor at the end: nothing left to take
        {"12", ":D@SR", "xx12", 5},    // only the c is left of the found text
        {"123", "@SR", "xx123", 6},
        {"1", "@SR", "xx1bc", 6},      // to the end, not past it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " then " + c.command);
        // Reading past the end of a buffer is fatal and ends the process
        // with status 0, so each case runs in a child that reports what it
        // found and ends with a status of its own.
        const std::string want = "text=" + std::string(c.text_after) +
                                 " length=" + std::to_string(std::string(c.text_after).size()) +
                                 " cursor=" + std::to_string(c.cursor_after) + " error=0";
        EXPECT_EXIT(
            {
                search_then_overtype(c.typed);
                run(c.command);
                std::fprintf(stderr, "text=%s length=%d cursor=%d error=%d\n", text().c_str(),
                             current_buffer->length, int(cursor), error_flag);
                std::_Exit(9);
            },
            ::testing::ExitedWithCode(9), want);
    }
}

}  // namespace
