#pragma once
// Where the checkout and the built game are. Only paths.cpp is compiled with them, so the other
// test files compile the same in every checkout.
#include <string>

const std::string& SourceDir();  // the checkout's root
const std::string& DataDir();    // the shipped data/ folder
const char* LongshotBinary();    // the longshot program built beside the tests
