// Placeholder until the decoder lands.
#include "gif/gif.h"

LoadResult LoadGif(int16_t, int16_t, bool, bool, InfoHook, const Text<255>&) { return kLoadNotGif; }
