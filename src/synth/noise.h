// The process-wide noise generator: a multiplicative congruential sequence on one seed.
#pragma once

// Sets the seed back to 1.
void resetNoiseSeed();

// Next value in -254/255 .. 254/255. Concurrent callers each get a distinct step of the
// sequence; called from one thread, the values follow the sequence from seed 1 exactly.
float NextRandom();
