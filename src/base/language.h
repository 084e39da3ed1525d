#pragma once
#include <string>

// Fills shell.languageTable from a language file: groups of three lines, the
// middle line of group n being entry n. False when the file cannot be opened.
bool loadLanguageTable(const std::string& path);
