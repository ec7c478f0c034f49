// The stretches of COM that hold what the user typed at a prompt (or the key
// pressed at a key prompt), so that the command string around an answer
// keeps the shape its definition gave it: a character of an answer never
// closes a string argument that the answer did not open itself.
#pragma once
#include <cstdint>
#include "store/buffer.h"

// No answers: COM holds a new string.
void forget_answers();
// COM's characters [start, end) are an answer.
void add_answer(TextPos start, TextPos end);
// COM's text from at changed: removed characters taken out there and
// inserted ones put in.  Answers after it move along; an answer inside the
// removed text is gone.
void answer_text_replaced(TextPos at, int32_t removed, int32_t inserted);
// Whether the character at position p of COM lies in an answer that does not
// also hold position opened (where the argument's delimiter was read).
bool answer_shields(TextPos p, TextPos opened);
