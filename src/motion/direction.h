// The two directions of movement, search and the mode line.
#pragma once
#include <cstdint>

constexpr int16_t FORWARD = 1;
constexpr int16_t REVERSE = -1;
