// The song's samples as sound recipes: each renders its sample at 44,100 Hz in -1..1.
#pragma once

#include <string_view>
#include <vector>

struct SampleRecipe {
    std::string_view name;  // also the WAV file's stem
    std::string_view what;  // one line for --list
    std::vector<double> (*render)();
};

// kick, snare, hat, hit, texture, in the song's device order.
const std::vector<SampleRecipe>& sampleRecipes();
