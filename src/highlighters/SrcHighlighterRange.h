#pragma once
// The range value a highlighter carries from the end of one line to the start of the next. The
// line store keeps one per line; only equality matters outside the highlighter that made it.

#include <cstdint>

using TSrcEditRange = int32_t;
