// Comparing names without regard to letter case (preference groups and keys,
// the drafter list, the text history).
#pragma once
#include <string>

// The case-folded form of `s`. Text that is not valid UTF-8 (a damaged file)
// is folded by its ASCII letters alone.
std::string foldCase(const std::string& s);
