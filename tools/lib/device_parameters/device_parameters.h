// The parameters of each device kind by name, as the tools that write and read songs want
// them; the names come from the kinds' list in synth/device_kinds.h.
#pragma once

#include <string>
#include <vector>

// Names in index order; empty for an unknown type.
std::vector<std::string> deviceParameterNames(int type);
// What a parameter's value means beyond 0..1, by its name: the envelope times (…attack,
// …decay, …release) follow the time curve in ms, the cutoffs (…cutoff) the cutoff curve in Hz.
enum class ParameterUnit { none, milliseconds, hertz };
ParameterUnit parameterUnit(const std::string& name);
// A fresh device's normalised values, read back through getParameter, in index order.
std::vector<float> deviceDefaults(int type);
