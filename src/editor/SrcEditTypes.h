#pragma once
// Types shared across the editor control, its line store and its undo history.

#include <cstdint>

#include "platform/Types.h"

enum TSrcSelectionMode : uint8_t { smNormal = 0, smLine = 1, smColumn = 2 };

// The highlighter's state at the start of a line; only equality matters outside the highlighter.
using TSrcEditRange = int32_t;
