// Switching buffers while a select range is highlighted.
#include <gtest/gtest.h>
#include "control/buffers.h"
#include "control/mainloop.h"
#include "display/terminal.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

class SelectAcrossSwitchTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
    }
    void type(char c) {
        fake.input = std::string(1, c);
        main_iteration();
    }
};

// The highlight of MAIN1's select range must not follow the user into a
// buffer that has no select point, and comes back with MAIN1.
TEST_F(SelectAcrossSwitchTest, HighlightStaysWithItsBuffer) {
    set_text("hello world\n");
    run(":SEL.5@C.");
    type('x');
    run(":WI.");
    type('y');
    term_flush();
    Screen s;
    s.feed(fake.output);
    ASSERT_EQ(s.row(8), "y") << s.dump();
    EXPECT_FALSE(s.cell(8, 1).reverse);

    run("0:WI.");
    type('z');
    term_flush();
    Screen back;
    back.feed(fake.output);
    ASSERT_EQ(back.row(8), "helloxz world") << back.dump();
    EXPECT_TRUE(back.cell(8, 7).reverse) << "typed inside MAIN1's select range";
}

}  // namespace
