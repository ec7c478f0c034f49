#include "command/answers.h"
#include <vector>

namespace {

struct Answer {
    TextPos start;
    TextPos end;   // just after the last character
};

// A handful per key string at most: one for each prompt of its definition.
std::vector<Answer> answers;

}  // namespace

void forget_answers() { answers.clear(); }

void add_answer(TextPos start, TextPos end) {
    if (end > start) answers.push_back({start, end});
}

void answer_text_replaced(TextPos at, int32_t removed, int32_t inserted) {
    const TextPos removed_end = at + removed;
    std::vector<Answer> kept;
    kept.reserve(answers.size());
    for (Answer a : answers) {
        if (a.end <= at) {
            kept.push_back(a);
        } else if (a.start >= removed_end) {
            a.start += inserted - removed;
            a.end += inserted - removed;
            kept.push_back(a);
        }
        // Otherwise the answer stood in text that is gone.
    }
    answers.swap(kept);
}

bool answer_shields(TextPos p, TextPos opened) {
    for (const Answer& a : answers)
        if (p >= a.start && p < a.end) return !(opened >= a.start && opened < a.end);
    return false;
}
