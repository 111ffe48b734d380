#pragma once
// Golden files: output compared with a file kept with the test data. A difference fails the test
// with a line diff; with QUILLO_UPDATE_GOLDEN=1 in the environment the file is rewritten instead.

#include <string>

void ExpectGolden(const std::string& GoldenFile, const std::string& Actual);

// A line diff (longest common subsequence) with two lines of context around each change, lines
// prefixed ' ', '-' (expected only) or '+' (actual only). Each group of changes is headed by its
// line in the expected text and, where there is one above it, the nearest line that is not
// indented: in an indented format such as the token files that names the section.
std::string LineDiff(const std::string& Expected, const std::string& Actual);
