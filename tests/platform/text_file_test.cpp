// The one reader of the editor's text files: line ends, the end byte, and
// characters given back.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include "platform/text_file.h"

namespace {

// A file holding bytes, open for reading while the object lives.
class BytesFile {
public:
    explicit BytesFile(const std::string& bytes) : f_(std::tmpfile()) {
        std::fwrite(bytes.data(), 1, bytes.size(), f_);
        std::rewind(f_);
    }
    ~BytesFile() { std::fclose(f_); }
    std::FILE* get() const { return f_; }

private:
    std::FILE* f_;
};

std::string read_all(TextFileReader& in) {
    std::string out;
    for (int c = in.get(); c != EOF; c = in.get()) out += static_cast<char>(c);
    return out;
}

TEST(TextFileReader, FoldsCrLfKeepsLoneCrAndStopsAtCtrlZ) {
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"CR LF is one line end", "a\r\nb\r\n", "a\nb\n"},
        {"a lone CR stays", "a\rb\n", "a\rb\n"},
        {"CR CR LF keeps the first CR", "a\r\r\nb", "a\r\nb"},
        {"CR at the end stays", "a\r", "a\r"},
        {"CR before Ctrl-Z stays, the rest is gone", "a\r\x1a\nhidden", "a\r"},
        {"the first Ctrl-Z ends the text", "ab\x1a" "cd\x1a", "ab"},
        {"other control bytes pass", std::string("\0\t\f\x1b\x7f\xff", 6), std::string("\0\t\f\x1b\x7f\xff", 6)},
        {"an empty file", "", ""},
    };
    for (const auto& c : cases) {
        BytesFile f(c.bytes);
        TextFileReader in(f.get());
        EXPECT_EQ(read_all(in), c.text) << c.name;
        EXPECT_EQ(in.get(), EOF) << c.name << ": the end stays the end";
        EXPECT_FALSE(in.failed()) << c.name;
    }
}

TEST(TextFileReader, CharactersGivenBackComeFirstLastOnTop) {
    // A line reader that stops after a lone CR gives back the CR on top of
    // the character the reader itself held back after it.
    BytesFile f("\rx\r\ny");
    TextFileReader in(f.get());
    EXPECT_EQ(in.get(), '\r');
    in.put_back('\r');
    EXPECT_EQ(in.get(), '\r');
    EXPECT_EQ(in.get(), 'x');
    EXPECT_EQ(in.get(), '\n');
    in.put_back('\n');
    in.put_back(EOF);   // nothing to give back
    EXPECT_EQ(in.get(), '\n');
    EXPECT_EQ(in.get(), 'y');
    EXPECT_EQ(in.get(), EOF);
}

TEST(TextFileReader, RestartReadsFromTheFirstCharacterAfterTheEnd) {
    BytesFile f("p1\r\n\fp2\x1aq");
    TextFileReader in(f.get());
    EXPECT_EQ(read_all(in), "p1\n\fp2");
    in.restart();
    EXPECT_EQ(in.get(), 'p');
    in.put_back('p');
    in.restart();
    EXPECT_EQ(read_all(in), "p1\n\fp2");
}

TEST(TextFileReader, AReadErrorEndsTheTextAndIsReported) {
    // A directory opens but cannot be read.
    std::FILE* dir = std::fopen("/", "rb");
    ASSERT_NE(dir, nullptr);
    TextFileReader in(dir);
    EXPECT_EQ(in.get(), EOF);
    EXPECT_TRUE(in.failed());
    std::fclose(dir);
}

}  // namespace
