// The parameters of each device type by name, for the tools that write and read songs.
#pragma once

#include <string>
#include <vector>

// Names in index order; empty for a type without a table.
std::vector<std::string> deviceParameterNames(int type);
// A fresh device's normalised values, read back through getParameter, in index order.
std::vector<float> deviceDefaults(int type);
// The device kind as the song source writes it: "synth", "delay", "sampler" ("" if unknown).
const char* deviceKindName(int type);
