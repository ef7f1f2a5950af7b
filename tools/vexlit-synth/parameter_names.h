// The names by which vexlit-synth addresses each device type's parameters.
#pragma once

#include <string_view>
#include <vector>

// Names in index order, empty for a type without a table.
const std::vector<std::string_view>& parameterNames(int type);
